// The window, its presentation and its input over SDL2: a window of the game's size, or the
// desktop's full screen showing the picture scaled and letterboxed. Only the changed parts of a
// picture are sent, by the cheapest way the machine offers: a renderer's streaming texture where
// GL is accelerated (and for full screen, which scales), the window's own surface where GL would
// be drawn in software.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace vc {

// Why the video driver SDL chose cannot show the game (one that draws off screen, chosen as a
// fallback when no display answers); empty when it can, or when the user named the driver
// (`requested`, SDL_VIDEODRIVER) on purpose.
std::string DisplayDriverProblem(const char* driver, const char* requested);

class TSdlVideo : public IVideo {
 public:
  TSdlVideo();
  ~TSdlVideo() override;

  bool Open(int width, int height, bool fullScreen) override;
  // Starts SDL's video, which connects to the display.
  bool Connect() override;
  void Close() override;
  void SetCaption(const std::string& caption) override;
  using IVideo::Present;
  void Present(const uint8_t* pixels, int width, int height, const std::string& overlayText,
               const std::vector<TPresentRect>& changed) override;
  // The refresh rate of the window's display; 60 when SDL cannot tell.
  double RefreshRate() override { return refreshRate_; }
  void PollEvents(std::vector<TInputEvent>& events) override;
  bool WaitEvents(uint32_t timeoutMs) override;
  void GetMousePosition(int& x, int& y) override;
  void ShowPointer(bool visible) override;
  std::string GetLastError() override { return lastError_; }
  // From a child process that a request to end, or the end of this one, takes down, while this
  // process runs one thread and has opened no display; in this process otherwise.
  void ShowMessage(const std::string& title, const std::string& text) override;

  // Turns a batch of SDL events into input events; public for the tests.
  void Translate(const std::vector<SDL_Event>& batch, std::vector<TInputEvent>& events);
  SDL_Window* Window() const { return window_; }
  int PresentedFrames() const { return presented_; }
  // How pictures reach the window.
  enum class TPath {
    Chosen,    // (wanted) by what the machine offers
    Renderer,  // an SDL renderer's streaming texture, scaled to the window
    Surface,   // the window's surface, written directly (a window of the game's size only)
  };
  TPath Path() const { return path_; }
  TPath PathWanted = TPath::Chosen;
  SDL_PixelFormatEnum TextureFormat() const { return textureFormat_; }
  // The buttons held and the pointer in window pixels; SDL's state unless a test replaces it.
  std::function<uint32_t(int&, int&)> MouseState;

 private:
  bool EnsureVideo();
  // The message box in this process, blocking until it is closed.
  void ShowMessageHere(const std::string& title, const std::string& text);
  bool OpenRenderer(bool software);
  bool OpenSurface();
  // Sends the rectangles of the picture last received, with the overlay, to the window.
  void Show(std::vector<TPresentRect> rects, const std::string& overlayText);
  // False when a rectangle did not reach the window.
  bool ShowOnSurface(const uint8_t* source, const std::vector<TPresentRect>& rects);
  bool ShowOnRenderer(const uint8_t* source, const std::vector<TPresentRect>& rects);
  void ApplyPointer();
  void LogicalPoint(int wx, int wy, int& x, int& y);
  void HeldState(TInputEvent& event);

  bool videoInit_ = false, videoFailed_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  TPath path_ = TPath::Chosen;
  SDL_PixelFormatEnum textureFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  double refreshRate_ = 60;
  int softwareGl_ = -1;  // GL draws in software: 1, it does not: 0, not known yet: -1
  int width_ = 0, height_ = 0;
  bool fullScreen_ = false;
  bool positionKnown_ = false;
  int windowX_ = 0, windowY_ = 0;
  std::string caption_;
  bool pointerWanted_ = true;
  bool active_ = true;
  bool pointerSeen_ = false;  // the pointer has been over a window of the game
  bool dirty_ = true;         // the window needs the picture again even when it has not changed
  // The picture last received, and the same with the overlay while there is one.
  std::vector<uint8_t> shown_, staging_;
  std::vector<SDL_Rect> sdlRects_;
  std::string shownOverlay_;
  int presented_ = 0;
  uint32_t buttonsDown_ = 0;  // mb* flags whose press went out and whose release did not
  std::map<SDL_Scancode, uint8_t> downKeys_;  // character code given at each key's press
  std::string lastError_;
};

// The character code of a key as pressed with the given SDL modifiers (no text input).
uint8_t SdlKeyCharCode(SDL_Keycode key, uint16_t mod);
uint32_t SdlModifiers(uint16_t mod);
uint32_t SdlButtons(uint32_t state);

}  // namespace vc
