/*
 * Tests the SDL video layer under SDL's dummy driver by pushing hand-built SDL events onto SDL's
 * own queue and reading back what PollEvents turns them into. The fixture opens a 320x240 window
 * and drains its startup events, so each Deliver call sees only the events of its own batch.
 * Further tests cover how the display driver is chosen, how the message box is shown, and how
 * Present sends a frame to the window surface or through the renderer. They also check how the
 * window keeps its position over reopening.
 */
#include "platform/sdl/SdlVideo.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformOverlay.h"

namespace vc {
namespace {

// Runs under SDL's dummy video driver: no display needed.
class SdlVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument of zero keeps a driver already named in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    video_ = std::make_unique<TSdlVideo>();
    ASSERT_TRUE(video_->Open(320, 240, false)) << video_->GetLastError();
    std::vector<TInputEvent> startup;
    // Opening a window queues events of its own; they are discarded here so they do not show up in
    // the first test's results.
    video_->PollEvents(startup);
  }
  void TearDown() override { video_.reset(); }

  // Each event is pushed, then one PollEvents reads the whole batch, so events in one batch can
  // affect one another. SDL_PushEvent returns 1 only when the event was queued.
  std::vector<TInputEvent> Deliver(std::vector<SDL_Event> batch) {
    for (SDL_Event& e : batch) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<TInputEvent> out;
    video_->PollEvents(out);
    return out;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // The scancode is derived from the keycode, so the event carries both fields the way a real
    // key press does.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  static SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zero-initialised and one byte is held back, so the copied text always ends in a
    // terminator.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
  }
  SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // The window ID is that of the open window, so the video layer treats the event as its own.
    e.window.windowID = SDL_GetWindowID(video_->Window());
    return e;
  }

  std::unique_ptr<TSdlVideo> video_;
};

TEST_F(SdlVideoTest, MouseEventsCarryPositionButtonAndClicks) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 5;
  move.motion.y = 6;
  // The left and middle masks together should come out as primary and tertiary in the event's
  // Buttons.
  move.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.clicks = 2;
  down.button.x = 7;
  down.button.y = 8;
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_RIGHT;
  SDL_Event side = down;
  side.button.button = SDL_BUTTON_X1;  // no such button in the game
  auto events = Deliver({move, down, up, side});
  // Four events go in and three come out: the X1 button press produces no event.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, TInputKind::MouseMove);
  EXPECT_EQ(events[0].X, 5);
  EXPECT_EQ(events[0].Y, 6);
  EXPECT_EQ(events[0].Buttons, mbPrimary | mbTertiary);
  EXPECT_EQ(events[1].Kind, TInputKind::MouseDown);
  EXPECT_EQ(events[1].Button, mbPrimary);
  EXPECT_EQ(events[1].Clicks, 2);
  EXPECT_EQ(events[1].X, 7);
  EXPECT_EQ(events[2].Kind, TInputKind::MouseUp);
  EXPECT_EQ(events[2].Button, mbSecondary);
}

TEST_F(SdlVideoTest, KeysBecomeCharacterCodesAndModifierBits) {
  struct Case {
    std::vector<SDL_Event> batch;
    std::vector<std::tuple<TInputKind, int, uint32_t>> expected;  // kind, key, modifiers
  };
  const auto D = TInputKind::KeyDown;
  const auto U = TInputKind::KeyUp;
  // Each case is delivered as its own batch. A key press followed by matching text still gives a
  // single press. Shift turns 'a' into 'A', but with Caps Lock also on the key stays 'a' and both
  // modifier bits are set.
  const Case cases[] = {
      {{Key(SDL_KEYDOWN, SDLK_a), Text("a"), Key(SDL_KEYUP, SDLK_a)}, {{D, 'a', 0}, {U, 'a', 0}}},
      {{Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT)}, {{D, 'A', kmShift}}},
      {{Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_CAPS)}, {{D, 'a', kmShift | kmCapsLock}}},
      {{Key(SDL_KEYDOWN, SDLK_1, KMOD_RSHIFT)}, {{D, '!', kmShift}}},
      // Ctrl stands for the command key; no text follows it.
      {{Key(SDL_KEYDOWN, SDLK_f, KMOD_LCTRL)}, {{D, 'f', kmCommand}}},
      {{Key(SDL_KEYDOWN, SDLK_m, KMOD_RCTRL | KMOD_LALT)}, {{D, 'm', kmCommand | kmOption}}},
      // The layout's text corrects the character, also for the release.
      {{Key(SDL_KEYDOWN, SDLK_2), Text("\xC3\xA9"), Key(SDL_KEYUP, SDLK_2)},
       {{D, 0xE9, 0}, {U, 0xE9, 0}}},
      {{Key(SDL_KEYDOWN, SDLK_KP_ENTER)}, {{D, kcEnter, 0}}},
      {{Key(SDL_KEYDOWN, SDLK_RETURN)}, {{D, kcReturn, 0}}},
      {{Key(SDL_KEYDOWN, SDLK_BACKSPACE), Key(SDL_KEYUP, SDLK_BACKSPACE)},
       {{D, kcBackspace, 0}, {U, kcBackspace, 0}}},
      {{Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_F5)},
       {{D, kcLeft, 0}, {D, kcEscape, 0}, {D, kcFunction, 0}}},
      {{Key(SDL_KEYDOWN, SDLK_KP_7)}, {{D, '7', 0}}},
      // Text of an input method, without a key: a press and a release per character.
      {{Text("\xC3\xBC\xE2\x82\xAC")}, {{D, 0xFC, 0}, {U, 0xFC, 0}}},
  };
  // Every event is checked on kind, key code and modifier bits; SCOPED_TRACE names the index of
  // any event that fails.
  for (const Case& c : cases) {
    auto events = Deliver(c.batch);
    ASSERT_EQ(events.size(), c.expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].Kind, std::get<0>(c.expected[i]));
      EXPECT_EQ(events[i].Key, std::get<1>(c.expected[i]));
      EXPECT_EQ(events[i].Modifiers, std::get<2>(c.expected[i]));
    }
  }
  // A repeat count of 1 on the SDL event must come through as the Repeat flag.
  auto repeat = Deliver({Key(SDL_KEYDOWN, SDLK_b, 0, 1)});
  ASSERT_EQ(repeat.size(), 1u);
  EXPECT_TRUE(repeat[0].Repeat);
}

TEST_F(SdlVideoTest, WindowEventsBecomeActivationCloseAndQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Lost focus and minimize both mean the window went inactive, and restore and focus gain both
  // mean it came back. The expected list therefore holds one Deactivate and one Activate, followed
  // by the close and the quit.
  auto events = Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                         Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                         Window(SDL_WINDOWEVENT_CLOSE), quit});
  std::vector<TInputKind> kinds;
  for (auto& e : events) kinds.push_back(e.Kind);
  // Each change of state once, however many window events announce it.
  EXPECT_EQ(kinds, (std::vector<TInputKind>{TInputKind::Deactivate, TInputKind::Activate,
                                            TInputKind::WindowClose, TInputKind::Quit}));
}

// The click that focuses the window goes out once: its press as an event, not again in the
// held buttons the activation reports. A button held from before still shows there.
TEST_F(SdlVideoTest, TheFocusingClickIsOnePressAndOneRelease) {
  uint32_t held = SDL_BUTTON_LMASK;
  // The mouse state hook reports the left button as held, at position 3,4, for every case; each
  // case only changes the order and batching of the events around it.
  video_->MouseState = [&](int& x, int& y) { return x = 3, y = 4, held; };
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  const SDL_Event lost = Window(SDL_WINDOWEVENT_FOCUS_LOST),
                  gained = Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  struct Case {
    const char* name;
    std::vector<SDL_Event> batches[2];
    uint32_t heldAtActivation;
  };
  // In the first three cases, the left button seen as held comes from the click itself, so
  // Activate reports 0 and the click appears as one press and one release. In the last case, no
  // press arrives, so the held button must show in Activate.
  const Case cases[] = {
      {"focus, then press in one batch", {{lost, gained, down}, {up}}, 0},
      {"press before focus in one batch", {{lost, down, gained}, {up}}, 0},
      {"press in the batch before the focus", {{lost, down}, {gained, up}}, 0},
      {"held from before the window had focus", {{lost}, {gained}}, mbPrimary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TInputEvent> events = Deliver(c.batches[0]);
    for (const TInputEvent& e : Deliver(c.batches[1])) events.push_back(e);
    int presses = 0, releases = 0;
    // A value of 99 stands for no Activate event at all, so a missing activation fails the last
    // check.
    uint32_t reported = 99;
    for (const TInputEvent& e : events) {
      presses += e.Kind == TInputKind::MouseDown;
      releases += e.Kind == TInputKind::MouseUp;
      if (e.Kind == TInputKind::Activate) reported = e.Buttons;
    }
    const bool clicked = c.heldAtActivation == 0;
    EXPECT_EQ(presses, clicked ? 1 : 0);
    EXPECT_EQ(releases, clicked ? 1 : 0);
    EXPECT_EQ(reported, c.heldAtActivation);
  }
}

TEST_F(SdlVideoTest, PointerCrossingTheWindowEdgeIsReported) {
  auto events = Deliver({Window(SDL_WINDOWEVENT_LEAVE), Window(SDL_WINDOWEVENT_ENTER)});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Kind, TInputKind::PointerLeave);
  EXPECT_EQ(events[1].Kind, TInputKind::PointerEnter);
}

// A window that opens beside the pointer has no position for it: the game's own pointer stays out
// of sight until the pointer comes over the window, not in the picture's corner.
TEST_F(SdlVideoTest, ThePointerIsAwayUntilItHasBeenOverTheWindow) {
  // No enter event has arrived yet, so both coordinates report the away value rather than 0,0.
  int x = 0, y = 0;
  video_->GetMousePosition(x, y);
  EXPECT_EQ(x, kPointerAwayCoordinate);
  EXPECT_EQ(y, kPointerAwayCoordinate);
  // The warp alone is not enough; only after the enter event does the position become the real
  // one.
  SDL_WarpMouseInWindow(video_->Window(), 30, 40);
  Deliver({Window(SDL_WINDOWEVENT_ENTER)});
  video_->GetMousePosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

// X11, Wayland and KMSDRM are accepted. Offscreen, dummy and evdev are refused unless the request
// names them, for example in the list "x11,offscreen". An empty request counts as nothing asked,
// and a missing driver name is not refused.
TEST(SdlDisplayDriverTest, OnlyADriverThatShowsSomethingStartsUnlessOneWasAsked) {
  const struct {
    const char* driver;
    const char* requested;
    bool refused;
  } cases[] = {{"x11", nullptr, false},    {"wayland", nullptr, false},
               {"kmsdrm", nullptr, false}, {"offscreen", nullptr, true},
               {"dummy", nullptr, true},   {"evdev", "", true},
               {"dummy", "dummy", false},  {"offscreen", "x11,offscreen", false},
               {nullptr, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "none");
    const std::string problem = DisplayDriverProblem(c.driver, c.requested);
    EXPECT_EQ(!problem.empty(), c.refused);
    if (c.refused) {
      // Every refusal is expected to give its reason as "no display".
      EXPECT_NE(problem.find("no display"), std::string::npos);
    }
  }
}

// The box is shown from a forked child only while this process runs one thread, and in the
// process itself (which then starts SDL's video here) beside another thread: a child forked
// then would hold a copy of this thread alone, with the locks the other held taken for ever.
TEST(SdlMessageTest, TheBoxIsForkedOnlyFromAProcessOfOneThread) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // Each entry under /proc/self/task is one thread of this process.
  const auto threads = [] {
    int count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task"))
      ++count;
    return count;
  };
  if (threads() != 1 || SDL_WasInit(SDL_INIT_VIDEO) != 0)
    GTEST_SKIP() << "wants a process of its own: another thread runs, or SDL's video";
  {
    TSdlVideo video;
    video.ShowMessage("Vellichord", "alone");
    // The box was shown by a forked child, so SDL's video was never started in this process.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "shown here, though the process was alone";
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  // The extra thread stays blocked on the condition variable, so it is still alive while the
  // second box is shown.
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
  });
  {
    TSdlVideo video;
    video.ShowMessage("Vellichord", "beside another thread");
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "forked beside another thread";
  }
  {
    // done is set under the lock before the notify, so the waiting thread cannot miss the change
    // and wait for ever.
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_one();
  other.join();
}

TEST_F(SdlVideoTest, PresentsBytesARGBAndSkipsUnchangedFrames) {
  ASSERT_TRUE(video_->Open(4, 2, false));
  std::vector<uint8_t> pixels(4 * 2 * 4, 0);
  // The bytes go in the order A, R, G, B, so the first pixel's colour part, read as ARGB, is
  // 0xC86432 (200, 100, 50).
  const uint8_t first[4] = {255, 200, 100, 50};  // A, R, G, B
  std::memcpy(pixels.data(), first, 4);
  video_->Present(pixels.data(), 4, 2, "");
  EXPECT_EQ(video_->PresentedFrames(), 1);
  // Without GL the picture goes to the window's own surface.
  EXPECT_EQ(video_->Path(), TSdlVideo::TPath::Surface);
  SDL_Surface* surface = SDL_GetWindowSurface(video_->Window());
  ASSERT_NE(surface, nullptr);
  uint32_t shown[8] = {};
  ASSERT_EQ(SDL_ConvertPixels(4, 2, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB8888, shown, 16),
            0)
      << SDL_GetError();
  EXPECT_EQ(shown[0] & 0xFFFFFF, 0xC86432u);

  // The same bytes again send nothing. An exposed event makes the next Present draw even an
  // unchanged frame, and one changed byte also counts as a new frame.
  video_->Present(pixels.data(), 4, 2, "");
  EXPECT_EQ(video_->PresentedFrames(), 1);  // the same picture is not sent again
  Deliver({Window(SDL_WINDOWEVENT_EXPOSED)});
  video_->Present(pixels.data(), 4, 2, "");
  EXPECT_EQ(video_->PresentedFrames(), 2);
  pixels[5] = 1;
  video_->Present(pixels.data(), 4, 2, "");
  EXPECT_EQ(video_->PresentedFrames(), 3);
  video_->Present(pixels.data(), 3, 2, "");  // not the display's size: ignored
  EXPECT_EQ(video_->PresentedFrames(), 3);
}

TEST_F(SdlVideoTest, AWindowMadeAnotherSizeGetsThePictureScaled) {
  ASSERT_TRUE(video_->Open(40, 30, false));
  ASSERT_EQ(video_->Path(), TSdlVideo::TPath::Surface);
  std::vector<uint8_t> pixels(40 * 30 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = 255, pixels[i + 1] = 10, pixels[i + 2] = 120, pixels[i + 3] = 240;
  // At 80x60 the window is twice the picture's size in both directions, so Present switches to the
  // renderer path. The middle pixel, at row 30 and column 40 with 4 bytes per pixel, should show
  // the game's colour 10, 120, 240.
  SDL_SetWindowSize(video_->Window(), 80, 60);  // as a window manager may
  Deliver({Window(SDL_WINDOWEVENT_SIZE_CHANGED)});
  video_->Present(pixels.data(), 40, 30, "");
  EXPECT_EQ(video_->Path(), TSdlVideo::TPath::Renderer);
  SDL_Surface* surface = SDL_GetWindowSurface(video_->Window());
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 80);
  uint32_t shown = 0;
  const auto* middle = static_cast<const uint8_t*>(surface->pixels) + 30 * surface->pitch + 40 * 4;
  ASSERT_EQ(SDL_ConvertPixels(1, 1, surface->format->format, middle, 4, SDL_PIXELFORMAT_ARGB8888,
                              &shown, 4),
            0);
  EXPECT_EQ(shown & 0xFFFFFF, 0x0A78F0u);
}

TEST_F(SdlVideoTest, TheFrameRateStaysOverAChangeUnderIt) {
  const int w = 200, h = 100;
  ASSERT_TRUE(video_->Open(w, h, false));
  const std::string text = "FPS: 50.00";
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
  video_->Present(pixels.data(), w, h, text);
  // Only the part under the text changes, and only that part is sent.
  const TPresentRect under = OverlayTextRect(w, h, text);
  ASSERT_GT(under.W, 0);
  for (int y = under.Y; y < under.Y + under.H; ++y)
    for (int x = under.X; x < under.X + under.W; ++x) pixels[(size_t(y) * w + x) * 4 + 2] = 0;
  video_->Present(pixels.data(), w, h, text, {under});
  // The expected screen is the new picture with the text drawn over it again; only the R, G and B
  // bytes are compared, and alpha is ignored.
  std::vector<uint8_t> expected = pixels;
  DrawOverlayText(expected.data(), w, h, text);
  SDL_Surface* surface = SDL_GetWindowSurface(video_->Window());
  ASSERT_NE(surface, nullptr);
  std::vector<uint8_t> shown(expected.size());
  ASSERT_EQ(SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB32, shown.data(), w * 4),
            0);
  int wrong = 0;
  for (size_t i = 0; i < shown.size(); i += 4)
    wrong += std::memcmp(&shown[i + 1], &expected[i + 1], 3) != 0;
  EXPECT_EQ(wrong, 0);
}

TEST_F(SdlVideoTest, ReopeningKeepsTheWindowWhereItWas) {
  ASSERT_TRUE(video_->Open(200, 100, false));
  SDL_SetWindowPosition(video_->Window(), 40, 30);
  // Switching to full screen and back must return the window to 40,30.
  ASSERT_TRUE(video_->Open(200, 100, true));
  ASSERT_TRUE(video_->Open(200, 100, false));
  int x = 0, y = 0;
  SDL_GetWindowPosition(video_->Window(), &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  // A second Close does nothing more, and afterwards no window is left.
  video_->Close();
  video_->Close();
  EXPECT_EQ(video_->Window(), nullptr);
  ASSERT_TRUE(video_->Open(300, 200, false));  // a new window opens where the last one was
  SDL_GetWindowPosition(video_->Window(), &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  // A width of zero makes Open fail.
  EXPECT_FALSE(video_->Open(0, 100, false));
}

}  // namespace
}  // namespace vc
