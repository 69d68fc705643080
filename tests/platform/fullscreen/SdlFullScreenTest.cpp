// Full screen on a display of the size named by VC_SCREEN ("WIDTHxHEIGHT", the size the virtual
// X server was started with): the game's picture keeps its 4:3 shape, sits centred between
// black bars, and the pointer on the screen maps back to the game's pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/SdlVideo.h"

// Last: its macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace vc {
namespace {

constexpr int kGameW = 800, kGameH = 600;
constexpr uint32_t kFill = 0x3060C0, kButton = 0xF0C020;
// A button on the picture, in game pixels: left, top, right, bottom (exclusive).
constexpr int kButtonRect[4] = {300, 250, 500, 350};

class SdlFullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* size = std::getenv("VC_SCREEN");
    if (!size || std::sscanf(size, "%dx%d", &screenW_, &screenH_) != 2)
      GTEST_SKIP() << "VC_SCREEN names no screen size";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
    ASSERT_EQ(DisplayWidth(display_, 0), screenW_);
    ASSERT_EQ(DisplayHeight(display_, 0), screenH_);
    video_ = std::make_unique<TSdlVideo>();
    ASSERT_TRUE(video_->Open(kGameW, kGameH, true)) << video_->GetLastError();
    std::vector<uint8_t> picture(size_t(kGameW) * kGameH * 4);
    for (int y = 0; y < kGameH; ++y)
      for (int x = 0; x < kGameW; ++x) {
        const bool button =
            x >= kButtonRect[0] && x < kButtonRect[2] && y >= kButtonRect[1] && y < kButtonRect[3];
        const uint32_t rgb = button ? kButton : kFill;
        uint8_t* p = &picture[(size_t(y) * kGameW + x) * 4];
        p[0] = 255, p[1] = uint8_t(rgb >> 16), p[2] = uint8_t(rgb >> 8), p[3] = uint8_t(rgb);
      }
    video_->Present(picture.data(), kGameW, kGameH, "");
    // The server shows the frame a moment later.
    for (int i = 0; i < 100 && Pixel(screenW_ / 2, screenH_ / 2) != kButton; ++i) {
      Pump();
      video_->Present(picture.data(), kGameW, kGameH, "");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void TearDown() override {
    video_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // The screen's pixels as 0xRRGGBB, row by row.
  std::vector<uint32_t> Grab(int x, int y, int w, int h) {
    std::vector<uint32_t> rgb;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, unsigned(w), unsigned(h),
                              AllPlanes, ZPixmap);
    if (!image) return rgb;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) rgb.push_back(uint32_t(XGetPixel(image, i, j)) & 0xFFFFFF);
    XDestroyImage(image);
    return rgb;
  }
  uint32_t Pixel(int x, int y) {
    const std::vector<uint32_t> one = Grab(x, y, 1, 1);
    return one.empty() ? 0xFFFFFFFF : one[0];
  }
  std::vector<TInputEvent> Pump() {
    std::vector<TInputEvent> events;
    video_->PollEvents(events);
    return events;
  }
  // Waits for the first event of the kind.
  bool Await(TInputKind kind, TInputEvent& out) {
    for (int i = 0; i < 100; ++i) {
      for (const TInputEvent& e : Pump())
        if (e.Kind == kind) return out = e, true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  int screenW_ = 0, screenH_ = 0;
  Display* display_ = nullptr;
  std::unique_ptr<TSdlVideo> video_;
};

TEST_F(SdlFullScreenTest, PictureKeepsItsShapeCentredBetweenBlackBars) {
  int w = 0, h = 0;
  SDL_GetWindowSize(video_->Window(), &w, &h);
  EXPECT_EQ(w, screenW_);
  EXPECT_EQ(h, screenH_);
  // The picture's extent along the middle row and the middle column.
  const std::vector<uint32_t> screen = Grab(0, 0, screenW_, screenH_);
  ASSERT_EQ(screen.size(), size_t(screenW_) * screenH_);
  auto at = [&](int x, int y) { return screen[size_t(y) * screenW_ + x]; };
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 0; x < screenW_; ++x)
    if (at(x, screenH_ / 2) != 0) (left < 0 ? left : right) = x;
  for (int y = 0; y < screenH_; ++y)
    if (at(screenW_ / 2, y) != 0) (top < 0 ? top : bottom) = y;
  ASSERT_GE(left, 0) << "nothing shown";
  const int shownW = right - left + 1, shownH = bottom - top + 1;
  EXPECT_NEAR(double(shownW) / shownH, 4.0 / 3.0, 0.01) << shownW << "x" << shownH;
  // As large as the screen allows: one side touches the screen's edges.
  EXPECT_TRUE(shownW == screenW_ || shownH == screenH_) << shownW << "x" << shownH;
  EXPECT_NEAR(left, screenW_ - 1 - right, 1);
  EXPECT_NEAR(top, screenH_ - 1 - bottom, 1);
  // The bars are black and the picture is the game's.
  for (int y = 0; y < screenH_; y += 7)
    for (int x = 0; x < screenW_; x += 7) {
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      if (!inside) {
        ASSERT_EQ(at(x, y), 0u) << x << "," << y;
      }
    }
  EXPECT_EQ(at(left + 2, top + 2), kFill);
  EXPECT_EQ(at(right - 2, bottom - 2), kFill);
}

TEST_F(SdlFullScreenTest, PointerMapsToGamePixelsAndAClickLandsOnTheButton) {
  const double scale = std::min(double(screenW_) / kGameW, double(screenH_) / kGameH);
  const double ox = (screenW_ - kGameW * scale) / 2, oy = (screenH_ - kGameH * scale) / 2;
  const int points[][2] = {{400, 300}, {5, 5}, {794, 594}, {301, 251}, {120, 480}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
    const int sx = int(ox + (p[0] + 0.5) * scale), sy = int(oy + (p[1] + 0.5) * scale);
    XWarpPointer(display_, 0L, DefaultRootWindow(display_), 0, 0, 0, 0, sx, sy);
    XSync(display_, 0);
    TInputEvent move;
    ASSERT_TRUE(Await(TInputKind::MouseMove, move));
    // Later moves of the same warp may follow; the last one counts.
    for (const TInputEvent& e : Pump())
      if (e.Kind == TInputKind::MouseMove) move = e;
    EXPECT_NEAR(move.X, p[0], 1);
    EXPECT_NEAR(move.Y, p[1], 1);
    int gx = 0, gy = 0;
    video_->GetMousePosition(gx, gy);
    EXPECT_NEAR(gx, p[0], 1);
    EXPECT_NEAR(gy, p[1], 1);
  }
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool to click";
  const int cx = (kButtonRect[0] + kButtonRect[2]) / 2, cy = (kButtonRect[1] + kButtonRect[3]) / 2;
  const std::string click = "xdotool mousemove " + std::to_string(int(ox + cx * scale)) + " " +
                            std::to_string(int(oy + cy * scale)) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  TInputEvent down;
  ASSERT_TRUE(Await(TInputKind::MouseDown, down));
  EXPECT_EQ(down.Button, mbPrimary);
  EXPECT_GE(down.X, kButtonRect[0]);
  EXPECT_LT(down.X, kButtonRect[2]);
  EXPECT_GE(down.Y, kButtonRect[1]);
  EXPECT_LT(down.Y, kButtonRect[3]);
  EXPECT_NEAR(down.X, cx, 1);
  EXPECT_NEAR(down.Y, cy, 1);
}

}  // namespace
}  // namespace vc
