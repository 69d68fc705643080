// The host layer as the engine sees it: a clock and the user's folders (IHost), the window and
// its input (IVideo), and sound output (IAudio). platform/ implements them over SDL2 and as a
// headless stand-in for tests; nothing in engine/ or above knows which one runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ElHashList.h"

namespace vc {

// Mouse buttons as the game sees them, or'ed.
constexpr uint32_t mbPrimary = 1;
constexpr uint32_t mbSecondary = 2;
constexpr uint32_t mbTertiary = 16;

// Modifier bits delivered with key events. The Ctrl key stands for the command key.
constexpr uint32_t kmCommand = 256;
constexpr uint32_t kmShift = 512;
constexpr uint32_t kmCapsLock = 1024;
constexpr uint32_t kmOption = 2048;
constexpr uint32_t kmControl = 4096;

// Character codes of keys that print nothing.
constexpr uint8_t kcHome = 1;
constexpr uint8_t kcEnter = 3;  // keypad enter; the engine turns it into kcReturn
constexpr uint8_t kcEnd = 4;
constexpr uint8_t kcBackspace = 8;
constexpr uint8_t kcTab = 9;
constexpr uint8_t kcPageUp = 11;
constexpr uint8_t kcPageDown = 12;
constexpr uint8_t kcReturn = 13;
constexpr uint8_t kcFunction = 16;
constexpr uint8_t kcEscape = 27;
constexpr uint8_t kcLeft = 28;
constexpr uint8_t kcRight = 29;
constexpr uint8_t kcUp = 30;
constexpr uint8_t kcDown = 31;
constexpr uint8_t kcDelete = 127;

enum class TInputKind {
  MouseMove,     // X, Y, Buttons held
  MouseDown,     // X, Y, Button pressed, Clicks (1 single, 2 double ...)
  MouseUp,       // X, Y, Button released
  KeyDown,       // Key, Modifiers; Repeat for automatic repeats
  KeyUp,         // Key, Modifiers
  Activate,      // window shown, restored or focused; X, Y, Buttons held at that moment
  Deactivate,    // window hidden, minimised or unfocused
  WindowClose,   // the window's close box
  Quit,          // a request from outside (a signal, the session ending) to end the program
  PointerLeave,  // the system pointer left the window
  PointerEnter,  // and came back
};

struct TInputEvent {
  TInputKind Kind = TInputKind::MouseMove;
  int X = 0, Y = 0;      // back-buffer pixels; may lie outside it
  uint32_t Buttons = 0;  // mb* flags held
  uint32_t Button = 0;   // the one mb* flag pressed or released
  int Clicks = 1;
  uint8_t Key = 0;         // one-byte character code (Latin-1 for letters beyond ASCII)
  uint32_t Modifiers = 0;  // km* bits
  bool Repeat = false;
};

// What became of a request for the lock that makes a process the one running copy on the
// player's data.
enum class TDataLock {
  Held,         // this process holds it (again)
  Busy,         // another running process holds it
  Unavailable,  // the lock file cannot be opened or locked here
};

class IHost {
 public:
  virtual ~IHost() = default;
  // Milliseconds of a steady clock, wrapping at 32 bits.
  virtual uint32_t GetTickMs() = 0;
  virtual uint32_t GetRandomSeed() = 0;
  // The resources folder, ending in "/".
  virtual std::string GetResourcesDir() = 0;
  // The per-user data base folder ($XDG_DATA_HOME or its default) without a trailing "/";
  // empty when the platform cannot tell.
  virtual std::string GetDataHome() = 0;
  // Opens an address IsOpenableUrl accepts in the user's program for it; false when refused.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Locks the file at `path` (made when missing) for as long as the host lives; the system
  // drops the lock when the process ends however it ends. `reason` tells why it is not held.
  virtual TDataLock LockFile(const std::string& path, std::string& reason) = 0;
};

// An http, https or mailto address with something after the scheme, and without control
// characters or spaces, which an opener could take for the end of the address or an option.
inline bool IsOpenableUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  for (std::string_view scheme : {"http://", "https://", "mailto:"})
    if (url.size() > scheme.size() && EqualsNoCase(url.substr(0, scheme.size()), scheme))
      return true;
  return false;
}

// A rectangle of the back buffer, in pixels.
struct TPresentRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TPresentRect&) const = default;
};

// A pointer position far outside any picture: whatever is drawn there is out of sight.
constexpr int kPointerAwayCoordinate = -100000;

class IVideo {
 public:
  virtual ~IVideo() = default;
  // Rebuilds the display as a window of the given size, or as the whole screen showing that
  // size scaled and letterboxed. False when nothing could be opened.
  virtual bool Open(int width, int height, bool fullScreen) = 0;
  // Reaches the display without opening a window; false, the reason in GetLastError, when
  // there is none to reach.
  virtual bool Connect() = 0;
  // Restores the display: closes the window or leaves full screen. Safe to call repeatedly.
  virtual void Close() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Shows a width x height picture whose pixels are bytes A, R, G, B, top row first, rows
  // contiguous; overlayText (the frame rate) is drawn over it when not empty. `changed` lists
  // the parts that differ from the picture presented last (the rest is left as it is shown);
  // when empty the video compares the whole picture itself.
  virtual void Present(const uint8_t* pixels, int width, int height, const std::string& overlayText,
                       const std::vector<TPresentRect>& changed) = 0;
  void Present(const uint8_t* pixels, int width, int height, const std::string& overlayText) {
    Present(pixels, width, height, overlayText, {});
  }
  // How often the display shows a new picture, in hertz; 0 when any rate is seen (the engine
  // then presents every changed frame).
  virtual double RefreshRate() = 0;
  // Appends every pending input event to `events`, without waiting.
  virtual void PollEvents(std::vector<TInputEvent>& events) = 0;
  // Sleeps until input arrives or timeoutMs passes; true when input is waiting.
  virtual bool WaitEvents(uint32_t timeoutMs) = 0;
  // The pointer's position in back-buffer pixels; both kPointerAwayCoordinate while the pointer
  // has not yet been over the window, whose position the system does not know.
  virtual void GetMousePosition(int& x, int& y) = 0;
  // The system pointer over the window.
  virtual void ShowPointer(bool visible) = 0;
  // Why the last Open failed, in one line.
  virtual std::string GetLastError() = 0;
  // Shows a message in a box of its own until the person closes it; nothing where no display
  // can show one.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
};

class IAudio {
 public:
  virtual ~IAudio() = default;
  virtual bool Start() = 0;  // false: the program runs silent
  virtual void Stop() = 0;   // tolerates a second call
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Global volumes, 0-100.
  virtual void SetSampleVolume(int volume) = 0;
  virtual void SetMusicVolume(int volume) = 0;
  // Samples and module music decoded from memory; handles are 0 on failure. The data may be
  // freed after the call.
  virtual uint32_t LoadSample(const void* data, size_t size, int maxCopies) = 0;
  virtual void FreeSample(uint32_t sample) = 0;
  // volume 0-100, pan -100..100; answers a channel, 0 when none.
  virtual uint32_t PlaySample(uint32_t sample, int volume, int pan) = 0;
  virtual void StopSample(uint32_t sample) = 0;
  virtual uint32_t LoadMusic(const void* data, size_t size) = 0;
  virtual void FreeMusic(uint32_t music) = 0;
  // Plays looping, from the start when restart is set, else from where it was paused.
  virtual void PlayMusic(uint32_t music, bool restart) = 0;
  virtual void PauseMusic(uint32_t music) = 0;
};

}  // namespace vc
