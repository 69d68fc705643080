/*
 * Checks the board rules on boards written as text: finding and marking chains along rings and
 * spokes, the explosion pass, the fall plan, swaps between neighbours and the hole naming helpers.
 * Board parses text with ParseBoardText, and Web writes an eight-spoke web row by row, ring 1
 * first, so each case reads as a small picture of the web. Every rule takes the parsed Matrix
 * together with b.Web(), which carries the ring and spoke counts and the broken holes and links.
 * Falls move balls outward, and new balls come from the centre as ring 0. A random test with a
 * fixed seed checks that NeedsFall and PlanFall agree.
 */
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/BoardText.h"

namespace vc {
namespace {

// A parse failure is reported with its line and message, but the partly filled board is still
// returned so the caller goes on.
TBoardText Board(const std::string& text) {
  TBoardText b;
  int line = 0;
  std::string error;
  EXPECT_TRUE(ParseBoardText(text, b, line, error)) << line << ": " << error;
  return b;
}

// An 8-spoke web of `rings` rings, empty but for `rows` (ring 1 first).
std::string Web(std::vector<std::string> rows, int rings = 3, const std::string& extra = "") {
  std::string text = "rings " + std::to_string(rings) + "\n";
  for (int r = 0; r < rings; ++r)
    text += (size_t(r) < rows.size() ? rows[r] : ". . . . . . . .") + "\n";
  return text + extra;
}

// ring and spoke name the start hole. Hole names are "hole" followed by the ring digit and the
// spoke digit.
struct ChainCase {
  const char* what;
  std::string board;
  int ring, spoke;
  bool found;
  const char* list;  // what FindChainAt appends
};

// The asserted order is the start hole, then the run on its lower side, then its higher side. In
// "ring wraps" spokes 7, 0 and 1 hold colour 1; starting at 7 this gives hole17, hole10, hole11.
// In "run of four from inside" it gives hole12, hole11, hole10, hole13.
TEST(ChainRule, FindChainAtCases) {
  const std::vector<ChainCase> cases = {
      {"two on a ring and one on a spoke",
       Web({"1 . . . . . . 1", ". . . . . . . .", "1 1 . . . . . ."}), 3, 0, false, ""},
      {"ring wraps", Web({"1 1 . . . . . 1"}), 1, 7, true, ";hole17;hole10;hole11"},
      {"spoke does not wrap",
       Web({"2 . . . . . . .", ". . . . . . . .", ". . . . . . . .", ". . . . . . . .",
            "2 . . . . . . .", "2 . . . . . . ."},
           6),
       6, 0, false, ""},
      {"spoke run from its middle", Web({". . 3 . . . . .", ". . 3 . . . . .", ". . 3 . . . . ."}),
       2, 2, true, ";hole22;hole12;hole32"},
      {"run of four from its end", Web({"4 4 4 4 . . . ."}), 1, 0, true,
       ";hole10;hole11;hole12;hole13"},
      {"run of four from inside", Web({"4 4 4 4 . . . ."}), 1, 2, true,
       ";hole12;hole11;hole10;hole13"},
      {"full ring lists each hole once", Web({"5 5 5 5 5 5 5 5"}), 1, 3, true,
       ";hole13;hole12;hole11;hole10;hole17;hole16;hole15;hole14"},
      {"wildcard joins two of a colour", Web({"0 15 0 . . . . ."}), 1, 0, true,
       ";hole10;hole11;hole12"},
      {"wildcard between two colours", Web({"0 15 1 . . . . ."}), 1, 0, false, ""},
      {"wildcard start takes only wildcards", Web({"15 15 15 . . . . ."}), 1, 1, true,
       ";hole11;hole10;hole12"},
      {"wildcard start does not take a colour", Web({"15 0 0 . . . . ."}), 1, 0, false, ""},
      {"colour 14 breaks a run", Web({"2 14 2 2 . . . ."}), 1, 0, false, ""},
      {"colour 14 never starts one", Web({"14 14 14 . . . . ."}), 1, 1, false, ""},
      {"broken link cuts a ring run", Web({"3 3 3 . . . . ."}, 3, "broken hole11 hole12\n"), 1, 0,
       false, ""},
      {"broken link written either way", Web({"3 3 3 3 3 3 . ."}, 3, "broken hole13 hole12\n"), 1,
       4, true, ";hole14;hole13;hole15"},
      {"black balls follow the walk", Web({"16 16 16 . . . . ."}), 1, 0, true,
       ";hole10;hole11;hole12"},
      {"ring run wins at a crossing",
       Web({"6 6 6 . . . . .", "6 . . . . . . .", "6 . . . . . . ."}), 1, 0, true,
       ";hole10;hole11;hole12"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TBoardText b = Board(c.board);
    // For cases that find nothing the list starts as ";keep", so a false answer must leave it
    // untouched. For a found chain it starts empty, so the expected text is exactly what is
    // appended.
    std::string list = c.found ? "" : ";keep";
    EXPECT_EQ(FindChainAt(b.Matrix, b.Web(), c.ring, c.spoke, list), c.found);
    EXPECT_EQ(list, c.found ? std::string(c.list) : ";keep");
  }
}

// Only rings 1 and 2 of spoke 0 hold colour 1. The snapshot's cell at ring 4 lies past the 3-ring
// web: it reads as no colour and already exploded, so it cannot lengthen the run.
TEST(ChainRule, CellsWithoutHoleNeverJoin) {
  // Spoke 0 on a 3-ring web read as if ring 4 were there: the snapshot has nothing beyond.
  TBoardText b = Board(Web({"1 . . . . . . .", "1 . . . . . . .", ". . . . . . . ."}));
  EXPECT_EQ(b.Matrix.At(4, 0).Color, kColorNone);
  EXPECT_TRUE(b.Matrix.At(4, 0).Exploded);
  std::string list;
  EXPECT_FALSE(FindChainAt(b.Matrix, b.Web(), 1, 0, list));
}

// The explodable-chain decision: only runs an ordinary colour starts count.
TEST(ChainRule, HasAnyChainCases) {
  // In the first board each ring repeats 0 1 2 3 shifted by one per ring, so no three neighbours
  // match on a ring or a spoke. The second makes spoke 0 all colour 0. Runs made only of 15, 16 or
  // 14 count as nothing, while 15 15 2 counts, and 1 1 . 1 has a gap.
  const std::vector<std::pair<std::string, bool>> cases = {
      {Web({"0 1 2 3 0 1 2 3", "1 2 3 0 1 2 3 0", "2 3 0 1 2 3 0 1"}), false},
      {Web({"0 1 2 3 0 1 2 3", "0 2 3 0 1 2 3 0", "0 3 0 1 2 3 0 1"}), true},
      {Web({"15 15 15 . . . . ."}), false},
      {Web({"16 16 16 . . . . ."}), false},
      {Web({"15 15 2 . . . . ."}), true},
      {Web({"14 14 14 . . . . ."}), false},
      {Web({"1 1 . 1 . . . ."}), false},
  };
  for (const auto& [text, expected] : cases) {
    const TBoardText b = Board(text);
    EXPECT_EQ(HasAnyChain(b.Matrix, b.Web()), expected) << text;
  }
}

// Unlike FindChainAt, MarkChainAt replaces the list: ";stale" is gone after the first call.
TEST(ChainRule, MarkChainAtMarksOnceAndKeepsColours) {
  TBoardText b = Board(Web({"2 2 2 . . . . .", ". 2 . . . . . .", ". 2 . . . . . ."}));
  const TWeb web = b.Web();
  std::string list = ";stale";
  // The spoke run through hole11 from ring 2; the ring run through it is then found from hole10.
  ASSERT_TRUE(MarkChainAt(b.Matrix, web, 2, 1, false, list));
  EXPECT_EQ(list, ";hole21;hole11;hole31");
  EXPECT_TRUE(b.Matrix.At(1, 1).Exploded);
  EXPECT_EQ(b.Matrix.At(1, 1).Color, 2);
  // hole11 is already exploded, so it starts no chain and the list is emptied. Yet from hole10 the
  // ring run through hole11 is still found: an exploded ball keeps its colour and still joins a
  // run started elsewhere.
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 1, 1, false, list));
  EXPECT_EQ(list, "");
  ASSERT_TRUE(MarkChainAt(b.Matrix, web, 1, 0, false, list));
  EXPECT_EQ(list, ";hole10;hole11;hole12");
}

// The fourth argument lets a run started by wildcard balls count. Without it, 15 15 15 gives
// false.
TEST(ChainRule, MarkChainAtPassesAndBlackBalls) {
  TBoardText b = Board(Web({"15 15 15 16 . . . .", ". . . . . . . .", "16 . . . . . . ."}));
  const TWeb web = b.Web();
  std::string list;
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 1, 0, false, list));
  EXPECT_TRUE(MarkChainAt(b.Matrix, web, 1, 0, true, list));
  EXPECT_EQ(list, ";hole10;hole11;hole12");
  // A black ball is taken on the outermost ring only, with an empty list.
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 1, 3, false, list));
  EXPECT_FALSE(b.Matrix.At(1, 3).Exploded);
  EXPECT_TRUE(MarkChainAt(b.Matrix, web, 3, 0, false, list));
  EXPECT_EQ(list, "");
  EXPECT_TRUE(b.Matrix.At(3, 0).Exploded);
  // An empty cell, a bonus ball and a place outside the web answer false.
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 2, 0, false, list));
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 4, 0, false, list));
  EXPECT_FALSE(MarkChainAt(b.Matrix, web, 1, 8, false, list));
}

// The asserted marks come from three runs. Ring 1 gives 1 1 1 at spokes 0 to 2. Spoke 3 gives 2 on
// all three rings. The black ball at hole37 sits on the outermost ring. hole14 stays unmarked,
// since ring 1 holds only two 2s in a row. The comment line is skipped by the parser, and each
// hole appears once.
TEST(ChainRule, ExplosionPassOverBoardText) {
  const TBoardText b = Board(Web({"1 1 1 2 2 . . .", "3 . . 2 . . . .", "3 . . 2 . . . 16"}, 3,
                                 "# a comment\nbroken hole10 hole20\n"));
  const std::vector<std::string> marked = ExplosionPass(b.Matrix, b.Web());
  EXPECT_EQ(marked, (std::vector<std::string>{"hole10", "hole11", "hole12", "hole13", "hole23",
                                              "hole33", "hole37"}));
}

// Each case names the line the parser blames. With 1 ring, 7 is over the 6 rings ClampWebLevels
// allows and 2 is under the 3 spokes. A row has 3 cells where 8 are needed, a row holds 9, and a
// link joins holes that are not neighbours. A link comes before any row, and a spokes line follows
// the rows. When a row is missing, the line after the last one is blamed.
TEST(BoardText, MalformedInputNamesTheLine) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"rings 7\n", 1},
      {"spokes 2\n", 1},
      {"rings 1\n1 2 3\n", 2},
      {"rings 1\n1 2 3 4 5 6 7 9\n", 2},
      {"rings 1\n1 . . . . . . .\nbroken hole10 hole12\n", 3},
      {"rings 1\nbroken hole10 hole11\n", 2},
      {"rings 2\n1 . . . . . . .\n", 3},
      {"rings 1\n1 . . . . . . .\nspokes 8\n", 3},
  };
  for (const auto& [text, line] : cases) {
    TBoardText b;
    int errorLine = -1;
    std::string error;
    EXPECT_FALSE(ParseBoardText(text, b, errorLine, error)) << text;
    EXPECT_EQ(errorLine, line) << text;
    EXPECT_FALSE(error.empty());
  }
}

// Empty places on rings 1 or 2 with nothing broken need a fall, since balls move outward and ring
// 1 is refilled from the centre. A broken link or a broken hole ('x') between the centre and an
// empty place blocks every supply. Only the last case, with a ball at ring 2 outside the broken
// hole10 and ring 3 empty, still needs one.
TEST(Fall, NeedsFallCases) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {Web({"1 2 3 4 1 2 3 4", "2 3 4 1 2 3 4 1", "3 4 1 2 3 4 1 2"}), false},
      {Web({". 2 3 4 1 2 3 4", "2 3 4 1 2 3 4 1", "3 4 1 2 3 4 1 2"}), true},
      {Web({"1 2 3 4 1 2 3 4", ". 3 4 1 2 3 4 1", "3 4 1 2 3 4 1 2"}), true},
      // Empty beyond a broken link with balls inward: nothing can reach it.
      {Web({"1 2 3 4 1 2 3 4", "2 3 4 1 2 3 4 1", ". 4 1 2 3 4 1 2"}, 3, "broken hole20 hole30\n"),
       false},
      // A broken hole is a barrier too, and holds no ball.
      {Web({"1 2 3 4 1 2 3 4", "x 3 4 1 2 3 4 1", ". 4 1 2 3 4 1 2"}), false},
      {Web({"x 2 3 4 1 2 3 4", "2 3 4 1 2 3 4 1", "3 4 1 2 3 4 1 2"}), false},
      {Web({"x 2 3 4 1 2 3 4", ". 3 4 1 2 3 4 1", "3 4 1 2 3 4 1 2"}), false},
      {Web({"x 2 3 4 1 2 3 4", "1 3 4 1 2 3 4 1", ". 4 1 2 3 4 1 2"}), true},
  };
  for (const auto& [text, expected] : cases) {
    const TBoardText b = Board(text);
    EXPECT_EQ(NeedsFall(b.Matrix, b.Web()), expected) << text;
  }
}

// The web has 4 rings and 3 spokes, and FromRing 0 stands for a new ball from the centre. Spoke 0
// holds balls at rings 1 and 3 (four steps). Spoke 1 holds a ball at ring 2 and at ring 4, with
// ring 3 cut off by the broken link (one step). Spoke 2 holds balls at rings 3 and 4 (two steps).
// That makes 7 in all.
TEST(Fall, PlanCompactsOutwardAndRefillsFromTheCentre) {
  const TBoardText b =
      Board("rings 4\nspokes 3\n1 . .\n. 2 .\n3 . 4\n. 5 5\nbroken hole21 hole31\n");
  const std::vector<TFallStep> plan = PlanFall(b.Matrix, b.Web());
  auto has = [&](int spoke, int from, int to) {
    for (const TFallStep& s : plan)
      if (s.Spoke == spoke && s.FromRing == from && s.ToRing == to) return true;
    return false;
  };
  // Spoke 0: balls at rings 1 and 3 go to 4 and 3; rings 2 and 1 are refilled.
  EXPECT_TRUE(has(0, 3, 4));
  EXPECT_TRUE(has(0, 1, 3));
  EXPECT_TRUE(has(0, 0, 2));
  EXPECT_TRUE(has(0, 0, 1));
  // Spoke 1: ring 3 lies beyond the broken link and stays empty; ring 1 is refilled.
  EXPECT_TRUE(has(1, 0, 1));
  // Spoke 2: ring 4 full, rings 1-3 take one fall and two new balls.
  EXPECT_FALSE(has(1, 0, 3));
  // On spoke 2, rings 3 and 4 already hold balls, so only rings 2 and 1 are refilled from the
  // centre.
  EXPECT_TRUE(has(2, 0, 2));
  EXPECT_TRUE(has(2, 0, 1));
  EXPECT_EQ(plan.size(), 4u + 1u + 2u);
}

// The quick test and the full plan must agree on every board.
TEST(Fall, NeedsFallAgreesWithThePlanOnRandomBoards) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    TBoardText b;
    b.Rings = 1 + int(rng() % 6);
    b.Spokes = 3 + int(rng() % 7);
    TWeb plain;
    plain.Levels = b.Rings;
    plain.Angles = b.Spokes;
    // The matrix is built from a web of the same size with nothing broken. The broken holes and
    // links gathered in b reach the rules only through b.Web() below.
    b.Matrix = MakeMatrix(plain, {});
    for (int r = 1; r <= b.Rings; ++r) {
      for (int a = 0; a < b.Spokes; ++a) {
        // Of each 20 rolls, 0 to 2 leave the cell empty and the rest give colour roll % 7. Roll 19
        // also makes the hole broken and empty. Cells beyond ring 1 get a broken link to the cell
        // inward on their spoke one time in 8.
        const unsigned roll = rng() % 20;
        TMatrixCell& cell = b.Matrix.At(r, a);
        cell.Color = roll < 3 ? kColorNone : int(roll % 7);
        if (roll == 19) b.BrokenHoles.push_back(cell.HoleName), cell.Color = kColorNone;
        if (r > 1 && rng() % 8 == 0) b.BrokenLinks.emplace_back(cell.HoleName, HoleName(r - 1, a));
      }
    }
    const TWeb web = b.Web();
    const std::vector<TFallStep> plan = PlanFall(b.Matrix, web);
    ASSERT_EQ(NeedsFall(b.Matrix, web), !plan.empty()) << "round " << round;
    // After the plan no fall is needed any more.
    TMatrix after = b.Matrix;
    // Every target first gets a ball (colour 0). A source is then emptied only if no step of its
    // spoke refills it. On spoke 0 of the plan test, ring 1 is the source of 1 to 3 and the target
    // of 0 to 1, so it must stay filled. Clearing sources first would break that.
    for (const TFallStep& s : plan) after.At(s.ToRing, s.Spoke).Color = 0;
    for (const TFallStep& s : plan)
      if (s.FromRing != 0) {
        bool refilled = false;
        for (const TFallStep& t : plan) refilled |= t.Spoke == s.Spoke && t.ToRing == s.FromRing;
        if (!refilled) after.At(s.FromRing, s.Spoke).Color = kColorNone;
      }
    ASSERT_FALSE(NeedsFall(after, web)) << "round " << round;
  }
}

TEST(Swap, OnlyAlongLinksAndOnlyWhenItMakesAChain) {
  const TBoardText b = Board(
      Web({"1 1 2 1 . . . .", ". . 1 . . . . .", ". . . . . . . ."}, 3, "broken hole12 hole13\n"));
  const TWeb web = b.Web();
  EXPECT_TRUE(SwapMakesChain(b.Matrix, web, 1, 2, 2, 2));   // 1 comes up between 1 1 and 1
  EXPECT_FALSE(SwapMakesChain(b.Matrix, web, 1, 2, 1, 3));  // across the broken link
  EXPECT_FALSE(SwapMakesChain(b.Matrix, web, 1, 2, 3, 2));  // not neighbours
  EXPECT_FALSE(SwapMakesChain(b.Matrix, web, 1, 0, 1, 1));  // same colours, nothing changes
  // Spoke 7 and spoke 0 are neighbours because a ring wraps. hole10 and hole21 lie on different
  // rings and spokes, so they are not neighbours.
  EXPECT_TRUE(AreNeighbours(web, 1, 7, 1, 0));
  EXPECT_FALSE(AreNeighbours(web, 1, 0, 2, 1));
}

TEST(Geometry, NamesAndClamps) {
  // ParseHoleName needs a ring digit and a spoke digit after "hole". SplitHoleList drops empty
  // pieces. Spokes clamp to 3..9 and rings to 0..6.
  EXPECT_EQ(HoleName(5, 7), "hole57");
  int r = 0, a = 0;
  EXPECT_TRUE(ParseHoleName("hole10", r, a));
  EXPECT_EQ(r * 10 + a, 10);
  EXPECT_FALSE(ParseHoleName("hole1", r, a));
  EXPECT_FALSE(ParseHoleName("holeab", r, a));
  EXPECT_EQ(SplitHoleList(";hole10;;hole11;"), (std::vector<std::string>{"hole10", "hole11"}));
  EXPECT_EQ(ClampWebAngles(12), 9);
  EXPECT_EQ(ClampWebAngles(1), 3);
  EXPECT_EQ(ClampWebLevels(9), 6);
  EXPECT_EQ(ClampWebLevels(-2), 0);
}

}  // namespace
}  // namespace vc
