#include "platform/sdl/SdlVideo.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "engine/FrameChanges.h"
#include "platform/PlatformOverlay.h"

namespace vc {
namespace {

// Characters of the shifted digit and punctuation keys on the common US layout; the text input
// that follows a key press corrects them for other layouts.
char ShiftedAscii(char c) {
  static const char plain[] = "`1234567890-=[]\\;',./";
  static const char shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  const char* p = std::strchr(plain, c);
  return p && c ? shifted[p - plain] : c;
}

// First code point of UTF-8 text; -1 when the text is empty or malformed.
long FirstCodePoint(const char* text, size_t& length) {
  auto b = reinterpret_cast<const unsigned char*>(text);
  if (b[0] < 0x80) return length = b[0] ? 1 : 0, b[0] ? b[0] : -1;
  int n = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 0;
  if (!n) return -1;
  long cp = b[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((b[i] & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (b[i] & 0x3F);
  }
  length = size_t(n);
  return cp;
}

// Writes `count` pixels of bytes A, R, G, B as the 32-bit words 0xAARRGGBB of SDL's
// ARGB8888 and RGB888 formats.
void ToWords(const uint8_t* from, uint8_t* to, int count) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
  std::memcpy(to, from, size_t(count) * 4);
#else
  for (int i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, from + size_t(i) * 4, 4);
    v = SDL_Swap32(v);
    std::memcpy(to + size_t(i) * 4, &v, 4);
  }
#endif
}

// Copies a rectangle of the picture (width pixels wide, bytes A, R, G, B) to `to`, whose rows are
// `pitch` bytes apart, in `format`.
void WriteRect(const uint8_t* picture, int width, const TPresentRect& r, uint8_t* to, int pitch,
               Uint32 format) {
  const uint8_t* from = picture + (size_t(r.Y) * width + r.X) * 4;
  const size_t stride = size_t(width) * 4;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    for (int y = 0; y < r.H; ++y) ToWords(from + y * stride, to + size_t(y) * pitch, r.W);
  } else if (format == SDL_PIXELFORMAT_ARGB32) {
    for (int y = 0; y < r.H; ++y) std::memcpy(to + size_t(y) * pitch, from + y * stride, r.W * 4);
  } else {
    SDL_ConvertPixels(r.W, r.H, SDL_PIXELFORMAT_ARGB32, from, int(stride), format, to, pitch);
  }
}

bool DrawsOnSurface(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

// GL that draws on the processor: uploading whole pictures and drawing them costs it more than
// writing the window's pixels directly.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (DrawsOnSurface(renderer)) return true;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using TGetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  std::string lower;
  for (const unsigned char* c = name; *c; ++c) lower += char(std::tolower(*c));
  for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
    if (lower.find(soft) != std::string::npos) return true;
  return false;
}

// A driver that draws off screen, which SDL falls back on when no display answers.
bool DriverShowsNothing(const std::string& name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

}  // namespace

uint8_t SdlKeyCharCode(SDL_Keycode key, uint16_t mod) {
  switch (key) {
    case SDLK_RETURN:
      return kcReturn;
    case SDLK_KP_ENTER:
      return kcEnter;
    case SDLK_BACKSPACE:
      return kcBackspace;
    case SDLK_TAB:
      return kcTab;
    case SDLK_ESCAPE:
      return kcEscape;
    case SDLK_DELETE:
      return kcDelete;
    case SDLK_LEFT:
      return kcLeft;
    case SDLK_RIGHT:
      return kcRight;
    case SDLK_UP:
      return kcUp;
    case SDLK_DOWN:
      return kcDown;
    case SDLK_HOME:
      return kcHome;
    case SDLK_END:
      return kcEnd;
    case SDLK_PAGEUP:
      return kcPageUp;
    case SDLK_PAGEDOWN:
      return kcPageDown;
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_PERIOD:
      return '.';
    case SDLK_KP_0:
      return '0';
    default:
      break;
  }
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return uint8_t('1' + (key - SDLK_KP_1));
  if ((key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24))
    return kcFunction;
  if (key >= 32 && key < 127) {
    char c = char(key);
    bool shift = (mod & KMOD_SHIFT) != 0;
    if (c >= 'a' && c <= 'z') {
      if (shift != ((mod & KMOD_CAPS) != 0)) c = char(c - 'a' + 'A');
      return uint8_t(c);
    }
    return uint8_t(shift ? ShiftedAscii(c) : c);
  }
  if (key >= 160 && key < 256) return uint8_t(key);  // Latin-1 keys of other layouts
  return 0;
}

uint32_t SdlModifiers(uint16_t mod) {
  uint32_t bits = 0;
  if (mod & KMOD_CTRL) bits |= kmCommand;
  if (mod & KMOD_SHIFT) bits |= kmShift;
  if (mod & KMOD_CAPS) bits |= kmCapsLock;
  if (mod & KMOD_ALT) bits |= kmOption;
  return bits;
}

uint32_t SdlButtons(uint32_t state) {
  uint32_t b = 0;
  if (state & SDL_BUTTON_LMASK) b |= mbPrimary;
  if (state & SDL_BUTTON_RMASK) b |= mbSecondary;
  if (state & SDL_BUTTON_MMASK) b |= mbTertiary;
  return b;
}

std::string DisplayDriverProblem(const char* driver, const char* requested) {
  if (requested && *requested) return {};
  const std::string name = driver ? driver : "";
  if (!DriverShowsNothing(name)) return {};
  return "no display (the video driver \"" + name +
         "\" shows nothing; is DISPLAY or WAYLAND_DISPLAY set?)";
}

TSdlVideo::TSdlVideo() {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // the close box asks the game first
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // nested frames while loading must not wait
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that brings the window to the front is the player's first click, not lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's surface is the display's own memory (shared with the X server), not a GL
  // texture: it is chosen where GL would cost more.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  MouseState = [](int& x, int& y) { return uint32_t(SDL_GetMouseState(&x, &y)); };
}

bool TSdlVideo::EnsureVideo() {
  // Started only when asked for, so that a program that ends before it touches no display.
  if (!videoInit_ && !videoFailed_) {
    videoInit_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    videoFailed_ = !videoInit_;
    if (videoFailed_) {
      lastError_ = SDL_GetError();
    } else if (std::string problem = DisplayDriverProblem(SDL_GetCurrentVideoDriver(),
                                                          std::getenv("SDL_VIDEODRIVER"));
               !problem.empty()) {
      // Running invisibly for ever helps nobody: the start ends with the reason.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      videoInit_ = false;
      videoFailed_ = true;
      lastError_ = problem;
    }
  }
  return videoInit_;
}

TSdlVideo::~TSdlVideo() {
  Close();
  if (!videoInit_) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TSdlVideo::Connect() {
  return EnsureVideo();
}

void TSdlVideo::ShowMessageHere(const std::string& title, const std::string& text) {
  // SDL would look for a display of its own beside a driver asked to show nothing.
  if (!EnsureVideo()) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (DriverShowsNothing(driver ? driver : "")) return;
  // No box is no harm: the same words went to stderr.
  (void)SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
}

namespace {

// The process group that shows the box, for the handler below; 0 while there is none.
volatile sig_atomic_t boxGroup = 0;

void EndBox(int) {
  if (boxGroup > 0) kill(-pid_t(boxGroup), SIGKILL);
}

// In the child: the whole group, the box SDL draws from a process of its own among it.
void EndOwnGroup(int) {
  kill(0, SIGKILL);
}

// The threads of this process; 0 when the system does not tell.
int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++count;
  return error ? 0 : count;
}

}  // namespace

void TSdlVideo::ShowMessage(const std::string& title, const std::string& text) {
  // The box blocks until it is closed, and SDL shows it from a process of its own that hears no
  // signal: a request to end (SIGTERM, Ctrl+C, a logout) would wait for a click. So the box is
  // shown from a child in a process group of its own, which such a request takes down at once.
  // Only before the display is open: a child must not share this process's connection to it.
  // And only while this process runs one thread: the child is a copy of the calling thread
  // alone, and a lock another thread held at the fork (the allocator's) would stay taken in it
  // for ever; besides, the child is ended with the thread that forked it, not the process.
  if (videoInit_ || ThreadCount() != 1) {
    ShowMessageHere(title, text);
    return;
  }
  constexpr int kEndings[] = {SIGTERM, SIGINT, SIGHUP};
  sigset_t endings, before;
  sigemptyset(&endings);
  for (int s : kEndings) sigaddset(&endings, s);
  // Held back until the handler knows the child: one that came in between would leave the box.
  sigprocmask(SIG_BLOCK, &endings, &before);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    // The box goes with this process, however it ends (a SIGKILL included): the kernel tells
    // the child, which takes its group down. A parent gone before the request took shows as
    // another parent. Should the kernel refuse, a box that may outlive its parent is still
    // better than none.
    struct sigaction orphaned = {};
    orphaned.sa_handler = EndOwnGroup;
    sigemptyset(&orphaned.sa_mask);
    sigaction(SIGHUP, &orphaned, nullptr);
    if (prctl(PR_SET_PDEATHSIG, SIGHUP) == 0 && getppid() != parent) _exit(0);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ShowMessageHere(title, text);
    _exit(0);
  }
  if (child < 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ShowMessageHere(title, text);
    return;
  }
  // Set on both sides, so that the group exists whichever runs first.
  setpgid(child, child);
  boxGroup = child;
  struct sigaction ending = {}, kept[std::size(kEndings)] = {};
  ending.sa_handler = EndBox;
  sigemptyset(&ending.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndings); ++i) sigaction(kEndings[i], &ending, &kept[i]);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  for (std::size_t i = 0; i < std::size(kEndings); ++i) sigaction(kEndings[i], &kept[i], nullptr);
  boxGroup = 0;
}

bool TSdlVideo::Open(int width, int height, bool fullScreen) {
  // The same display again keeps the window. A switch between window and full screen makes a
  // new one: changing the mode of the window in place needs a window manager that honours it,
  // and without one left the picture scaled for the screen inside a window of the game's size.
  // The window comes back where it was (Close keeps its frame's position).
  if (window_ && width == width_ && height == height_ && fullScreen == fullScreen_) {
    dirty_ = true;
    ApplyPointer();
    return true;
  }
  Close();
  if (!EnsureVideo()) return false;
  if (width <= 0 || height <= 0) {
    lastError_ = "no screen size";
    return false;
  }
  Uint32 flags = SDL_WINDOW_HIDDEN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int x = positionKnown_ ? windowX_ : int(SDL_WINDOWPOS_CENTERED);
  int y = positionKnown_ ? windowY_ : int(SDL_WINDOWPOS_CENTERED);
  int w = width, h = height;
  SDL_Rect screen;
  if (fullScreen && SDL_GetDisplayBounds(0, &screen) == 0) {
    // Made to cover the screen itself: without a window manager the full-screen request alone
    // leaves a window of the game's size that SDL scales for the screen's.
    flags |= SDL_WINDOW_BORDERLESS;
    x = screen.x, y = screen.y, w = screen.w, h = screen.h;
  }
  window_ = SDL_CreateWindow(caption_.c_str(), x, y, w, h, flags);
  width_ = width;
  height_ = height;
  fullScreen_ = fullScreen;
  bool ready = false;
  if (window_) {
    // Measured on a display without a GPU driver: the window's surface costs a fraction of GL
    // drawn in software. Full screen scales, which the renderers do (SDL's own when GL is
    // software).
    const bool chosen = PathWanted == TPath::Chosen;
    if (PathWanted == TPath::Surface || (chosen && !fullScreen && softwareGl_ == 1))
      ready = OpenSurface();
    else
      ready = OpenRenderer(chosen && softwareGl_ == 1);
    // The first renderer tells whether GL draws in software.
    if (ready && chosen && path_ == TPath::Renderer && softwareGl_ == 1 &&
        (!fullScreen || !DrawsOnSurface(renderer_))) {
      SDL_DestroyTexture(texture_);
      SDL_DestroyRenderer(renderer_);
      texture_ = nullptr;
      renderer_ = nullptr;
      ready = false;
    }
    if (!ready && chosen) ready = (!fullScreen && OpenSurface()) || OpenRenderer(true);
  }
  if (!ready) {
    lastError_ = SDL_GetError();
    Close();
    return false;
  }
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  refreshRate_ =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  dirty_ = true;
  shown_.clear();
  staging_.clear();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_StartTextInput();
  ApplyPointer();
  return true;
}

bool TSdlVideo::OpenRenderer(bool software) {
  renderer_ = software ? nullptr : SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  if (softwareGl_ < 0 && !software) softwareGl_ = DrawsInSoftware(renderer_) ? 1 : 0;
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  // A format the renderer takes as it is: the window's, else the renderer's first of the two
  // the back buffer's bytes turn into by swapping. SDL would convert the back buffer's own
  // (ARGB32 is BGRA8888 on little-endian machines) through a copy at every upload.
  SDL_RendererInfo info;
  textureFormat_ = SDL_PIXELFORMAT_ARGB32;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    for (Uint32 wanted :
         {windowFormat, Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888)}) {
      if (wanted != SDL_PIXELFORMAT_ARGB8888 && wanted != SDL_PIXELFORMAT_RGB888) continue;
      const Uint32* begin = info.texture_formats;
      const Uint32* end = begin + info.num_texture_formats;
      if (std::find(begin, end, wanted) != end) {
        textureFormat_ = SDL_PixelFormatEnum(wanted);
        break;
      }
    }
  }
  texture_ =
      SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  if (!texture_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  // The back buffer's alpha bytes are not meant for the screen.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  path_ = TPath::Renderer;
  return true;
}

bool TSdlVideo::OpenSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w != width_ || surface->h != height_ ||
      surface->format->BytesPerPixel != 4)
    return false;
  textureFormat_ = SDL_PixelFormatEnum(surface->format->format);
  path_ = TPath::Surface;
  return true;
}

void TSdlVideo::Close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    if (!fullScreen_) {
      // Kept as the corner of the window manager's frame, by which a new window is placed: the
      // window's own corner would put each new one a title bar lower.
      int top = 0, left = 0;
      SDL_GetWindowPosition(window_, &windowX_, &windowY_);
      if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        windowX_ -= left;
        windowY_ -= top;
      }
      positionKnown_ = true;
    }
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  path_ = TPath::Chosen;
  shown_.clear();
  staging_.clear();
  if (videoInit_) SDL_ShowCursor(SDL_ENABLE);
}

void TSdlVideo::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
}

void TSdlVideo::Present(const uint8_t* pixels, int width, int height,
                        const std::string& overlayText, const std::vector<TPresentRect>& changed) {
  if (path_ == TPath::Chosen || !pixels || width != width_ || height != height_) return;
  const size_t bytes = size_t(width) * height * 4;
  const TPresentRect whole{0, 0, width, height};
  std::vector<TPresentRect> rects;
  if (shown_.size() != bytes) {
    shown_.assign(pixels, pixels + bytes);
    rects.push_back(whole);
  } else {
    // Without the caller's rectangles the picture is compared here; an unchanged one is not
    // sent again.
    rects = changed.empty() ? ChangedRects(shown_.data(), pixels, width, height) : changed;
    CopyRects(pixels, shown_.data(), width, rects);
  }
  if (dirty_) rects = {whole};
  if (rects.empty() && overlayText == shownOverlay_) return;
  Show(std::move(rects), overlayText);
}

void TSdlVideo::Show(std::vector<TPresentRect> rects, const std::string& overlayText) {
  // Every part sent carries the text (drawn over the staging copy); a new text is sent where the
  // old one was too.
  if (overlayText != shownOverlay_) {
    const TPresentRect before = OverlayTextRect(width_, height_, shownOverlay_);
    const TPresentRect after = OverlayTextRect(width_, height_, overlayText);
    if (before.W > 0) rects.push_back(before);
    if (after.W > 0 && !(after == before)) rects.push_back(after);
  }
  const uint8_t* source = shown_.data();
  if (overlayText.empty()) {
    staging_.clear();
  } else {
    if (staging_.size() != shown_.size())
      staging_ = shown_;
    else
      CopyRects(shown_.data(), staging_.data(), width_, rects);
    DrawOverlayText(staging_.data(), width_, height_, overlayText);
    source = staging_.data();
  }
  const bool sent =
      path_ == TPath::Surface ? ShowOnSurface(source, rects) : ShowOnRenderer(source, rects);
  shownOverlay_ = overlayText;
  // A part that did not reach the window is not taken as shown: the whole picture goes again.
  dirty_ = !sent;
  ++presented_;
}

bool TSdlVideo::ShowOnSurface(const uint8_t* source, const std::vector<TPresentRect>& rects) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w != width_ || surface->h != height_) {
    // A window manager made the window another size: SDL's software renderer scales.
    return OpenRenderer(true) && ShowOnRenderer(source, {TPresentRect{0, 0, width_, height_}});
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  sdlRects_.clear();
  for (const TPresentRect& r : rects) {
    auto* to = static_cast<uint8_t*>(surface->pixels) + size_t(r.Y) * surface->pitch + r.X * 4;
    WriteRect(source, width_, r, to, surface->pitch, surface->format->format);
    sdlRects_.push_back({r.X, r.Y, r.W, r.H});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(), int(sdlRects_.size())) == 0;
}

bool TSdlVideo::ShowOnRenderer(const uint8_t* source, const std::vector<TPresentRect>& rects) {
  bool sent = true;
  for (const TPresentRect& r : rects) {
    const SDL_Rect area{r.X, r.Y, r.W, r.H};
    void* to = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &area, &to, &pitch) != 0) {
      sent = false;
      continue;
    }
    WriteRect(source, width_, r, static_cast<uint8_t*>(to), pitch, textureFormat_);
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  return sent;
}

void TSdlVideo::PollEvents(std::vector<TInputEvent>& events) {
  if (!videoInit_) return;
  std::vector<SDL_Event> batch;
  SDL_Event e;
  while (SDL_PollEvent(&e)) batch.push_back(e);
  Translate(batch, events);
  // The engine presents only pictures that changed: an exposed window is repainted here.
  if (dirty_ && path_ != TPath::Chosen && !shown_.empty())
    Show({TPresentRect{0, 0, width_, height_}}, shownOverlay_);
}

bool TSdlVideo::WaitEvents(uint32_t timeoutMs) {
  if (!videoInit_) {
    SDL_Delay(timeoutMs);
    return false;
  }
  return SDL_WaitEventTimeout(nullptr, int(timeoutMs)) == 1;
}

void TSdlVideo::LogicalPoint(int wx, int wy, int& x, int& y) {
  x = wx;
  y = wy;
  if (!renderer_) return;
  float lx, ly;
  SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  x = int(std::floor(lx));
  y = int(std::floor(ly));
}

void TSdlVideo::GetMousePosition(int& x, int& y) {
  // SDL answers (0, 0) for a pointer it has never seen over the window, one left outside at
  // the start: the game's own pointer would stand in the picture's corner. The pointer's
  // entering and moving tell that it has been over it, as does SDL's focus before they come.
  if (!pointerSeen_) pointerSeen_ = videoInit_ && window_ && SDL_GetMouseFocus() == window_;
  if (!pointerSeen_) {
    x = y = kPointerAwayCoordinate;
    return;
  }
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  LogicalPoint(wx, wy, x, y);
}

void TSdlVideo::HeldState(TInputEvent& event) {
  int wx = 0, wy = 0;
  event.Buttons = SdlButtons(MouseState(wx, wy));
  LogicalPoint(wx, wy, event.X, event.Y);
}

void TSdlVideo::ShowPointer(bool visible) {
  pointerWanted_ = visible;
  ApplyPointer();
}

void TSdlVideo::ApplyPointer() {
  if (videoInit_) SDL_ShowCursor(pointerWanted_ && !fullScreen_ ? SDL_ENABLE : SDL_DISABLE);
}

void TSdlVideo::Translate(const std::vector<SDL_Event>& batch, std::vector<TInputEvent>& events) {
  // The key press whose character the text input right after it may correct.
  long pressIndex = -1;
  SDL_Scancode pressScancode = SDL_SCANCODE_UNKNOWN;
  // The state read at an activation is the state after the whole batch: a press in the batch
  // goes out as its own event, so the held report leaves it out.
  uint32_t pressedInBatch = 0;
  for (const SDL_Event& e : batch)
    if (e.type == SDL_MOUSEBUTTONDOWN) pressedInBatch |= SdlButtons(SDL_BUTTON(e.button.button));
  for (const SDL_Event& e : batch) {
    bool textFollows = false;
    TInputEvent ev;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        pointerSeen_ = true;
        ev.Kind = TInputKind::MouseMove;
        ev.X = e.motion.x;
        ev.Y = e.motion.y;
        ev.Buttons = SdlButtons(e.motion.state);
        events.push_back(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint32_t b = e.button.button == SDL_BUTTON_LEFT     ? mbPrimary
                     : e.button.button == SDL_BUTTON_RIGHT  ? mbSecondary
                     : e.button.button == SDL_BUTTON_MIDDLE ? mbTertiary
                                                            : 0;
        if (!b) break;
        ev.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TInputKind::MouseDown : TInputKind::MouseUp;
        ev.X = e.button.x;
        ev.Y = e.button.y;
        ev.Button = b;
        ev.Clicks = e.button.clicks ? e.button.clicks : 1;
        if (ev.Kind == TInputKind::MouseDown)
          buttonsDown_ |= b;
        else
          buttonsDown_ &= ~b;
        events.push_back(ev);
        break;
      }
      case SDL_KEYDOWN:
        ev.Kind = TInputKind::KeyDown;
        ev.Key = SdlKeyCharCode(e.key.keysym.sym, e.key.keysym.mod);
        ev.Modifiers = SdlModifiers(e.key.keysym.mod);
        ev.Repeat = e.key.repeat != 0;
        downKeys_[e.key.keysym.scancode] = ev.Key;
        // Printable keys without Ctrl or Alt are followed by their text.
        textFollows =
            ev.Key >= 32 && ev.Key != kcDelete && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT));
        events.push_back(ev);
        break;
      case SDL_KEYUP: {
        ev.Kind = TInputKind::KeyUp;
        auto it = downKeys_.find(e.key.keysym.scancode);
        ev.Key =
            it != downKeys_.end() ? it->second : SdlKeyCharCode(e.key.keysym.sym, e.key.keysym.mod);
        if (it != downKeys_.end()) downKeys_.erase(it);
        ev.Modifiers = SdlModifiers(e.key.keysym.mod);
        events.push_back(ev);
        break;
      }
      case SDL_TEXTINPUT: {
        size_t length = 0;
        const char* text = e.text.text;
        if (pressIndex >= 0) {
          // The character the layout made of the key just pressed.
          long cp = FirstCodePoint(text, length);
          if (cp > 0 && cp < 256) {
            events[size_t(pressIndex)].Key = uint8_t(cp);
            downKeys_[pressScancode] = uint8_t(cp);
          }
          text += length;
        }
        // Further characters (an input method's text) arrive as presses and releases.
        for (long cp; (cp = FirstCodePoint(text, length)) > 0; text += length) {
          if (cp >= 256) continue;
          ev.Kind = TInputKind::KeyDown;
          ev.Key = uint8_t(cp);
          events.push_back(ev);
          ev.Kind = TInputKind::KeyUp;
          events.push_back(ev);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            if (!active_) {
              active_ = true;
              ev.Kind = TInputKind::Activate;
              HeldState(ev);
              ev.Buttons &= ~(pressedInBatch | buttonsDown_);
              events.push_back(ev);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED:
            if (active_) {
              active_ = false;
              buttonsDown_ = 0;  // a release elsewhere does not reach us
              ev.Kind = TInputKind::Deactivate;
              events.push_back(ev);
            }
            break;
          case SDL_WINDOWEVENT_ENTER:
            pointerSeen_ = true;
            ev.Kind = TInputKind::PointerEnter;
            events.push_back(ev);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            ev.Kind = TInputKind::PointerLeave;
            events.push_back(ev);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            ev.Kind = TInputKind::WindowClose;
            events.push_back(ev);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            dirty_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:
        ev.Kind = TInputKind::Quit;
        events.push_back(ev);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        dirty_ = true;
        break;
      default:
        break;
    }
    pressIndex = textFollows ? long(events.size()) - 1 : -1;
    if (textFollows) pressScancode = e.key.keysym.scancode;
  }
}

}  // namespace vc
