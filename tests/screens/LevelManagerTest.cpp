// The turn machine, scoring, hints, tips and play modes of the level managers, against the
// board stand-in of LevelManagerFixture.h.
#include <algorithm>
#include <limits>
#include <set>

#include "tests/screens/LevelManagerFixture.h"

namespace vc::lmtest {
namespace {

// Ring r, spoke a holds (a + 3r) mod 7: no chain and no swap that makes one.
const char* const kStuck =
    "rings 3\nspokes 7\n"
    "3 4 5 6 0 1 2\n"
    "6 0 1 2 3 4 5\n"
    "2 3 4 5 6 0 1\n";
// The one chain-making swap is hole22 with hole32 (ring 3 then reads 3 3 3).
const char* const kOneSwap =
    "rings 3\nspokes 7\n"
    "3 4 5 6 0 1 2\n"
    "6 0 3 2 3 4 5\n"
    "3 3 4 5 6 0 1\n";

using Quest = TQuestLevelManager;

// One letter ball, at hole15, away from the swap.
void OneLetter(TFakeBoard& b) {
  // Giving the quest a letter keeps it from being won at the end of its opening.
  // QuestWithoutLettersIsWonAtTheEndOfItsOpening shows that a letterless quest is won at that
  // point.
  b.SetBonus(1, 5, bkLetter, {{"Letter", "A"}, {"NumLetter", "1"}});
}

// Every ball's picture 40 x 40 at (10, 20) in its hole, as the real board's pictures stand off
// their holes' corners: the middle, where clicks are measured from, lies 25, 30 from the corner,
// beyond the click radius.
void OffsetPictures(TFakeBoard& b) {
  // Walks every hole of the board. Holes without a ball, and balls without an animation picture
  // named widgetball, are skipped.
  Ref<IWidgetCollection> holes = b.GetHolesGroup();
  for (int i = 0; i < holes->GetCount(); ++i) {
    Ref<IBallWidget> ball = b.GetBallOfHole(holes->WidgetAt(i));
    auto* picture = ball ? dynamic_cast<TAnimationWidget*>(
                               ball->GetChildren()->FindWidget(Variant("widgetball")).get())
                         : nullptr;
    if (!picture) continue;
    // The tests below read each drawn middle as 25, 30 past its hole's corner. For example,
    // hole20's corner (60, 120) gives the middle (85, 150).
    picture->SetLeft(10);
    picture->SetTop(20);
    picture->SetWidth(40);
    picture->SetHeight(40);
    picture->SetVisible(true);
  }
}

// Adds a ready quest level and a direct colour swap to LevelManagerTest, so tests can drive single
// turns.
class TurnTest : public LevelManagerTest {
 protected:
  // A quest level on the one-swap board with a letter far from the swap, opened.
  Ref<Quest> Open(const char* board = kOneSwap) {
    Ref<Quest> m = Start<Quest>("QuestLevelManager", board, OneLetter);
    // Finishing the opening scenario hands the turn to the player. Dropping the log afterwards
    // means each test's log starts empty.
    board_->Finish(*m);
    board_->TakeLog();
    return m;
  }
  // Exchanges only the colours of two balls in place. When the exchange scenario is then finished,
  // the manager judges the board as the swap left it. Calling it twice with the same holes
  // restores the board.
  void SwapColors(int r1, int a1, int r2, int a2) {
    Ref<IBallWidget> b1 = board_->GetBallOfHole(board_->GetHole(r1, a1).get());
    Ref<IBallWidget> b2 = board_->GetBallOfHole(board_->GetHole(r2, a2).get());
    const int c = b1->GetColor();
    b1->SetColor(b2->GetColor());
    b2->SetColor(c);
  }
};

// Each of the four manager types must come out of the named-object factory under the name
// LevelManager and answer the ILevelManager interface. An unknown type name yields nothing.
TEST_F(LevelManagerTest, ManagersAreCreatableByTheirTypeNames) {
  for (const char* type :
       {"QuestLevelManager", "RelaxLevelManager", "LevelsLevelManager", "BlackBallLevelManager"}) {
    Ref<INamedObject> made = CreateNamedObject(type, "LevelManager");
    ASSERT_TRUE(made) << type;
    EXPECT_EQ(made->GetName(), "LevelManager");
    EXPECT_TRUE(QueryInterface<ILevelManager>(made)) << type;
  }
  EXPECT_FALSE(CreateNamedObject("NoSuchLevelManager", "LevelManager"));
}

// While the opening runs, the menu button ignores the mouse, the web is hidden and the cursor
// waits. Finishing the opening reverses all three and starts the first turn.
TEST_F(TurnTest, OpeningThenFirstTurn) {
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap, OneLetter);
  EXPECT_EQ(board_->TakeLog(),
            (Lines{"clear board", "setup level", "scenario_start_level (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_StartLevel);
  EXPECT_FALSE(Window("button_menu")->GetMouseStop());
  EXPECT_FALSE(Window("web")->GetVisible());
  EXPECT_EQ(Cursor(), "wait");

  board_->Finish(*m);
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  EXPECT_TRUE(Window("button_menu")->GetMouseStop());
  EXPECT_TRUE(Window("web")->GetVisible());
  EXPECT_EQ(Cursor(), "arrow");
  // kOneSwap has a single chain-making swap, so the count is 1 and the hint link must join hole22
  // and hole32.
  EXPECT_EQ(m->GetHintSwapCount(), 1);
  ASSERT_TRUE(m->GetHintLink());
  const Lines log = board_->TakeLog();
  // With no tip shown, the hint waits 12000 ms before it starts and repeats every 4000 ms.
  // HintTest shows tip 1 cutting the start to 2000.
  EXPECT_TRUE(Has(log,
                  "scenario_hint_link hole1=hole22 hole2=hole32 startdelaytime=12000 "
                  "cycledelaytime=4000"))
      << testing::PrintToString(log);
  // Changes holds the count of ways out passed to the board. Here that is the one swap.
  // RelaxIsNeverWonAndLostAtOnceWhenStuck shows a bonus ball counting as one too.
  EXPECT_EQ(board_->Changes, "1");
  EXPECT_TRUE(board_->GetChildren()->FindWidget(Variant("scenario_hint_link")));
}

// With the opening scenario missing, Start goes straight to the player's turn. Even on level 1, no
// tip is offered on that turn.
TEST_F(TurnTest, MissingOpeningStartsTheFirstTurnAtOnceWithoutTips) {
  board_->Missing = {"scenario_start_level"};
  board_->Level = 1;
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap, OneLetter);
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  const Lines log = board_->TakeLog();
  EXPECT_TRUE(Has(log, "scenario_hint_link")) << testing::PrintToString(log);
  EXPECT_FALSE(Has(log, "tip "));
}

// A quest with no letter ball is complete as soon as its opening is finished. The complete
// scenario must itself finish before the result is reported, and the menu stays locked in between.
TEST_F(TurnTest, QuestWithoutLettersIsWonAtTheEndOfItsOpening) {
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap);
  board_->TakeLog();
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_level_complete (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_LevelComplete);
  EXPECT_FALSE(Window("button_menu")->GetMouseStop());
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"result complete"}));
}

// A click on a free ball selects it with a sound, and a second click on it releases it. A press on
// an unlinked ball moves the selection there.
TEST_F(TurnTest, ClicksSelectDeselectAndMoveTheSelection) {
  Ref<Quest> m = Open();
  Click(*m, 1, 0);
  EXPECT_EQ(board_->TakeLog(), (Lines{"sound sound_choice", "select hole10"}));
  ASSERT_TRUE(m->GetSelectedHole());
  EXPECT_EQ(m->GetSelectedHole()->GetName(), "hole10");
  Click(*m, 1, 0);  // a second click on the same ball lets it go
  EXPECT_EQ(board_->TakeLog(), (Lines{"unselect hole10"}));
  EXPECT_FALSE(m->GetSelectedHole());

  // Reselect hole10 and drop the log, so the next press starts from a known selection.
  Click(*m, 1, 0);
  board_->TakeLog();
  auto [x, y] = At(3, 4);  // not linked to hole10: the press moves the selection
  m->MouseDown(x, y, 0, 1);
  EXPECT_EQ(board_->TakeLog(), (Lines{"sound sound_choice", "unselect hole10", "select hole34"}));
  m->MouseUp(x, y, 0, 1);
  ASSERT_TRUE(m->GetSelectedHole());
  EXPECT_EQ(m->GetSelectedHole()->GetName(), "hole34");

  // Far from every ball, nothing happens.
  EXPECT_FALSE(m->MouseDown(5, 5, 0, 1));
  EXPECT_FALSE(m->MouseUp(5, 5, 0, 1));
  EXPECT_EQ(board_->TakeLog(), Lines{});
}

// A black ball cannot even be selected. A broken link turns the second click into a new selection
// instead of a swap, so the state stays at the player's turn.
TEST_F(TurnTest, BlackBallsAndBrokenLinksCannotBeSwapped) {
  Ref<Quest> m = Open();
  board_->SetColor(1, 1, kColorBlack);
  Click(*m, 1, 1);
  EXPECT_EQ(board_->TakeLog(), Lines{});

  // The broken-link check may be asked with the hole names in either order, so both orders are
  // answered.
  board_->Web.LinkBroken = [](std::string_view a, std::string_view b) {
    return (a == "hole10" && b == "hole20") || (a == "hole20" && b == "hole10");
  };
  Click(*m, 1, 0);
  Click(*m, 2, 0);
  EXPECT_EQ(board_->TakeLog(), (Lines{"sound sound_choice", "select hole10", "sound sound_choice",
                                      "unselect hole10", "select hole20"}));
  EXPECT_EQ(m->GetState(), gbs_UserWait);
}

// Traces one whole accepted turn: exchange, first wave, fall, second wave and back to the player.
TEST_F(TurnTest, AcceptedSwapCountsAMoveAndRunsTheCascade) {
  Ref<Quest> m = Open();
  ASSERT_TRUE(board_->GetChildren()->FindWidget(Variant("scenario_hint_link")));
  Ref<IWidget> hint = board_->GetChildren()->FindWidget(Variant("scenario_hint_link"));
  // A press on one ball dragged to its neighbour swaps them.
  auto [x1, y1] = At(3, 2);
  auto [x2, y2] = At(2, 2);
  // The press selects hole32, and the release over its linked neighbour hole22 queues the
  // exchange. The pair is named in hole order, and the selection is dropped only after the
  // scenario is queued.
  m->MouseDown(x1, y1, 0, 1);
  m->MouseUp(x2, y2, 0, 1);
  EXPECT_EQ(
      board_->TakeLog(),
      (Lines{"sound sound_choice", "select hole32",
             "scenario_exchange_balls hole1=hole22 hole2=hole32 (remember)", "unselect hole32"}));
  EXPECT_EQ(m->GetState(), gbs_ExchangeBalls);
  // Starting the exchange kills the hint link widget, so no hint is left pointing at moved balls.
  EXPECT_TRUE(hint->IsDead());
  EXPECT_EQ(Cursor(), "wait");

  // Ring 3 now reads 3 3 3, so finishing the exchange finds a chain, runs the explosion and counts
  // one move. The stale wave count of 5 must be reset to 0 when the swap is accepted.
  SwapColors(2, 2, 3, 2);
  board_->ExplosionCount = 5;
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_explosion (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_DoExplosion);
  EXPECT_EQ(board_->Moves, 1);
  EXPECT_EQ(board_->ExplosionCount, 0);

  // The wave took ring 3's run: falls, then another wave, which finds a full board.
  for (int a : {0, 1, 2}) board_->GetBallOfHole(board_->GetHole(3, a).get())->SetDead(true);
  for (int a : {0, 1, 2}) board_->GetHole(3, a)->GetChildren()->RemoveDead();
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_falls (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_DoFall);
  // Refill ring 3 with colours 0 0 1. Together with its other spokes, this leaves no run of three,
  // so the next wave explodes nothing.
  for (int a : {0, 1, 2})
    board_->GetHole(3, a)->GetChildren()->AddWidget(board_->MakeBall(a == 2 ? 1 : 0));
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_explosion (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_DoExplosion);
  // After the last wave, the manager clears the wave count again and starts the next turn. The
  // move count stays at 1, since only the swap counts as a move.
  board_->ExplosionCount = 2;
  board_->Finish(*m);
  EXPECT_EQ(m->GetState(), gbs_UserWait);  // the next turn
  EXPECT_EQ(board_->ExplosionCount, 0);
  EXPECT_EQ(board_->Moves, 1);
}

// Swapping hole10 with hole11 makes no chain on kOneSwap, so the manager plays the same exchange
// again to put the balls back.
TEST_F(TurnTest, RejectedSwapGoesBackWithoutANewTurn) {
  Ref<Quest> m = Open();
  Click(*m, 1, 0);
  Click(*m, 1, 1);
  EXPECT_EQ(m->GetState(), gbs_ExchangeBalls);
  board_->TakeLog();
  SwapColors(1, 0, 1, 1);
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(),
            (Lines{"scenario_exchange_balls hole1=hole10 hole2=hole11 (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_BackExchangeBalls);
  // Restore the colours before finishing the way back. The turn then resumes with no new hint,
  // spin or tip, and no move is counted.
  SwapColors(1, 0, 1, 1);
  board_->Finish(*m);
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  EXPECT_EQ(board_->TakeLog(), Lines{});  // no hint, no spin, no tip
  EXPECT_EQ(board_->Moves, 0);
}

// Without Finish the opening is still running, so clicks are dropped with no sound and no
// selection.
TEST_F(TurnTest, MouseIsIgnoredOutsideThePlayersTurn) {
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap);
  board_->TakeLog();
  Click(*m, 1, 0);
  EXPECT_EQ(board_->TakeLog(), Lines{});
  EXPECT_FALSE(m->GetSelectedHole());
}

// Each 100 ms update takes 100 from TimeLeft, from 10000 to 9900 to 9800. The clock is paused
// during the opening and while the board's mouse stop is off, as when a tip is up. It keeps
// running during a swap.
TEST_F(TurnTest, LevelTimeRunsOnlyWhileThePlayerCanAct) {
  board_->TimeLimit = 60000;
  board_->TimeLeft = 10000;
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap, OneLetter);
  m->Update(100);  // the opening
  EXPECT_EQ(board_->TimeLeft, 10000);
  board_->Finish(*m);
  m->Update(100);
  EXPECT_EQ(board_->TimeLeft, 9900);
  board_->SetMouseStop(false);  // a tip is shown
  m->Update(100);
  EXPECT_EQ(board_->TimeLeft, 9900);
  board_->SetMouseStop(true);
  Click(*m, 1, 0);
  Click(*m, 1, 1);  // the swap runs: the clock still runs
  m->Update(100);
  EXPECT_EQ(board_->TimeLeft, 9800);
}

TEST_F(TurnTest, IdleBallsShineExceptTheSelectedOneAndTheHoveredBallPlays) {
  Ref<Quest> m = Open();
  // The idle limit lies between 5000 and 9500 ms, in steps of 500.
  const uint32_t limit = m->GetIdleLimit();
  EXPECT_GE(limit, 5000u);
  EXPECT_LE(limit, 9500u);
  EXPECT_EQ(limit % 500, 0u);
  Click(*m, 1, 0);
  board_->TakeLog();
  // Reads the resource name of the widgetball picture in the ball at ring r, spoke a.
  auto picture = [&](int r, int a) {
    return board_->GetBallOfHole(board_->GetHole(r, a).get())
        ->GetChildren()
        ->FindWidget(Variant("widgetball"))
        ->GetProperty("resourcename")
        .AsString();
  };
  // One ball's strip plays 840 ms, the others' none: the shine lasts as long as the longest, and
  // the debug channel says when it begins and when it is over.
  auto* strip = dynamic_cast<TAnimationWidget*>(board_->GetBallOfHole(board_->GetHole(2, 3).get())
                                                    ->GetChildren()
                                                    ->FindWidget(Variant("widgetball"))
                                                    .get());
  ASSERT_NE(strip, nullptr);
  strip->LoadFromStorage(LoadStorageFromString("<widget animationtime=\"840\"/>").get());
  // Reaching the limit exactly does nothing. One more millisecond starts the shine, skips the
  // selected hole10 and resets the idle time to 0.
  m->Update(static_cast<int32_t>(limit));
  EXPECT_EQ(board_->TakeLog(), Lines{});
  m->Update(1);
  EXPECT_EQ(board_->TakeLog(), (Lines{"sound sound_shine", "idle: the balls shine"}));
  EXPECT_EQ(picture(1, 0), "");
  EXPECT_EQ(picture(2, 3).rfind("img_ItemsShine", 0), 0u) << picture(2, 3);
  EXPECT_EQ(m->GetIdleTime(), 0u);
  // 839 + 1 = 840 ms, the longest strip, so only now is the shine over.
  m->Update(839);
  EXPECT_EQ(board_->TakeLog(), Lines{});
  m->Update(1);
  EXPECT_EQ(board_->TakeLog(), (Lines{"idle: the shine is over"}));

  auto [x, y] = At(3, 6);
  // A point 30 px right of hole36's spot still hovers its ball, which switches to img_Items. The
  // selected ball under the mouse keeps its picture.
  engine_->Mouse = TPoint{x + 30, y};
  m->Update(1);
  EXPECT_EQ(picture(3, 6), "img_Items");
  engine_->Mouse = TPoint{At(1, 0).first, At(1, 0).second};  // the selected ball is not hovered
  m->Update(1);
  EXPECT_EQ(picture(1, 0), "");
}

// Detaching kills the hint and drops the selection. After that, updates, scenario ends and
// explosion reports leave no line in the log.
TEST_F(TurnTest, DetachStopsTheHintAndDropsTheSelection) {
  Ref<Quest> m = Open();
  Ref<IWidget> hint = board_->GetChildren()->FindWidget(Variant("scenario_hint_link"));
  Click(*m, 1, 0);
  board_->TakeLog();
  m->DetachOwner();
  EXPECT_TRUE(hint->IsDead());
  EXPECT_EQ(board_->TakeLog(), (Lines{"unselect hole10"}));
  m->Update(10000);
  m->ScenarioFinished("x");
  m->HolesExploded(";hole10;hole11;hole12");
  EXPECT_EQ(board_->TakeLog(), Lines{});
  // The manager was detached by hand, so it is cleared here.
  manager_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scoring

class ScoreTest : public TurnTest {
 protected:
  // Each score test starts on an opened quest level with an empty log.
  void SetUp() override {
    TurnTest::SetUp();
    manager = Open();
    board_->TakeLog();
  }
  Ref<Quest> manager;
};

// The rows compose multiplicatively. Three balls in the first wave score 40, and with two x2 and a
// x3 on them the score is 40 × 2 × 2 × 3 = 480. A money bag adds 100 even when the chain itself
// scores nothing.
TEST_F(ScoreTest, ChainScoreTable) {
  // Bonuses on ring 2 by spoke; kind 0 clears one.
  struct Case {
    const char* name;
    int wave, colors;
    std::string holes;
    std::vector<std::pair<int, int>> bonuses;  // spoke on ring 2, kind
    int32_t score;
  };
  const Case cases[] = {
      {"three in the first wave", 1, 7, ";hole20;hole21;hole22", {}, 40},
      {"five with a x3 in the second wave",
       2,
       7,
       ";hole20;hole21;hole22;hole23;hole24",
       {{1, 7}},
       720},
      {"two x2 and a x3", 1, 7, ";hole20;hole21;hole22", {{0, 6}, {1, 6}, {2, 7}}, 480},
      {"three colours score nothing", 3, 3, ";hole20;hole21;hole22", {}, 0},
      {"two colours never go negative", 1, 2, ";hole20;hole21;hole22", {}, 0},
      {"unknown holes count for nothing", 1, 7, ";hole20;hole21;hole99", {}, 0},
      {"a money bag pays even when the chain does not",
       1,
       3,
       ";hole20;hole21;hole22",
       {{0, 9}},
       100},
      {"small money bag", 1, 7, ";hole20;hole21;hole22", {{2, 11}}, 140},
      {"empty list", 1, 7, "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the score, wave and colour count and clears every ring-2 bonus, so no case
    // leaks into the next.
    board_->Score = 0;
    board_->ExplosionCount = c.wave;
    board_->BallColorCount = c.colors;
    for (int a = 0; a < 7; ++a) board_->SetBonus(2, a, 0);
    for (auto [spoke, kind] : c.bonuses) board_->SetBonus(2, spoke, kind);
    manager->HolesExploded(c.holes);
    EXPECT_EQ(board_->Score, c.score);
  }
}

// Adding 40 to INT32_MAX − 10 would overflow, so the sum must clamp at INT32_MAX. The second half
// multiplies a huge wave count by seven x3 bonuses, which must also clamp rather than wrap.
TEST_F(ScoreTest, ScoresSaturateAtTheLargest32BitValue) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  board_->Score = kMax - 10;
  board_->ExplosionCount = 1;
  manager->HolesExploded(";hole20;hole21;hole22");
  EXPECT_EQ(board_->Score, kMax);

  board_->Score = 0;
  board_->ExplosionCount = kMax;
  for (int a = 0; a < 7; ++a) board_->SetBonus(2, a, bkMultiplier3);
  manager->HolesExploded(";hole20;hole21;hole22;hole23;hole24;hole25;hole26");
  EXPECT_EQ(board_->Score, kMax);
}

// With a widget_flyoutscore on the board, the money bag rises 100 px straight up from its hole and
// stays opaque. The chain's score rises the same 100 px from the chain's middle and fades to 100.
// Both take 1000 ms.
TEST_F(ScoreTest, FlyOutsRiseFromTheChainAndTheMoneyBag) {
  Ref<TGroupWidget> flyout = Create<TGroupWidget>();
  flyout->SetName("widget_flyoutscore");
  board_->GetChildren()->AddWidget(flyout);
  board_->ExplosionCount = 1;
  board_->SetBonus(2, 0, bkMoneyBag);
  manager->HolesExploded(";hole20;hole21;hole22");
  // Holes at x 60, 120, 180 on ring 2 (y 120): the chain's middle is (120, 120).
  EXPECT_EQ(board_->TakeLog(),
            (Lines{"move_ball name=SuperScoreshole20 x1=60 y1=120 x2=60 y2=20 lifetime=1000 "
                   "start_trans_level=255 end_trans_level=255",
                   "move_score name=_hole20_hole21_hole22 x1=120 y1=120 x2=120 y2=20 "
                   "start_trans_level=255 end_trans_level=100 lifetime=1000"}));
  EXPECT_EQ(board_->Score, 140);
}

// The flights start from the drawn middles. The 30 × 16 score figure is centred on the chain's
// middle (145, 150), giving 145 − 15 = 130 and 150 − 8 = 142.
TEST_F(ScoreTest, FlightsRiseFromTheMiddleOfTheBallsWhereClicksFindThem) {
  Ref<TAnimationWidget> flyout = Create<TAnimationWidget>();
  flyout->SetName("widget_flyoutscore");
  flyout->SetWidth(30);
  flyout->SetHeight(16);
  flyout->SetVisible(true);
  board_->GetChildren()->AddWidget(flyout);
  flyout->SetParent(board_.get());
  board_->ExplosionCount = 1;
  board_->SetBonus(2, 0, bkMoneyBag);
  OffsetPictures(*board_);
  manager->HolesExploded(";hole20;hole21;hole22");
  // Middles (85, 150), (145, 150), (205, 150); the 30 x 16 score figure is centred on theirs.
  EXPECT_EQ(board_->TakeLog(),
            (Lines{"move_ball name=SuperScoreshole20 x1=85 y1=150 x2=85 y2=50 lifetime=1000 "
                   "start_trans_level=255 end_trans_level=255",
                   "move_score name=_hole20_hole21_hole22 x1=130 y1=142 x2=130 y2=42 "
                   "start_trans_level=255 end_trans_level=100 lifetime=1000"}));
  // Click aims at the hole's spot, which is beyond the click radius from the offset picture's
  // middle, so nothing is selected. A press at the middle (85, 150) selects hole20.
  Click(*manager, 2, 0);
  EXPECT_EQ(board_->TakeLog(), Lines{}) << "the hole's corner is no place to aim at";
  manager->MouseDown(85, 150, 0, 1);
  manager->MouseUp(85, 150, 0, 1);
  EXPECT_TRUE(Has(board_->TakeLog(), "select hole20"));
}

TEST_F(ScoreTest, LetterBallsFlyToTheirPlaceInTheWord) {
  board_->ExplosionCount = 1;
  // The letter text < comes out escaped as &lt; in the scenario line.
  board_->SetBonus(2, 1, bkLetter, {{"Letter", "<"}, {"NumLetter", "2"}});
  Ref<IWidget> image = board_->GetBallOfHole(board_->GetHole(2, 1).get())
                           ->GetChildren()
                           ->FindWidget(Variant("image_bonus"));
  manager->HolesExploded(";hole20;hole21;hole22");
  // The letter flies from its hole (120, 120) to place 2 of the word at (530, 20) and carries a
  // Score of 100. The board score gets only the chain's 40, and the ball's bonus image is hidden.
  EXPECT_EQ(board_->TakeLog(),
            (Lines{"scenario_show_letter name=LetterShowhole212 x1=120 y1=120 x2=530 y2=20 "
                   "lifetime=300 text=&lt; NumLetter=2 Score=100"}));
  EXPECT_FALSE(image->GetVisible());
  EXPECT_EQ(board_->Score, 40);

  // A letter without a place or without a text only counts as a ball.
  for (auto params :
       {std::vector<std::pair<std::string, std::string>>{{"Letter", "B"}, {"NumLetter", "9"}},
        std::vector<std::pair<std::string, std::string>>{{"NumLetter", "1"}},
        std::vector<std::pair<std::string, std::string>>{{"Letter", "B"}, {"NumLetter", "x"}}}) {
    // The three cases are a place 9 that finds no slot, no letter text, and a non-numeric place.
    // Each is scored as a plain ball, with no flight line.
    board_->Score = 0;
    board_->SetBonus(2, 1, bkLetter, params);
    manager->HolesExploded(";hole20;hole21;hole22");
    EXPECT_EQ(board_->TakeLog(), Lines{});
    EXPECT_EQ(board_->Score, 40);
  }
}

// With letters_group deleted, the letter has nowhere to go. The chain's 40 and the money bag's 100
// still add up to 140.
TEST_F(ScoreTest, ALetterWithoutTheWordOnScreenStillLetsTheChainScore) {
  window_->GetWidgets()->Delete(Variant("letters_group"));
  board_->ExplosionCount = 1;
  board_->SetBonus(2, 0, bkLetter, {{"Letter", "A"}, {"NumLetter", "1"}});
  board_->SetBonus(2, 2, bkMoneyBag);
  manager->HolesExploded(";hole20;hole21;hole22");
  EXPECT_EQ(board_->Score, 140);
}

// ---------------------------------------------------------------------------------------------
// Hints and tips

class HintTest : public TurnTest {
 protected:
  // Opens a level and answers the log of its first turn.
  Lines FirstTurn(int level, const std::string& showHints, int timeLimit = 0,
                  const char* board = kOneSwap) {
    // The level and time settings go in before Start. The opening's own log is dropped, so the
    // returned lines belong to the first turn.
    board_->Level = level;
    board_->TimeLimit = timeLimit;
    board_->TimeLeft = timeLimit;
    board_->Moves = 0;
    game_->Options["ShowHints"] = showHints;
    manager = Start<Quest>("QuestLevelManager", board, OneLetter);
    board_->TakeLog();
    board_->Finish(*manager);
    return board_->TakeLog();
  }
  // Sets the move count and begins a turn directly, returning only that turn's log.
  Lines NextTurnAtMove(int moves) {
    board_->Moves = moves;
    manager->BeginTurn();
    return board_->TakeLog();
  }
  Ref<Quest> manager;
};

// On level 1, tip 1 sits midway between the hinted balls: (180, 120) and (180, 180) give (180,
// 150). While it is offered, the hint starts after 2000 ms instead of 12000.
TEST_F(HintTest, TipOneOnLevelOneShortensTheHintWait) {
  const Lines log = FirstTurn(1, "yes");
  // hole22 at (180, 120), hole32 at (180, 180).
  EXPECT_TRUE(Has(log, "tip 1 180,150 place"))
      << "tip 1 points at (180, 150), midway between the hinted swap's balls, for the board to "
         "place the panel by: "
      << testing::PrintToString(log);
  EXPECT_TRUE(Has(log, "scenario_hint_link hole1=hole22 hole2=hole32 startdelaytime=2000"));
  EXPECT_FALSE(Has(NextTurnAtMove(0), "tip 1"));  // offered once
}

TEST_F(HintTest, TipsPointAtTheMiddleOfTheBalls) {
  board_->Level = 1;
  // OffsetPictures moves every drawn ball, so the tips must aim at the drawn middles rather than
  // the hole corners.
  manager = Start<Quest>("QuestLevelManager", kOneSwap, [](TFakeBoard& b) {
    OneLetter(b);
    b.SetBonus(1, 6, bkLetter, {{"Letter", "B"}, {"NumLetter", "2"}});
    OffsetPictures(b);
  });
  board_->Finish(*manager);
  // Between hole22's middle (205, 150) and hole32's (205, 210).
  const Lines tip1 = board_->TakeLog();
  EXPECT_TRUE(Has(tip1, "tip 1 205,180 place"))
      << "tip 1 points at (205, 180), midway between the drawn balls' middles: "
      << testing::PrintToString(tip1);
  // On the letter ball of hole16, whose middle is (445, 90).
  const Lines tip2 = NextTurnAtMove(2);
  EXPECT_TRUE(Has(tip2, "tip 2 445,90 place"))
      << "tip 2 points at (445, 90), the letter ball's drawn middle: "
      << testing::PrintToString(tip2);
}

// With hints off, tip 1 is not shown but is marked as used, so switching hints on later does not
// bring it back. The hint keeps its full 12000 ms wait.
TEST_F(HintTest, HintsOffShowNoTipButUseItUp) {
  const Lines log = FirstTurn(1, "no");
  EXPECT_FALSE(Has(log, "tip "));
  EXPECT_TRUE(Has(log, "scenario_hint_link hole1=hole22 hole2=hole32 startdelaytime=12000"));
  game_->Options["ShowHints"] = "yes";
  EXPECT_FALSE(Has(NextTurnAtMove(0), "tip 1"));
}

TEST_F(HintTest, UnreadableOptionSwitchesTipsOff) {
  // Without a game object the ShowHints option cannot be read, and tips count as off. The hint
  // link is still made.
  screen_->Game = nullptr;
  const Lines log = FirstTurn(1, "yes");
  EXPECT_FALSE(Has(log, "tip "));
  EXPECT_TRUE(Has(log, "scenario_hint_link"));
}

// Tip 3 needs level 1, a time limit and at least four moves. Move 3 gives nothing, move 4 shows it
// at (10, 280), and a second turn at move 4 does not repeat it. An untimed level 1 never shows it.
TEST_F(HintTest, TipThreeOnlyOnATimedLevelOneAfterTheFourthMove) {
  FirstTurn(1, "yes", 60000);
  EXPECT_FALSE(Has(NextTurnAtMove(3), "tip 3"));
  EXPECT_TRUE(Has(NextTurnAtMove(4), "tip 3 10,280"))
      << "tip 3's top-left corner, as the level manager places it: (10, 280)";
  EXPECT_FALSE(Has(NextTurnAtMove(4), "tip 3"));

  FirstTurn(1, "yes", 0);
  EXPECT_FALSE(Has(NextTurnAtMove(4), "tip 3"));
}

// Tip 5 belongs to the first turn of level 3. Level 2's first turn shows no tip at all.
TEST_F(HintTest, TipFiveOnTheFirstTurnOfLevelThree) {
  EXPECT_TRUE(Has(FirstTurn(3, "yes"), "tip 5 200,170"))
      << "tip 5's top-left corner, as the level manager places it: (200, 170)";
  EXPECT_FALSE(Has(FirstTurn(2, "yes"), "tip "));
}

// Each new turn kills the previous hint link and removes it from the board's children before
// adding a fresh one.
TEST_F(HintTest, NewTurnReplacesTheOldHint) {
  FirstTurn(2, "yes");
  Ref<IWidget> old = board_->GetChildren()->FindWidget(Variant("scenario_hint_link"));
  NextTurnAtMove(1);
  Ref<IWidget> now = board_->GetChildren()->FindWidget(Variant("scenario_hint_link"));
  ASSERT_TRUE(now);
  EXPECT_NE(old.get(), now.get());
  EXPECT_TRUE(old->IsDead());
  EXPECT_EQ(board_->GetChildren()->IndexOfWidget(old.get()), -1);
}

TEST_F(HintTest, HintPicksEveryChainMakingSwap) {
  // Two chain-making swaps: hole10-hole20 and hole12-hole22 (ring 1 reads 0 0 . once swapped).
  const char* two =
      "rings 3\nspokes 7\n"
      "0 0 5 6 0 1 2\n"
      "6 0 0 2 3 4 5\n"
      "2 3 4 5 6 0 1\n";
  // Over 40 turns both swaps must come up as the hint, so the pick ranges over every chain-making
  // swap rather than one fixed swap.
  FirstTurn(2, "yes", 0, two);
  EXPECT_EQ(manager->GetHintSwapCount(), 2);
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    NextTurnAtMove(1);
    Ref<ILink> link = manager->GetHintLink();
    ASSERT_TRUE(link);
    seen.insert(link->GetHole1Name() + "-" + link->GetHole2Name());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"hole10-hole20", "hole12-hole22"}));
}

TEST_F(HintTest, ChainAlreadyOnTheBoardGivesNoHintAndIsNotStuck) {
  const char* chain =
      "rings 3\nspokes 7\n"
      "3 3 3 6 0 1 2\n"
      "6 0 1 2 3 4 5\n"
      "2 3 4 5 6 0 1\n";
  // Ring 1 already reads 3 3 3, so no swap needs hinting. The board is still not treated as stuck:
  // no failed scenario plays and the turn goes on.
  const Lines log = FirstTurn(2, "yes", 0, chain);
  EXPECT_EQ(manager->GetHintSwapCount(), 0);
  EXPECT_FALSE(manager->GetHintLink());
  EXPECT_FALSE(Has(log, "scenario_hint_link"));
  EXPECT_FALSE(Has(log, "scenario_level_failed"));
  EXPECT_EQ(manager->GetState(), gbs_UserWait);
}

// ---------------------------------------------------------------------------------------------
// Play modes

TEST_F(TurnTest, QuestIsWonWhenNoLetterIsLeftAtATurnStart) {
  // Removing the only letter and starting a turn completes the quest. The result is reported once
  // the complete scenario finishes.
  Ref<Quest> m = Open();
  board_->SetBonus(1, 5, 0);
  board_->Moves = 3;
  m->BeginTurn();
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_level_complete (remember)"}));
  EXPECT_EQ(m->GetState(), gbs_LevelComplete);
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"result complete"}));
}

TEST_F(TurnTest, QuestIsLostWhenStuckOrOutOfTime) {
  // kStuck has no chain-making swap, so the first turn already ends in game over, and finishing
  // the failed scenario reports the loss.
  Ref<Quest> m = Open(kStuck);
  EXPECT_EQ(m->GetState(), gbs_GameOver);
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"result lost"}));

  board_->Missing = {"scenario_level_failed"};
  m->BeginTurn();  // without the failed scenario the result goes at once
  EXPECT_TRUE(Has(board_->TakeLog(), "result lost"));
  EXPECT_EQ(m->GetState(), gbs_GameOver);
}

// Time runs out during a swap. The 200 ms update uses up the 150 ms left, but nothing ends until
// the swap back is finished. The next update then ends the level: the quest through its failed
// scenario, the other modes with an immediate loss.
TEST_F(TurnTest, TimeOutEndsTheLevelOnceThePlayerIsToMove) {
  struct Case {
    const char* type;
    Lines log;
  };
  const Case cases[] = {
      {"QuestLevelManager", {"scenario_level_failed (remember)"}},
      {"RelaxLevelManager", {"result lost"}},
      {"LevelsLevelManager", {"result lost"}},
      {"BlackBallLevelManager", {"result lost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case gets a fresh board, so the last case's state cannot carry over.
    NewBoard();
    board_->TimeLimit = 60000;
    board_->TimeLeft = 150;
    board_->LevelGoal = 5;
    // The letter keeps the quest going, the black ball at hole13 keeps the black-ball mode going,
    // and LevelGoal 5 keeps the levels mode from being won at once.
    Ref<TGameMainLevelManager> m =
        Start<TGameMainLevelManager>(c.type, kOneSwap, [](TFakeBoard& b) {
          OneLetter(b);
          b.SetColor(1, 3, kColorBlack);
        });
    board_->Finish(*m);
    Click(*m, 1, 0);
    Click(*m, 1, 1);  // time runs out during the swap
    board_->TakeLog();
    m->Update(200);
    EXPECT_EQ(board_->TakeLog(), Lines{});
    // The first Finish ends the exchange of hole10 and hole11, which makes no chain. The second
    // ends the way back.
    board_->Finish(*m);  // the swap back
    board_->Finish(*m);
    board_->TakeLog();
    m->Update(1);
    EXPECT_EQ(board_->TakeLog(), c.log);
  }
}

TEST_F(TurnTest, QuestLetterRemindersAndTips) {
  board_->Level = 1;
  Ref<Quest> m = Start<Quest>("QuestLevelManager", kOneSwap, [](TFakeBoard& b) {
    OneLetter(b);
    b.SetBonus(1, 6, bkLetter, {{"Letter", "B"}, {"NumLetter", "2"}});
  });
  board_->Finish(*m);
  EXPECT_TRUE(Has(board_->TakeLog(), "spin letters"));  // fewer than five letters: move 0
  // Move 1 with two letters is no spin move.
  board_->Moves = 1;
  m->BeginTurn();
  EXPECT_FALSE(Has(board_->TakeLog(), "spin letters"));

  // Move 2 on level 1: tip 2 at the last letter ball of the group (hole16 at (420, 60)).
  board_->Moves = 2;
  m->BeginTurn();
  const Lines tip2 = board_->TakeLog();
  EXPECT_TRUE(Has(tip2, "tip 2 420,60 place"))
      << "tip 2 points at (420, 60), hole16's ball, for the board to place the panel by: "
      << testing::PrintToString(tip2);
  EXPECT_TRUE(Has(tip2, "spin letters loop"));

  // One letter left after move 2: tip 4, once.
  board_->SetBonus(1, 6, 0);
  // Clearing hole16's letter leaves only hole15's. Tip 4 points at it, at (360, 60), on this turn
  // and not again at move 5.
  board_->Moves = 4;
  m->BeginTurn();
  EXPECT_TRUE(Has(board_->TakeLog(), "tip 4 360,60 place"))
      << "tip 4 points at (360, 60), the last letter ball left";
  board_->Moves = 5;
  m->BeginTurn();
  EXPECT_FALSE(Has(board_->TakeLog(), "tip 4"));
}

TEST_F(TurnTest, QuestLettersSpinAtTheirRhythm) {
  Ref<Quest> m = Open();
  // Four more letter bonuses on ring 3 make five letters in all, which changes the spin rhythm
  // from move 0 to moves 9, 19 and so on.
  for (int spoke : {0, 1, 2, 3}) board_->SetBonus(3, spoke + 3, bkLetter, {{"NumLetter", "1"}});
  // Five letters now: moves 9, 19, ...
  for (auto [moves, spins] :
       std::vector<std::pair<int, bool>>{{3, false}, {9, true}, {10, false}, {19, true}}) {
    board_->Moves = moves;
    m->BeginTurn();
    EXPECT_EQ(Has(board_->TakeLog(), "spin letters"), spins) << moves;
  }
}

TEST_F(HintTest, QuestLevelElevenShowsTipSixOnce) {
  // Level 11's first turn spins colour 6 and shows tip 6 at (200, 170). It does not show on a
  // later turn, with hints off, or on level 10.
  const Lines log = FirstTurn(11, "yes");
  EXPECT_TRUE(Has(log, "spin color 6"));
  EXPECT_TRUE(Has(log, "tip 6 200,170"))
      << "tip 6's top-left corner, as the quest level manager places it: (200, 170): "
      << testing::PrintToString(log);
  EXPECT_FALSE(Has(NextTurnAtMove(1), "tip 6"));
  EXPECT_FALSE(Has(FirstTurn(11, "no"), "tip 6"));
  EXPECT_FALSE(Has(FirstTurn(10, "yes"), "tip 6"));
}

TEST_F(TurnTest, QuestPlacesMoneyBagsKeepingTheirColours) {
  // With the money-bag type registered and a goal of 3, starting the level places three money
  // bags.
  board_->AddBonusType(bkMoneyBag);
  board_->LevelGoal = 3;
  Start<Quest>("QuestLevelManager", kOneSwap);
  EXPECT_EQ(board_->CountBallsWithBonus(bkMoneyBag), 3);
  Ref<IWidgetCollection> holes = board_->GetHolesGroup();
  for (int i = 0; i < holes->GetCount(); ++i) {
    IWidget* hole = holes->WidgetAt(i);
    Ref<IBallWidget> ball = board_->GetBallOfHole(hole);
    if (!ball->GetBonus()) continue;
    const int ring = hole->GetProperty("level").AsInt();
    const int spoke = hole->GetProperty("angle").AsInt();
    // Each bag stays off the outermost ring and keeps the colour the board text gave its hole. The
    // log shows three created balls and no remap line.
    EXPECT_LT(ring, 3);  // never the outermost ring
    TBoardText text;
    int line;
    std::string error;
    ASSERT_TRUE(ParseBoardText(kOneSwap, text, line, error));
    EXPECT_EQ(ball->GetColor(), text.Matrix.At(ring, spoke).Color);
  }
  const Lines log = board_->TakeLog();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("create ball", 0) == 0; }),
            3);
  for (const std::string& l : log) EXPECT_EQ(l.find("remap"), std::string::npos) << l;

  // A goal of 0, or no money-bag type: nothing is placed.
  board_->LevelGoal = 0;
  Start<Quest>("QuestLevelManager", kOneSwap);
  EXPECT_EQ(board_->CountBallsWithBonus(bkMoneyBag), 0);
  board_->LevelGoal = 3;
  board_->BonusTypes.clear();
  Start<Quest>("QuestLevelManager", kOneSwap);
  EXPECT_EQ(board_->CountBallsWithBonus(bkMoneyBag), 0);
}

// Relax has no win, so a letterless board keeps playing. Colouring hole30 with 6 breaks the one
// swap, and Relax reports the loss at once without the failed scenario.
TEST_F(TurnTest, RelaxIsNeverWonAndLostAtOnceWhenStuck) {
  Ref<TRelaxLevelManager> m = Start<TRelaxLevelManager>("RelaxLevelManager", kOneSwap);
  board_->Finish(*m);  // no letter on the board: still playing
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  EXPECT_FALSE(Has(board_->TakeLog(), "result"));
  board_->SetColor(3, 0, 6);  // the one swap no longer makes a chain
  m->BeginTurn();
  const Lines log = board_->TakeLog();
  EXPECT_TRUE(Has(log, "result lost"));
  EXPECT_FALSE(Has(log, "scenario_level_failed"));

  // A bonus ball counts as a way out, as it counts in the moves shown.
  board_->SetColor(1, 0, kColorBonus);
  m->BeginTurn();
  EXPECT_FALSE(Has(board_->TakeLog(), "result"));
  // Changes is "1" because the bonus ball is the single way out left.
  EXPECT_EQ(board_->Changes, "1");
}

TEST_F(TurnTest, LevelsIsWonWhenTheMovesReachTheGoal) {
  // The levels mode is won when the moves reach the goal of 2. With moves below the goal and the
  // swap broken, it fails through the failed scenario.
  board_->LevelGoal = 2;
  Ref<TLevelsLevelManager> m = Start<TLevelsLevelManager>("LevelsLevelManager", kOneSwap);
  board_->Finish(*m);
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  board_->Moves = 2;
  board_->TakeLog();
  m->BeginTurn();
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_level_complete (remember)"}));

  board_->Moves = 1;
  board_->SetColor(3, 0, 6);
  m->BeginTurn();
  EXPECT_TRUE(Has(board_->TakeLog(), "scenario_level_failed (remember)"));
}

TEST_F(TurnTest, LevelsWithAGoalOfZeroIsWonAtTheEndOfItsOpening) {
  // With the goal left at zero, the level is complete as soon as the opening ends.
  Ref<TLevelsLevelManager> m = Start<TLevelsLevelManager>("LevelsLevelManager", kOneSwap);
  board_->TakeLog();
  board_->Finish(*m);
  EXPECT_EQ(board_->TakeLog(), (Lines{"scenario_level_complete (remember)"}));
}

TEST_F(TurnTest, BlackBallIsWonWhenNoBlackBallIsLeft) {
  // One black ball is created at start. The board is then rewritten from its text so the one swap
  // stays possible, with the black ball put at hole13 instead.
  board_->AddBonusType(bkBlackBall);
  board_->LevelGoal = 1;
  Ref<TBlackBallLevelManager> m = Start<TBlackBallLevelManager>("BlackBallLevelManager", kOneSwap);
  EXPECT_EQ(board_->CountBallsOfColor(kColorBlack), 1);
  EXPECT_TRUE(Has(board_->TakeLog(), "create ball 16"));
  // The black ball goes where it cannot spoil the one swap.
  TBoardText text;
  int line;
  std::string error;
  ASSERT_TRUE(ParseBoardText(kOneSwap, text, line, error));
  for (int r = 1; r <= 3; ++r)
    for (int a = 0; a < 7; ++a) board_->SetColor(r, a, text.Matrix.At(r, a).Color);
  board_->SetColor(1, 3, kColorBlack);
  board_->Finish(*m);
  EXPECT_EQ(m->GetState(), gbs_UserWait);
  board_->TakeLog();

  // Turning every black ball to colour 0 wins the level at the next turn. The result comes at
  // once, not through a scenario.
  Ref<IWidgetCollection> holes = board_->GetHolesGroup();
  for (int i = 0; i < holes->GetCount(); ++i)
    if (Ref<IBallWidget> b = board_->GetBallOfHole(holes->WidgetAt(i));
        b->GetColor() == kColorBlack)
      b->SetColor(0);
  m->BeginTurn();
  EXPECT_EQ(board_->TakeLog(), (Lines{"result complete"}));
}

TEST_F(TurnTest, BlackBallIsLostAtOnceWhenStuck) {
  // On kStuck, the black-ball mode reports the loss as soon as the opening ends, with no failed
  // scenario in between.
  board_->AddBonusType(bkBlackBall);
  board_->LevelGoal = 1;
  Ref<TBlackBallLevelManager> m = Start<TBlackBallLevelManager>("BlackBallLevelManager", kStuck);
  board_->TakeLog();
  board_->Finish(*m);
  EXPECT_TRUE(Has(board_->TakeLog(), "result lost"));
}

}  // namespace
}  // namespace vc::lmtest
