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
const fs::path kLanguage = fs::path(VC_SOURCE_DIR) / "data/res/data/ini/default.lng";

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
  // The built resources' descriptions, screens and texts, loose, with `file` (relative to the
  // copy's "data" folder) changed from `from` to `to`, or removed when `from` is empty.
  std::string BuiltCopy(const std::string& file, const std::string& from, const std::string& to) {
    const fs::path root = dir_ / "resources";
    fs::remove_all(root);
    for (const char* folder : {"data/ini", "data/screens"}) {
      fs::create_directories(root / folder);
      fs::copy(fs::path(VC_BINARY_DIR "/app/resources-loose") / folder, root / folder,
               fs::copy_options::recursive);
    }
    const fs::path changed = root / "data" / file;
    if (from.empty()) {
      fs::remove(changed);
    } else {
      std::string text = test::ReadFile(changed);
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
      std::ofstream(changed, std::ios::binary) << text;
    }
    return root.string();
  }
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
  ASSERT_EQ(Run({BuiltCopy("ini/levels.xml", "word=\"OWL\"", "word=\"OWL\"")}), 0) << Out();
}

// The game plays the language file's word on the game screen's letter row: each fault of a copy
// of the built data is told for the level it spoils. The row holds 26 tiles of 24 pixels.
TEST_F(LevelCheckTool, BuiltDataFaultsAreReported) {
  const std::string fits = "CONSTELLATIONCONSTELLATION";
  const std::string wide = fits + "S";
  struct Fault {
    std::string file, from, to, expected;
    int exit = 1;
  };
  const std::vector<Fault> cases = {
      {"ini/levels.xml", "word=\"OWL\"", "word=\"MOTH\"",
       "level 5: word \"MOTH\" of levels.xml is not \"OWL\", the language file's that the game "
       "plays"},
      {"ini/levels.xml", "time=\"300\"", "tiem=\"300\"",
       "level 4: attribute \"tiem\" of level \"level4\" is not read by the game"},
      {"ini/levels.xml", "ballcolor=\"0\"", "ballcolour=\"0\"",
       "level 3: attribute \"ballcolour\" of hole_def \"hole13\" is not read by the game"},
      // The level's resources are read as the engine loads them when the level starts.
      {"ini/levels.xml", "format=\"", "fromat=\"",
       "level 1: attribute \"fromat\" of resource \"img_level_background\" is not read by the "
       "game"},
      {"ini/default.lng", ">OWL<", ">" + wide + "<",
       "level 5: word \"" + wide + "\" is wider than the letter row (648 of 636 pixels)"},
      // The row's room and a tile's width are the game screen's.
      {"screens/game.xml", "anchor_top=\"25\" width=\"636\"", "anchor_top=\"25\" width=\"300\"",
       "level 60: word \"CONSTELLATION\" is wider than the letter row (312 of 300 pixels)"},
      {"screens/game.xml", "resourcename=&quot;img_uncover_letter&quot; width=&quot;24&quot;",
       "resourcename=&quot;img_uncover_letter&quot; width=&quot;520&quot;",
       "level 60: word \"CONSTELLATION\" is wider than the letter row (808 of 636 pixels)"},
      {"ini/default.lng", "", "",
       "levelcheck: " + (dir_ / "resources/data/ini/default.lng").string() +
           ":0: the language file, which holds the level words, cannot be read",
       2},
  };
  for (const Fault& f : cases) {
    SCOPED_TRACE(f.expected);
    EXPECT_EQ(Run({BuiltCopy(f.file, f.from, f.to)}), f.exit);
    EXPECT_NE(Out().find(f.expected + "\n"), std::string::npos) << Out();
  }
  EXPECT_EQ(Run({BuiltCopy("ini/default.lng", ">OWL<", ">" + fits + "<")}), 1);
  EXPECT_EQ(Out().find("wider"), std::string::npos) << Out();
}

// Each damage breaks one rule of the shipped level file.
TEST_F(LevelCheckTool, DamagedLevelsAreReported) {
  const std::string original = test::ReadFile(kLevels);
  const std::string font = Write("font.xml", [] {
    std::string f =
        "<resources><content><resource name=\"font_title\" type=\"FontResource\"><symbols>";
    for (char c = 'A'; c <= 'Z'; ++c)
      if (c != 'J' && c != 'X')
        f += "<symbol scancode=\"" + std::to_string(int(c)) +
             "\" left=\"0\" top=\"0\" width=\"20\" height=\"24\"/>";
    // The engine drops a glyph without its place in the picture.
    f += "<symbol scancode=\"" + std::to_string(int('X')) + "\" width=\"20\" height=\"24\"/>";
    return f + "</symbols></resource></content></resources>";
  }());
  // Beside the level file, as in the data.
  const std::string language = test::ReadFile(kLanguage);
  struct Damage {
    std::string from, to, expected;
    bool inLanguage = false;
  };
  const auto extras = [](int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += " x" + std::to_string(i) + "=\"1\"";
    return out;
  };
  const std::vector<Damage> cases = {
      {"level=\"7\"", "level=\"8\"", "level 8: number used twice"},
      {"level=\"7\"", "level=\"8\"", "level 7: missing"},
      {"level=\"12\"", "level=\"61\"", "level 61: number outside 1 to 60"},
      // The game plays the language file's word.
      {">BEE<", "><", "level 2: no word", true},
      {"\"level2\"", "\"levelII\"", "level 2: no word", true},
      {"\"level2\"", "\"levelII\"", "level 2: no text \"level2\" in default.lng", true},
      {">BEE<", ">JAY<", "level 2: letter U+74 of \"JAY\" is not in the phrase font", true},
      {">BEE<", ">AXE<", "level 2: letter U+88 of \"AXE\" is not in the phrase font", true},
      {"word=\"BEE\"", "word=\"\"",
       "level 2: word \"\" of levels.xml is not \"BEE\", the language file's that the game plays"},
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
      // A misspelt attribute changes nothing in the game: the level would run without a clock.
      {"time=\"300\"", "tiem=\"300\"",
       "level 4: attribute \"tiem\" of level \"level4\" is not read by the game"},
      {"<hole_def name=\"hole13\" balltype=\"C\" ballcolor=\"0\"/>",
       "<hole_def name=\"hole13\" balltype=\"C\" ballcolour=\"0\"/>",
       "level 3: attribute \"ballcolour\" of hole_def \"hole13\" is not read by the game"},
      {"<levels>", "<levels version=\"2\">",
       "levels: attribute \"version\" of levels is not read by the game"},
      // Reads are marked on the first 32 attributes of an element only: level 4 has 7 of its own,
      // the 33rd is its last, "broken_holes".
      {"time=\"300\"", "time=\"300\"" + extras(26),
       "level 4: level \"level4\" has more attributes than are checked: \"broken_holes\" and those "
       "after it are not"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.expected);
    std::string damaged = d.inLanguage ? language : original;
    const size_t at = damaged.find(d.from);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, d.from.size(), d.to);
    Write("default.lng", d.inLanguage ? damaged : language);
    const std::string file = Write("levels.xml", d.inLanguage ? original : damaged);
    EXPECT_EQ(Run({"--font", font, file}), 1);
    EXPECT_NE(Out().find(d.expected + "\n"), std::string::npos) << Out();
  }
  Write("default.lng", language);
  EXPECT_EQ(Run({"--font", font, Write("levels.xml", original)}), 0) << Out();
}

}  // namespace
}  // namespace vc
