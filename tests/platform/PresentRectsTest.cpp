// Pictures sent by their changed rectangles show what the same pictures sent whole show: the
// opening of level 1 of the real game and a cascade its first swap starts, frame by frame, on the
// headless display and on SDL's window (dummy driver) by each presentation path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/GameBoardControl.h"
#include "engine/Engine.h"
#include "foundation/Variants.h"
#include "platform/PlatformOverlay.h"
#include "platform/sdl/SdlVideo.h"
#include "screens/GameScreenGame.h"
#include "screens/LevelManager.h"
#include "tests/data/MachinePlayer.h"
#include "tests/screens/DataSetFixture.h"
#include "widgets/ScreenNames.h"

namespace vc::datatest {
namespace {

constexpr int kW = 800, kH = 600;

// The window's pixels as bytes A, R, G, B (alpha set), read back from its surface; SDL's
// software renderer draws there too.
std::vector<uint8_t> WindowPicture(SDL_Window* window) {
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->w != kW || surface->h != kH) return {};
  SDL_ConvertPixels(kW, kH, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_ARGB32, out.data(), kW * 4);
  for (size_t i = 0; i < out.size(); i += 4) out[i] = 255;
  return out;
}

// How many pixels of two pictures differ, alpha aside.
int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i + 1], &b[i + 1], 3) != 0;
  return n;
}

// How many pixels of the back buffer differ from a picture drawn whole by more than the one
// step of rounding that the blends' history may leave (an opaque blend's result depends by
// one on what lay under it).
int Stale(ISurface* drawn, const uint8_t* shown) {
  const auto* want = reinterpret_cast<const uint8_t*>(drawn->ReadScanLine(0));
  int n = 0;
  for (size_t i = 0; i < size_t(kW) * kH * 4; i += 4)
    for (size_t k = 1; k < 4; ++k)
      if (std::abs(int(want[i + k]) - int(shown[i + k])) > 1) {
        ++n;
        break;
      }
  return n;
}

class PresentRectsTest : public DataSetFixture {
 protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (auto path : {TSdlVideo::TPath::Surface, TSdlVideo::TPath::Renderer}) {
      auto& video = windows_.emplace_back(std::make_unique<TSdlVideo>());
      video->PathWanted = path;
      ASSERT_TRUE(video->Open(kW, kH, false)) << video->GetLastError();
      ASSERT_EQ(video->Path(), path);
    }
  }
  void TearDown() override {
    windows_.clear();
    DataSetFixture::TearDown();
  }

  // One tick; a picture presented goes on to the windows with the same rectangles, and every
  // display must then show the back buffer (with the frame rate over it). A frame the engine
  // looked at must show what drawing the whole scene over the picture before would show: a
  // part it did not draw again is no older than that.
  void Step() {
    const int before = video_.Presents;
    const auto stats = engine_->DrawStats();
    Ref<TSurface> redrawn = Create<TSurface>();
    redrawn->SetSize(kW, kH);
    std::memcpy(static_cast<void*>(redrawn->GetScanLine(0)), engine_->BackBuffer()->ReadScanLine(0),
                size_t(kW) * kH * 4);
    Tick();
    const auto* buffer = reinterpret_cast<const uint8_t*>(engine_->BackBuffer()->ReadScanLine(0));
    const std::vector<uint8_t> whole(buffer, buffer + size_t(kW) * kH * 4);
    ASSERT_EQ(Differences(video_.Screen, whole), 0) << "frame " << frames_ << " headless";
    const auto& now = engine_->DrawStats();
    if (now.Whole + now.Partial + now.Unchanged != stats.Whole + stats.Partial + stats.Unchanged) {
      game_->Render(redrawn.get());
      ASSERT_EQ(Stale(redrawn.get(), buffer), 0)
          << "frame " << frames_
          << (now.Partial != stats.Partial       ? " drawn in parts"
              : now.Unchanged != stats.Unchanged ? " left unchanged"
                                                 : " drawn whole");
    }
    if (video_.Presents == before) return;
    ++frames_;
    const std::vector<TPresentRect>& rects = video_.LastChanged;
    if (rects.size() != 1 || !(rects[0] == TPresentRect{0, 0, kW, kH})) ++partial_;
    std::vector<uint8_t> expected = whole;
    DrawOverlayText(expected.data(), kW, kH, video_.LastOverlay);
    for (auto& window : windows_) {
      window->Present(whole.data(), kW, kH, video_.LastOverlay, rects);
      ASSERT_EQ(Differences(WindowPicture(window->Window()), expected), 0)
          << "frame " << frames_ << " by path " << int(window->Path());
    }
  }

  std::vector<std::unique_ptr<TSdlVideo>> windows_;
  int frames_ = 0, partial_ = 0;
};

TEST_F(PresentRectsTest, ALevelOpeningAndACascadeShowAsTheWholePictures) {
  ASSERT_NO_FATAL_FAILURE(Start(LooseResources()));
  engine_->SetSetting("ShowFPS", "yes");
  Tick();
  game_->SetOption("ShowHints", "no");
  game_->ShowMainScreen();
  game_->GetUserProfiles()->AddProfile("Ann");
  game_->GetUserProfiles()->SelectProfile("Ann");
  game_->GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue("PlayMode",
                                                                       Variant("classic"));
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  auto* screen =
      dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_Game")).get());
  ASSERT_TRUE(screen);
  Ref<TGameBoardControl> board(
      dynamic_cast<TGameBoardControl*>(screen->FindWidget(kGameBoardWidget).get()));
  ASSERT_TRUE(board);
  board->StartGame(1, "classic", 0);

  // The opening: the balls fall in until the player may move.
  auto manager = [&] {
    return dynamic_cast<TAbstractLevelManager*>(board->GetLevelManager().get());
  };
  for (int i = 0; i < 3000 && !(manager() && manager()->GetState() == gbs_UserWait); ++i)
    ASSERT_NO_FATAL_FAILURE(Step());
  ASSERT_TRUE(manager() && manager()->GetState() == gbs_UserWait) << "the opening did not end";
  const int openingFrames = frames_;
  EXPECT_GT(openingFrames, 20);

  // A swap that makes a chain, clicked on its two balls; the waves and falls run until the
  // player may move again.
  TMachinePlayer player(*board, [&](int) { Step(); });
  std::vector<TMachinePlayer::TSwap> swaps = player.ChainSwaps();
  ASSERT_FALSE(swaps.empty());
  const TMachinePlayer::TSwap& s = swaps.front();
  for (auto [ring, spoke] : {std::pair{s.Ring1, s.Spoke1}, std::pair{s.Ring2, s.Spoke2}}) {
    Ref<IWidget> hole = board->GetHole(ring, spoke);
    Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
    ASSERT_TRUE(ball);
    const TPoint at{int(RoundHalfUp(board->GetGlobalLeft() + hole->GetLeft() +
                                    ball->GetGlobalLeft() + ball->GetWidth() / 2.0)),
                    int(RoundHalfUp(board->GetGlobalTop() + hole->GetTop() + ball->GetGlobalTop() +
                                    ball->GetHeight() / 2.0))};
    for (TInputKind kind : {TInputKind::MouseMove, TInputKind::MouseDown, TInputKind::MouseUp}) {
      video_.Push(MouseEvent(kind, at));
      ASSERT_NO_FATAL_FAILURE(Step());
    }
  }
  int waited = 0;
  while (waited < 3000 && manager() && manager()->GetState() == gbs_UserWait) {
    ASSERT_NO_FATAL_FAILURE(Step());
    ++waited;
  }
  ASSERT_LT(waited, 3000) << "the swap started nothing";
  for (int i = 0; i < 6000 && manager() && manager()->GetState() != gbs_UserWait; ++i)
    ASSERT_NO_FATAL_FAILURE(Step());
  EXPECT_GT(frames_ - openingFrames, 20);
  // Most frames changed a part of the picture only: the rectangles were put to the test.
  EXPECT_GT(partial_, frames_ / 2);
  EXPECT_GT(engine_->DrawStats().Partial, 20u);
}

// The main menu at rest and the how-to-play page's demonstration: frames drawn in parts and
// frames left as they were show what frames drawn whole would show.
TEST_F(PresentRectsTest, ScreensDrawnInPartsShowTheWholePictures) {
  ASSERT_NO_FATAL_FAILURE(Start(LooseResources()));
  // On the splash, while the resources load, the turning wait sign is drawn where no picture
  // lies under it yet, over what it drew before: a picture that depends on how often it was
  // drawn. The checks start on the menu.
  for (int i = 0; i < 100; ++i) Tick();
  game_->ShowMainScreen();
  for (int i = 0; i < 300; ++i) ASSERT_NO_FATAL_FAILURE(Step());
  const auto menu = engine_->DrawStats();
  EXPECT_GT(menu.Unchanged, 20u) << "the menu at rest is not drawn again";
  ASSERT_TRUE(game_->ShowGameScreen(kScreenHowToPlay, nullptr));
  for (int i = 0; i < 600; ++i) ASSERT_NO_FATAL_FAILURE(Step());
  EXPECT_GT(engine_->DrawStats().Partial, menu.Partial + 50) << "the demonstration moves";
}

TEST_F(PresentRectsTest, PresentsComeNoFasterThanTheDisplayRefreshesWhileTheGameTicksOn) {
  video_.RefreshHz = 30;
  ASSERT_NO_FATAL_FAILURE(Start(LooseResources()));
  engine_->SetSetting("ShowFPS", "yes");
  // The splash moves all the time: unpaced, it presents about 50 pictures a second.
  for (int i = 0; i < 100; ++i) Tick();
  const int before = video_.Presents;
  for (int i = 0; i < 200; ++i) Tick();
  const int presents = video_.Presents - before;
  EXPECT_LE(presents, 60) << "two seconds at 30 Hz";
  EXPECT_GE(presents, 15) << "the moving splash is still shown";
  // The game's frames are not merged: its clock gets every 10 ms tick.
  EXPECT_EQ(engine_->FrameRateText(), "FPS: 100.00");
  // The picture shown is the last one drawn, whatever the pace left out.
  const auto* buffer = reinterpret_cast<const uint8_t*>(engine_->BackBuffer()->GetScanLine(0));
  EXPECT_EQ(Differences(video_.Screen, std::vector<uint8_t>(buffer, buffer + size_t(kW) * kH * 4)),
            0);
}

}  // namespace
}  // namespace vc::datatest
