#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const std::string kTool = VC_BINARY_DIR "/tools/levelcheck";
const fs::path kLevels = fs::path(VC_SOURCE_DIR) / "data/res/data/ini/levels.xml";

class LevelCheckTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(VC_BINARY_DIR) / "levelcheck-tests" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  int Run(std::vector<std::string> args) {
    return test::RunTool(kTool, std::move(args), (dir_ / "err").string(), (dir_ / "out").string());
  }
  std::string Out() const { return test::ReadFile(dir_ / "out"); }
  fs::path dir_;
};

TEST_F(LevelCheckTool, HelpAndUnknownOption) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(Out().find("usage: levelcheck"), std::string::npos);
  EXPECT_EQ(Run({"--frobnicate"}), 2);
  EXPECT_EQ(Run({}), 2);
}

TEST_F(LevelCheckTool, BoardReportsExplosionChainAndFall) {
  const std::string board = Write("board.txt",
                                  "rings 3\n"
                                  "spokes 8\n"
                                  "1 1 1 2 . 0 0 15\n"
                                  "3 . 2 2 . 4 5 6\n"
                                  "3 16 4 2 4 5 6 16\n"
                                  "broken hole12 hole13\n");
  ASSERT_EQ(Run({"--board", board}), 0);
  EXPECT_EQ(
      Out(),
      "explode: hole10 hole11 hole12 hole13 hole15 hole16 hole17 hole23 hole31 hole33 hole37\n"
      "anychain: yes\n"
      "needsfall: yes\n");
  const std::string quiet = Write("quiet.txt", "rings 1\nspokes 3\n0 1 2\n");
  ASSERT_EQ(Run({"--board", quiet}), 0);
  EXPECT_EQ(Out(), "explode:\nanychain: no\nneedsfall: no\n");
}

TEST_F(LevelCheckTool, MalformedBoardNamesFileAndLine) {
  const std::string bad = Write("bad.txt", "rings 2\n0 1 2 3 0 1 2 3\n0 1 2 3 0 1 2 7\n");
  EXPECT_EQ(Run({"--board", bad}), 2);
  EXPECT_EQ(Out().rfind("levelcheck: " + bad + ":3: ", 0), 0u) << Out();
  EXPECT_EQ(Run({"--board", (dir_ / "absent.txt").string()}), 2);
}

TEST_F(LevelCheckTool, BuiltDataPasses) {
  ASSERT_EQ(Run({VC_BINARY_DIR "/app/resources"}), 0) << Out();
  EXPECT_EQ(Out(), "");
  ASSERT_EQ(Run({VC_BINARY_DIR "/app/resources-loose"}), 0) << Out();
  ASSERT_EQ(Run({kLevels.string()}), 0) << Out();
}

// Each damage breaks one rule of the shipped level file.
TEST_F(LevelCheckTool, DamagedLevelsAreReported) {
  const std::string original = test::ReadFile(kLevels);
  const std::string font = Write("font.xml", [] {
    std::string f = "<resources><resource name=\"font_title\" type=\"FontResource\"><symbols>";
    for (char c = 'A'; c <= 'Z'; ++c)
      if (c != 'J') f += "<symbol scancode=\"" + std::to_string(int(c)) + "\"/>";
    return f + "</symbols></resource></resources>";
  }());
  struct Damage {
    std::string from, to, expected;
  };
  const std::vector<Damage> cases = {
      {"level=\"7\"", "level=\"8\"", "level 8: number used twice"},
      {"level=\"7\"", "level=\"8\"", "level 7: missing"},
      {"level=\"12\"", "level=\"61\"", "level 61: number outside 1 to 60"},
      {"word=\"BEE\"", "word=\"\"", "level 2: no word"},
      {"word=\"BEE\"", "word=\"JAY\"", "level 2: letter U+74 of \"JAY\" is not in the phrase font"},
      {"ballcolors=\"0,1,2,3\" time=\"300\"", "ballcolors=\"0,1,2\" time=\"300\"",
       "level 4: ballcolors needs 4 to 7 colours, has 3"},
      {"ballcolors=\"0,1,2,3\" time=\"300\"", "ballcolors=\"0,1,2,9\" time=\"300\"",
       "level 4: ballcolors \"0,1,2,9\" holds a code outside 0 to 6"},
      {"<link hole1=\"hole51\" hole2=\"hole61\"/>", "",
       "level 6: broken hole61 keeps its link to hole51"},
      {"word=\"SUN\" ballcolors=\"0,1,2,3\" time=\"420\" web_levels=\"5\" "
       "broken_holes=\"hole60,hole61,hole62,hole63,hole64,hole65,hole66,hole67\"",
       "word=\"SUN\" ballcolors=\"0,1,2,3\" time=\"420\" web_levels=\"5\" "
       "broken_holes=\"hole60,hole61,hole62,hole63,hole64,hole65,hole66\"",
       "level 1: hole67 lies beyond web_levels 5 but is not listed broken"},
      {"name=\"hole17\" balltype=\"C\" ballcolor=\"1\"",
       "name=\"hole12\" balltype=\"C\" ballcolor=\"0\"/><hole_def name=\"hole14\" balltype=\"C\" "
       "ballcolor=\"0\"",
       "level 3: fixed colours or black balls form a run:;hole12;hole13;hole14"},
      {"<holes_def ballcolor_default=\"-1\" balltype_default=\"R\"/>", "",
       "level 1: no holes_def: its holes would get no balls"},
      // As in the game, the board of such a level stays empty.
      {"<holes_def ballcolor_default=\"-1\" balltype_default=\"R\"/>", "",
       "level 1: first board has no chain-making swap (64 of 64 seeds)"},
      {"<hole_def name=\"hole26\" balltype=\"B\"", "<hole_def name=\"hole27\" balltype=\"B\"",
       "level 38: black ball in hole27 can never reach the outer ring"},
      {"word=\"HAY\" ballcolors=\"0,1,2,3\"", "word=\"HAY\" ballcolors=\"0,0,0,0\"",
       "level 4: first board cannot be set up without a chain (64 of 64 seeds)"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.expected);
    const size_t at = original.find(d.from);
    ASSERT_NE(at, std::string::npos);
    std::string damaged = original;
    damaged.replace(at, d.from.size(), d.to);
    const std::string file = Write("levels.xml", damaged);
    EXPECT_EQ(Run({"--font", font, file}), 1);
    EXPECT_NE(Out().find(d.expected + "\n"), std::string::npos) << Out();
  }
  EXPECT_EQ(Run({"--font", font, Write("levels.xml", original)}), 0) << Out();
}

}  // namespace
}  // namespace vc
