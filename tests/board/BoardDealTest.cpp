/*
 * Tests the dealing of a level's first board and the level checker's verdicts on boards. Rules
 * turns a web into deal rules that list every hole ring by ring, so that in a three-ring web the
 * balls at indexes 0 to 3 are hole10 to hole13. Its colours are shuffled with the fixed seed 7.
 * Deal runs DealFirstBoard with a generator seeded by its argument, so the same seed reproduces
 * the same board.
 */
#include "board/BoardDeal.h"
#include "board/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/RandomGenerator.h"

namespace vc {
namespace {

// The holes of the web in ring order, random unless `defined` gives a hole its definition.
TDealRules Rules(const TWeb& web, const std::string& colors,
                 const std::vector<std::pair<std::string, TDealHole>>& defined = {}) {
  // The black type is 0 and the letter type is 1. A defined hole replaces the plain entry but
  // keeps its ring and spoke. Empty is a matrix of the web with no balls.
  TDealRules rules;
  rules.Web = &web;
  TRandomGenerator shuffle(7);
  rules.Colors = ShuffleLevelColors(colors, std::ref(shuffle));
  rules.BlackType = 0;
  rules.LetterType = 1;
  for (int r = 1; r <= web.Levels; ++r)
    for (int a = 0; a < web.Angles; ++a) {
      TDealHole hole{r, a};
      for (const auto& [name, def] : defined)
        if (name == HoleName(r, a)) hole = TDealHole{r, a, def.Type, def.Color};
      rules.Holes.push_back(hole);
    }
  rules.Empty = MakeMatrix(web, {});
  return rules;
}

TDeal Deal(const TDealRules& rules, uint32_t seed) {
  TRandomGenerator generator(seed);
  return DealFirstBoard(rules, std::ref(generator));
}

// The first four map entries are a permutation of the four level codes. A list that repeats code 0
// gives 7 ball colours from its 8 entries.
TEST(BoardDeal, ColoursShuffleTheLevelsCodes) {
  TRandomGenerator generator(3);
  const TLevelColors colors = ShuffleLevelColors("4,0,6,2", std::ref(generator));
  EXPECT_EQ(colors.Count, 4);
  EXPECT_EQ(colors.BallCount(), 4);
  std::vector<int> first(colors.Map.begin(), colors.Map.begin() + 4);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(ShuffleLevelColors("0,1,2,3,4,5,6,0", std::ref(generator)).BallCount(), 7);
}

TEST(BoardDeal, SameDrawsSameBoardAndNoRunLeft) {
  TWeb web;
  web.Levels = 3;
  const TDealRules rules = Rules(web, "0,1,2,3");
  for (uint32_t seed : {1u, 2u, 99u}) {
    const TDeal a = Deal(rules, seed), b = Deal(rules, seed);
    ASSERT_EQ(a.Balls.size(), rules.Holes.size());
    for (size_t i = 0; i < a.Balls.size(); ++i) {
      EXPECT_TRUE(a.Balls[i].Made);
      EXPECT_EQ(a.Balls[i].Color, b.Balls[i].Color) << seed << " " << i;
    }
    // The finished deal must leave no chain of three on the board.
    EXPECT_FALSE(HasAnyChain(a.Board, web)) << seed;
  }
}

TEST(BoardDeal, HoleDefinitionsAndLetters) {
  TWeb web;
  web.Levels = 3;
  web.HoleBroken = [](std::string_view hole) { return hole == "hole33"; };
  // hole10 'B' becomes a black ball of BlackType, and hole11 'C' takes mapped colour 2. hole12 'W'
  // becomes a letter ball of mapped colour 0, and hole13's unknown 'X' stays empty. The broken
  // hole33 is removed from the hole list first.
  TDealRules rules = Rules(web, "0,1,2,3",
                           {{"hole10", {0, 0, 'B', -1}},
                            {"hole11", {0, 0, 'C', 2}},
                            {"hole12", {0, 0, 'W', 0}},
                            {"hole13", {0, 0, 'X', -1}}});
  std::erase_if(rules.Holes,
                [&](const TDealHole& h) { return web.IsHoleBroken(HoleName(h.Ring, h.Spoke)); });
  rules.Word = u"SUN DAY";
  const TDeal deal = Deal(rules, 5);
  EXPECT_EQ(deal.Balls[0].Color, kColorBlack);
  EXPECT_EQ(deal.Balls[0].BonusType, rules.BlackType);
  EXPECT_EQ(deal.Balls[1].Color, rules.Colors.Map[2]);
  EXPECT_EQ(deal.Balls[2].Color, rules.Colors.Map[0]);
  EXPECT_EQ(deal.Balls[2].BonusType, rules.LetterType);
  EXPECT_FALSE(deal.Balls[3].Made) << "a type the game does not know stays empty";
  EXPECT_EQ(deal.Board.At(3, 3).Color, kColorNone) << "the broken hole";
  // Every letter but the blank is on exactly one ball.
  std::vector<int> letters;
  for (const TDealtBall& ball : deal.Balls)
    if (ball.Letter > 0) letters.push_back(ball.Letter);
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, (std::vector<int>{1, 2, 3, 5, 6, 7}));

  // With both special types set to −1, the black hole stays empty and no ball carries a letter.
  rules.LetterType = -1;
  rules.BlackType = -1;
  const TDeal plain = Deal(rules, 5);
  EXPECT_FALSE(plain.Balls[0].Made) << "no black-ball type: the hole stays empty";
  for (const TDealtBall& ball : plain.Balls) EXPECT_EQ(ball.Letter, 0);
}

TEST(BoardDeal, OneColourKeepsItsRunAfterTheLastDraw) {
  TWeb web;
  web.Levels = 2;
  int draws = 0;
  // With a single colour, no deal can avoid a chain. The source answers 1 whenever the bound
  // exceeds 1, so dealing runs through every allowed redraw and then stops with the run still on
  // the board.
  TDealRules rules = Rules(web, "0,0,0,0");
  const TRandomSource counting = [&](int n) {
    ++draws;
    return n > 1 ? 1 : 0;
  };
  const TDeal deal = DealFirstBoard(rules, counting);
  EXPECT_TRUE(HasAnyChain(deal.Board, web));
  EXPECT_GT(draws, kMaxSetupDraws * int(rules.Holes.size())) << "every draw dealt every hole";
}

// levelcheck counts the moves the game allows: the swap that would move the black ball is none.
TEST(LevelCheckVerdict, BlackBallsDoNotMove) {
  TWeb web;
  web.Levels = 1;
  // One ring of eight spokes. The only swap that would line up three 0s must move the black ball
  // at spoke 2. Putting colour 3 there makes that swap count.
  const TMatrix board = MakeMatrix(web, {{0, 0, kColorBlack, 0, 1, 2, 1, 2}});
  ASSERT_FALSE(HasAnyChain(board, web));
  EXPECT_FALSE(HasChainMakingSwap(board, web));
  EXPECT_TRUE(HasChainMakingSwap(MakeMatrix(web, {{0, 0, 3, 0, 1, 2, 1, 2}}), web));
}

// levelcheck deals as the game does: without a holes definition no hole gets a ball; with one,
// each hole gets what it defines.
TEST(LevelCheckVerdict, FirstBoardFollowsTheHolesDefinition) {
  Ref<TVCLevel> level = Create<TVCLevel>();
  level->BallColors = "0,1,2,3";
  TWeb web;
  web.Levels = 3;
  // Returns −1 when no board is set up; otherwise it counts the holes that hold a ball.
  auto balls = [&](uint32_t seed) {
    TRandomGenerator generator(seed);
    const std::optional<TMatrix> board = SetUpFirstBoard(*level, web, std::ref(generator));
    int count = 0;
    if (board)
      for (int r = 1; r <= web.Levels; ++r)
        for (int a = 0; a < web.Angles; ++a) count += board->At(r, a).Color != kColorNone;
    return board ? count : -1;
  };
  for (uint32_t seed : {1u, 2u, 3u}) EXPECT_EQ(balls(seed), 0) << seed;
  TVCHolesDef& defs = level->CreateHolesDef();
  // An empty holes definition still deals a ball into every hole of the three rings.
  for (uint32_t seed : {1u, 2u, 3u}) EXPECT_EQ(balls(seed), 3 * web.Angles) << seed;
  defs.BallTypeDefault = 'X';
  defs.Add({"hole20", -1, 'r'});
  // The unknown default 'X' deals nothing, so only hole20's lower-case 'r' gives a ball.
  EXPECT_EQ(balls(1), 1) << "types are read in either case; unknown ones deal nothing";
}

}  // namespace
}  // namespace vc
