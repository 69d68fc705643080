// Frames of the how-to-play screen over the in-game screen, written as PNG into the build's
// "preview" folder for a person to judge: each board mid-swap, and the letter board with its
// phrase partly uncovered. The test checks only that the frames change while a board plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Params.h"
#include "screens/ScenarioHowToPlay.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"

namespace vc::datatest {
namespace {

// The headless frame (bytes A, R, G, B) as an RGB PNG.
bool WriteFramePng(const std::vector<uint8_t>& frame, int w, int h, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(VC_BINARY_DIR) / "preview";
  std::filesystem::create_directories(folder);
  return test::WriteArgbFramePng(frame, w, h, (folder / name).string());
}

class HowToPlayFramesTest : public DataSetFixture {};

TEST_F(HowToPlayFramesTest, BoardsMidSwap) {
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("first_run", Variant("yes"));
  ASSERT_TRUE(game_->ShowGameScreen("GS_HowToPlay", params.get()));
  auto* screen =
      dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_HowToPlay")).get());
  ASSERT_TRUE(screen);
  auto script = [&](const char* board) {
    Ref<IWidget> b = screen->FindWidget(board);
    return dynamic_cast<THowToPlayScenario*>(ChildWidget(b.get(), "scenario").get());
  };
  struct Shot {
    const char* board;
    int stage;
    int after;  // ms into the stage
    int pass;   // the board's pass through that stage, from 1
    const char* file;
  };
  const Shot shots[] = {{"gameboard_v", 3, 200, 1, "howtoplay_v_cursor.png"},
                        {"gameboard_v", 6, 160, 1, "howtoplay_v_swap.png"},
                        {"gameboard_v", 7, 200, 1, "howtoplay_v_burst.png"},
                        {"gameboard_l", 6, 160, 1, "howtoplay_l_swap.png"},
                        {"gameboard_l", 11, 100, 1, "howtoplay_l_letter.png"},
                        {"gameboard_l", 11, 100, 2, "howtoplay_l_letters.png"}};
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    int passes = 0, last = script(shot.board)->GetStage();
    if (last == shot.stage) ++passes;
    int t = 0;
    for (; t < 60000 && passes < shot.pass; t += 20) {
      Tick(20);
      const int stage = script(shot.board)->GetStage();
      if (stage != last && stage == shot.stage) ++passes;
      last = stage;
    }
    ASSERT_LT(t, 60000) << "stage never reached";
    const std::vector<uint8_t> before = video_.Frame;
    for (int ms = 0; ms < shot.after; ms += 20) Tick(20);
    // Stage 11 stands still under the fog.
    if (shot.stage != 11) {
      EXPECT_NE(video_.Frame, before) << "the board moves";
    }
    EXPECT_TRUE(WriteFramePng(video_.Frame, video_.FrameWidth, video_.FrameHeight, shot.file));
  }
}

}  // namespace
}  // namespace vc::datatest
