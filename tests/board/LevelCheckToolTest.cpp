#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ToolRun.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const std::string kTool = VC_BINARY_DIR "/tools/levelcheck";
const fs::path kLevels = fs::path(VC_SOURCE_DIR) / "data/res/data/ini/levels.xml";
const fs::path kLanguage = fs::path(VC_SOURCE_DIR) / "data/res/data/ini/default.lng";
const fs::path kLoose = VC_BINARY_DIR "/app/resources-loose";

// A level file whose elements are found by their place in a level, not by their text: the
// index-th start tag of `element` within level N's element ("level" 0 is the level's own tag).
class TLevelFile {
 public:
  explicit TLevelFile(std::string text) : Text(std::move(text)) {}

  std::string Get(int level, const std::string& element, int index, const std::string& name) {
    std::string tag;
    Edit(level, element, index, [&](std::string& t) { tag = t; });
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    EXPECT_NE(at, std::string::npos) << name << " in " << tag;
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
  }
  // Replaces the attribute's value, or adds the attribute.
  void Set(int level, const std::string& element, int index, const std::string& name,
           const std::string& value) {
    Edit(level, element, index, [&](std::string& tag) {
      const std::string key = " " + name + "=\"";
      const size_t at = tag.find(key);
      if (at == std::string::npos) {
        tag.insert(tag.size() - (tag.ends_with("/>") ? 2 : 1), key + value + "\"");
        return;
      }
      const size_t from = at + key.size();
      tag.replace(from, tag.find('"', from) - from, value);
    });
  }
  // The child goes first into the element; a self-closing element is opened for it.
  void AddChild(int level, const std::string& element, int index, const std::string& child) {
    Edit(level, element, index, [&](std::string& tag) {
      if (tag.ends_with("/>"))
        tag = tag.substr(0, tag.size() - 2) + ">" + child + "</" + element + ">";
      else
        tag += child;
    });
  }
  // The start tag as text; an empty one removes a self-closing element.
  void Edit(int level, const std::string& element, int index,
            const std::function<void(std::string&)>& edit) {
    const auto [begin, end] = Element(level);
    size_t at = begin;
    for (int found = -1; at < end; ++at) {
      at = Text.find("<" + element, at);
      if (at == std::string::npos || at >= end) break;
      const char next = Text[at + 1 + element.size()];
      if ((next == ' ' || next == '/' || next == '>') && ++found == index) break;
    }
    if (at == std::string::npos || at >= end) {
      ADD_FAILURE() << "level " << level << " has no " << element << " " << index;
      return;
    }
    const size_t close = Text.find('>', at) + 1;
    std::string tag = Text.substr(at, close - at);
    edit(tag);
    Text.replace(at, close - at, tag);
  }

  std::string Text;

 private:
  // The span of level N's element.
  std::pair<size_t, size_t> Element(int level) const {
    const std::string number = " level=\"" + std::to_string(level) + "\"";
    for (size_t at = Text.find("<level "); at != std::string::npos;
         at = Text.find("<level ", at + 1)) {
      const size_t close = Text.find('>', at);
      if (Text.substr(at, close - at).find(number) != std::string::npos)
        return {at, Text.find("</level>", at)};
    }
    ADD_FAILURE() << "no level " << level;
    return {0, 0};
  }
};

// A damage to a level file, answering the line levelcheck must tell of it.
using TDamage = std::function<std::string(TLevelFile&)>;

// Replaces the first `from` by `to`.
std::function<void(std::string&)> Replaced(const std::string& from, const std::string& to) {
  return [from, to](std::string& text) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
}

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
  // The built loose resources, their descriptions, screens and texts copied and every other file
  // linked, with `file` (relative to the copy's "data" folder) edited, or removed when `edit` is
  // empty.
  std::string BuiltCopy(const std::string& file, const std::function<void(std::string&)>& edit) {
    const fs::path root = dir_ / "resources";
    fs::remove_all(root);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kLoose)) {
      const fs::path relative = fs::relative(entry.path(), kLoose);
      if (entry.is_directory())
        fs::create_directories(root / relative);
      else if (relative.string().starts_with("data/ini/") ||
               relative.string().starts_with("data/screens/"))
        fs::copy_file(entry.path(), root / relative);
      else
        fs::create_symlink(entry.path(), root / relative);
    }
    const fs::path changed = root / "data" / file;
    if (!edit) {
      fs::remove(changed);
    } else {
      std::string text = test::ReadFile(changed);
      edit(text);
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
  ASSERT_EQ(Run({kLoose.string()}), 0) << Out();
  ASSERT_EQ(Run({kLevels.string()}), 0) << Out();
  ASSERT_EQ(Run({BuiltCopy("ini/levels.xml", [](std::string&) {})}), 0) << Out();
}

// The game plays the language file's word on the game screen's letter row, and loads a level's
// pictures from the data: each fault of a copy of the built data is told for the level it
// spoils. The row holds 26 tiles of 24 pixels.
TEST_F(LevelCheckTool, BuiltDataFaultsAreReported) {
  const std::string fits = "CONSTELLATIONCONSTELLATION";
  const std::string wide = fits + "S";
  TLevelFile built(test::ReadFile(kLoose / "data/ini/levels.xml"));
  // The first picture level 1 loads, as the game names it and as a path of the copy.
  const std::string picture = built.Get(1, "resource", 0, "file");
  std::string path = picture.substr(picture.find('\\') + 1);
  std::replace(path.begin(), path.end(), '\\', '/');
  const auto check = [&](const std::string& copy, const std::string& expected, int exit) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(Run({copy}), exit);
    EXPECT_NE(Out().find(expected + "\n"), std::string::npos) << Out();
  };
  const std::vector<TDamage> damages = {
      [](TLevelFile& f) {
        const std::string word = f.Get(5, "level", 0, "word");
        f.Set(5, "level", 0, "word", "MOTH");
        return "level 5: word \"MOTH\" of levels.xml is not \"" + word +
               "\", the language file's that the game plays";
      },
      [](TLevelFile& f) {
        f.Edit(4, "level", 0, Replaced(" time=", " tiem="));
        return std::string(
            "level 4: attribute \"tiem\" of level \"level4\" is not read by the game");
      },
      [](TLevelFile& f) {
        f.Edit(3, "hole_def", 0, Replaced(" ballcolor=", " ballcolour="));
        return "level 3: attribute \"ballcolour\" of hole_def \"" +
               f.Get(3, "hole_def", 0, "name") + "\" is not read by the game";
      },
      // The level's resources are read as the engine reads their declarations when the level
      // starts.
      [](TLevelFile& f) {
        f.Edit(1, "resource", 0, Replaced(" format=", " fromat="));
        return "level 1: attribute \"fromat\" of resource \"" + f.Get(1, "resource", 0, "name") +
               "\" is not read by the game";
      },
  };
  for (const TDamage& damage : damages) {
    std::string expected;
    const std::string copy = BuiltCopy("ini/levels.xml", [&](std::string& text) {
      TLevelFile levels(text);
      expected = damage(levels);
      text = levels.Text;
    });
    check(copy, expected, 1);
  }

  struct Fault {
    std::string file;
    std::function<void(std::string&)> edit;  // none: the file is removed
    std::string expected;
    int exit = 1;
  };
  const std::vector<Fault> cases = {
      // Each file a level's resources name must be in the data: the game shows nothing for a
      // picture it cannot open.
      {path,
       {},
       "level 1: file \"" + picture + "\" of resource \"" + built.Get(1, "resource", 0, "name") +
           "\" is not in the data"},
      // A jpng names its mask, here present, and takes its colours from the .jpg beside it.
      {"ini/levels.xml",
       [](std::string& text) {
         TLevelFile levels(text);
         levels.Set(1, "resource", 0, "format", "jpng");
         text = levels.Text;
       },
       "level 1: file \"" + picture.substr(0, picture.size() - 4) + ".jpg\" of resource \"" +
           built.Get(1, "resource", 0, "name") + "\" is not in the data"},
      {"ini/default.lng", Replaced(">OWL<", ">" + wide + "<"),
       "level 5: word \"" + wide + "\" is wider than the letter row (648 of 636 pixels)"},
      // The row's room and a tile's width are the game screen's.
      {"screens/game.xml",
       Replaced("anchor_top=\"25\" width=\"636\"", "anchor_top=\"25\" width=\"300\""),
       "level 60: word \"CONSTELLATION\" is wider than the letter row (312 of 300 pixels)"},
      {"screens/game.xml",
       Replaced("resourcename=&quot;img_uncover_letter&quot; width=&quot;24&quot;",
                "resourcename=&quot;img_uncover_letter&quot; width=&quot;520&quot;"),
       "level 60: word \"CONSTELLATION\" is wider than the letter row (808 of 636 pixels)"},
      {"ini/default.lng",
       {},
       "levelcheck: " + (dir_ / "resources/data/ini/default.lng").string() +
           ":0: the language file, which holds the level words, cannot be read",
       2},
  };
  for (const Fault& f : cases) check(BuiltCopy(f.file, f.edit), f.expected, f.exit);
  EXPECT_EQ(Run({BuiltCopy("ini/default.lng", Replaced(">OWL<", ">" + fits + "<"))}), 1);
  EXPECT_EQ(Out().find("wider"), std::string::npos) << Out();
}

// Each damage breaks one rule of the shipped level file, or of the language file beside it.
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
  const std::string language = test::ReadFile(kLanguage);
  // The levels and, beside them as in the data, the language file.
  const auto check = [&](const std::string& levels, const std::string& texts,
                         const std::string& expected) {
    SCOPED_TRACE(expected);
    Write("default.lng", texts);
    EXPECT_EQ(Run({"--font", font, Write("levels.xml", levels)}), 1);
    EXPECT_NE(Out().find(expected + "\n"), std::string::npos) << Out();
  };

  // The game plays the language file's word.
  struct Text {
    std::string from, to, expected;
  };
  const std::vector<Text> texts = {
      {">BEE<", "><", "level 2: no word"},
      {"\"level2\"", "\"levelII\"", "level 2: no word"},
      {"\"level2\"", "\"levelII\"", "level 2: no text \"level2\" in default.lng"},
      {">BEE<", ">JAY<", "level 2: letter U+74 of \"JAY\" is not in the phrase font"},
      {">BEE<", ">AXE<", "level 2: letter U+88 of \"AXE\" is not in the phrase font"},
  };
  for (const Text& t : texts) {
    std::string damaged = language;
    Replaced(t.from, t.to)(damaged);
    check(original, damaged, t.expected);
  }

  const auto extras = [](int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += " x" + std::to_string(i) + "=\"1\"";
    return out;
  };
  const std::vector<TDamage> damages = {
      [](TLevelFile& f) {
        f.Set(7, "level", 0, "level", "8");
        return std::string("level 8: number used twice");
      },
      [](TLevelFile& f) {
        f.Set(7, "level", 0, "level", "8");
        return std::string("level 7: missing");
      },
      [](TLevelFile& f) {
        f.Set(12, "level", 0, "level", "61");
        return std::string("level 61: number outside 1 to 60");
      },
      [](TLevelFile& f) {
        const std::string word = f.Get(2, "level", 0, "word");
        f.Set(2, "level", 0, "word", "");
        return "level 2: word \"\" of levels.xml is not \"" + word +
               "\", the language file's that the game plays";
      },
      [](TLevelFile& f) {
        f.Set(4, "level", 0, "ballcolors", "0,1,2");
        return std::string("level 4: ballcolors needs 4 to 7 colours, has 3");
      },
      [](TLevelFile& f) {
        f.Set(4, "level", 0, "ballcolors", "0,1,2,9");
        return std::string("level 4: ballcolors \"0,1,2,9\" holds a code outside 0 to 6");
      },
      [](TLevelFile& f) {
        f.Set(4, "level", 0, "ballcolors", "0,0,0,0");
        return std::string(
            "level 4: first board cannot be set up without a chain (64 of 64 seeds)");
      },
      // The rings the game plays: web_levels is clamped to them as it loads.
      [](TLevelFile& f) {
        f.Set(2, "level", 0, "web_levels", "8");
        return std::string(
            "level 2: web_levels \"8\" is not a number of rings 1 to 6 (the game "
            "plays 6)");
      },
      [](TLevelFile& f) {
        f.Set(2, "level", 0, "web_levels", "0");
        return std::string(
            "level 2: web_levels \"0\" is not a number of rings 1 to 6 (the game "
            "plays 0)");
      },
      // The outer ring of a level of 5 rings is listed broken; each broken hole keeps no link.
      [](TLevelFile& f) {
        const std::string broken = f.Get(1, "level", 0, "broken_holes");
        const size_t last = broken.rfind(',');
        f.Set(1, "level", 0, "broken_holes", broken.substr(0, last));
        return "level 1: " + broken.substr(last + 1) + " lies beyond web_levels " +
               f.Get(1, "level", 0, "web_levels") + " but is not listed broken";
      },
      [](TLevelFile& f) {
        const std::string hole1 = f.Get(6, "link", 0, "hole1"),
                          hole2 = f.Get(6, "link", 0, "hole2");
        f.Edit(6, "link", 0, [](std::string& tag) { tag.clear(); });
        return "level 6: broken " + hole2 + " keeps its link to " + hole1;
      },
      // The game finds a broken hole by its name in the list: a name of no hole breaks nothing.
      [](TLevelFile& f) {
        f.Set(6, "level", 0, "broken_holes", f.Get(6, "level", 0, "broken_holes") + ",hole68");
        return std::string(
            "level 6: broken_holes entry \"hole68\" names no hole of the web (rings "
            "1 to 6, spokes 0 to 7)");
      },
      [](TLevelFile& f) {
        f.Set(6, "level", 0, "broken_holes", f.Get(6, "level", 0, "broken_holes") + ",hole6O");
        return std::string(
            "level 6: broken_holes entry \"hole6O\" names no hole of the web (rings "
            "1 to 6, spokes 0 to 7)");
      },
      // A fixed ball the game never deals: in a hole the level's web lacks, or a broken one.
      [](TLevelFile& f) {
        f.Set(3, "hole_def", 0, "name", "hole95");
        return "level 3: hole_def \"hole95\" names no hole of the web (rings 1 to " +
               f.Get(3, "level", 0, "web_levels") + ", spokes 0 to 7)";
      },
      [](TLevelFile& f) {
        const std::string hole = f.Get(6, "level", 0, "broken_holes").substr(0, 6);
        f.AddChild(6, "holes_def", 0,
                   "<hole_def name=\"" + hole + "\" balltype=\"C\" ballcolor=\"0\"/>");
        return "level 6: hole_def \"" + hole + "\" names a broken hole";
      },
      // A fixed ball takes one of the level's colours by its index; others deal a random one.
      [](TLevelFile& f) {
        const std::string colors = f.Get(3, "level", 0, "ballcolors");
        const auto count = std::count(colors.begin(), colors.end(), ',') + 1;
        f.Set(3, "hole_def", 0, "ballcolor", "7");
        return "level 3: ballcolor \"7\" of hole_def \"" + f.Get(3, "hole_def", 0, "name") +
               "\" is past the level's " + std::to_string(count) + " colours (0 to " +
               std::to_string(count - 1) +
               ", or -1 for a random one): the hole gets a random colour";
      },
      [](TLevelFile& f) {
        f.Set(3, "hole_def", 0, "ballcolor", "l");
        return "level 3: ballcolor \"l\" of hole_def \"" + f.Get(3, "hole_def", 0, "name") +
               "\" is no number: the hole gets a random ball";
      },
      [](TLevelFile& f) {
        f.Set(3, "holes_def", 0, "balltype_default", "C");
        f.Set(3, "holes_def", 0, "ballcolor_default", "4");
        return std::string(
            "level 3: ballcolor \"4\" of holes_def is past the level's 4 colours "
            "(0 to 3, or -1 for a random one): the hole gets a random colour");
      },
      // Level 3's first fixed ball (on spoke 1 to 6) with two more of its colour beside it on its
      // ring.
      [](TLevelFile& f) {
        const std::string hole = f.Get(3, "hole_def", 0, "name");
        const std::string color = f.Get(3, "hole_def", 0, "ballcolor");
        const std::string ring = "hole" + hole.substr(4, 1);
        const int spoke = hole[5] - '0';
        const std::string left = ring + std::to_string(spoke - 1);
        const std::string right = ring + std::to_string(spoke + 1);
        f.Set(3, "hole_def", 1, "name", left);
        f.Set(3, "hole_def", 1, "balltype", "C");
        f.Set(3, "hole_def", 1, "ballcolor", color);
        f.AddChild(3, "holes_def", 0,
                   "<hole_def name=\"" + right + "\" balltype=\"C\" ballcolor=\"" + color + "\"/>");
        return "level 3: fixed colours or black balls form a run:;" + left + ";" + hole + ";" +
               right;
      },
      [](TLevelFile& f) {
        f.Edit(1, "holes_def", 0, [](std::string& tag) { tag.clear(); });
        return std::string("level 1: no holes_def: its holes would get no balls");
      },
      // As in the game, the board of such a level stays empty.
      [](TLevelFile& f) {
        f.Edit(1, "holes_def", 0, [](std::string& tag) { tag.clear(); });
        return std::string("level 1: first board has no chain-making swap (64 of 64 seeds)");
      },
      // Level 6 breaks holes of its outer ring: a black ball on the spoke of one never leaves.
      [](TLevelFile& f) {
        const std::string broken = f.Get(6, "level", 0, "broken_holes").substr(0, 6);
        const std::string hole = "hole1" + broken.substr(5);
        f.AddChild(6, "holes_def", 0, "<hole_def name=\"" + hole + "\" balltype=\"B\"/>");
        return "level 6: black ball in " + hole + " can never reach the outer ring";
      },
      // A misspelt attribute changes nothing in the game: the level would run without a clock.
      [](TLevelFile& f) {
        f.Edit(4, "level", 0, Replaced(" time=", " tiem="));
        return std::string(
            "level 4: attribute \"tiem\" of level \"level4\" is not read by the game");
      },
      [](TLevelFile& f) {
        f.Edit(3, "hole_def", 0, Replaced(" ballcolor=", " ballcolour="));
        return "level 3: attribute \"ballcolour\" of hole_def \"" +
               f.Get(3, "hole_def", 0, "name") + "\" is not read by the game";
      },
      [](TLevelFile& f) {
        Replaced("<levels>", "<levels version=\"2\">")(f.Text);
        return std::string("levels: attribute \"version\" of levels is not read by the game");
      },
      // Reads are marked on the first 32 attributes of an element only: level 4 has 7 of its own,
      // "web_levels" and "broken_holes" its last two; with 26 more before them, the 33rd is
      // "broken_holes".
      [&extras](TLevelFile& f) {
        f.Edit(4, "level", 0,
               [&](std::string& tag) { tag.insert(tag.find(" web_levels="), extras(26)); });
        return std::string(
            "level 4: level \"level4\" has more attributes than are checked: "
            "\"broken_holes\" and those after it are not");
      },
  };
  for (const TDamage& damage : damages) {
    TLevelFile f(original);
    const std::string expected = damage(f);
    check(f.Text, language, expected);
  }
  Write("default.lng", language);
  EXPECT_EQ(Run({"--font", font, Write("levels.xml", original)}), 0) << Out();
}

}  // namespace
}  // namespace vc
