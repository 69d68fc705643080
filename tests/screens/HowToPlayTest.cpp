// The how-to-play screen on the shipped data, headless: the two demonstration boards take turns,
// each script plays its three rounds in stage order and loops, the letter board uncovers its
// phrase, the first-run page stores whether to show it again, and an hour left open stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/GlobalOptions.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Params.h"
#include "screens/HowToPlayScreen.h"
#include "screens/ScenarioHowToPlay.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

// What a round leaves on the board once it has refilled: colour indices [ring - 1][spoke] of
// the next round, as the script's tables give them.
using Layout = std::vector<std::vector<int>>;
const std::map<int, Layout> kVertical = {
    {1, {{1, 0}, {2, 1}, {1, 2}}}, {2, {{2, 0}, {2, 2}, {1, 2}}}, {3, {{0, 1}, {2, 0}, {1, 0}}}};
const std::map<int, Layout> kHorizontal = {
    {1, {{2, 1, 0}, {1, 2, 1}}}, {2, {{1, 0, 2}, {2, 2, 0}}}, {3, {{0, 2, 1}, {1, 0, 0}}}};
const std::map<int, Layout> kLetters = {
    {1, {{2, 1, 0}, {1, 0, 1}}}, {2, {{0, 2, 1}, {2, 0, 0}}}, {3, {{1, 0, 2}, {2, 2, 1}}}};

class HowToPlayTest : public DataSetFixture {
 public:
  void TearDown() override {
    screen_ = nullptr;
    DataSetFixture::TearDown();
  }
  void Open(IParamCollection* params) {
    if (!engine_) {
      SetGlobalOption("show_intro", "no");
      ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
      Tick();
    }
    ASSERT_TRUE(game_->ShowGameScreen("GS_HowToPlay", params));
    screen_ = Ref<TVellichordHowToPlayGameScreen>(dynamic_cast<TVellichordHowToPlayGameScreen*>(
        game_->GameScreens->FindGameScreen(Variant("GS_HowToPlay")).get()));
    ASSERT_TRUE(screen_);
  }
  THowToPlayGameBoardControl* Board(const std::string& name) {
    return dynamic_cast<THowToPlayGameBoardControl*>(screen_->FindWidget(name).get());
  }
  THowToPlayScenario* Script(const std::string& board) {
    THowToPlayGameBoardControl* b = Board(board);
    return b ? dynamic_cast<THowToPlayScenario*>(ChildWidget(b, "scenario").get()) : nullptr;
  }
  // The colour index the script asked for at (ring, spoke): the ball's colour mapped back.
  int LayoutIndex(THowToPlayGameBoardControl* board, int ring, int spoke) {
    Ref<IWidget> hole = board->GetHole(ring, spoke);
    Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
    if (!ball) return -1;
    const auto& map = board->GetColorMap();
    return int(std::find(map.begin(), map.end(), ball->GetColor()) - map.begin());
  }
  Layout Snapshot(THowToPlayGameBoardControl* board) {
    Layout out(size_t(board->GetWebLevels()));
    for (int r = 1; r <= board->GetWebLevels(); ++r)
      for (int s = 0; s < board->GetWebAngles(); ++s)
        out[size_t(r - 1)].push_back(LayoutIndex(board, r, s));
    return out;
  }
  Ref<IWidget> Letter(const std::string& name) {
    return ChildWidget(screen_->FindWidget("letters_group").get(), name);
  }
  bool Uncovered(int n) {
    Ref<IWidget> letter = Letter(std::to_string(n)), cover = Letter("uncover_" + std::to_string(n));
    return letter && letter->GetVisible() && (!cover || !cover->GetVisible());
  }

  Ref<TVellichordHowToPlayGameScreen> screen_;
};

// One board's view of the demonstration, recorded frame by frame.
struct Watch {
  std::string board;
  std::vector<int> stages;             // distinct stages in order, the letter fog's waits folded
  std::vector<Layout> refilled;        // the board on entering stage 10, one per round
  std::vector<int> rounds;             // the round in play on entering stage 10
  int swapsAimedRight = 0;             // stage 6 entered with the cursor on the second hole
  int chainsOfOneColour = 0;           // stage 7 entered with three of one colour in the chain
  int fogWithLetterInFlight = 0;       // stage 10 entered while a letter still flew
  std::vector<std::string> uncovered;  // the phrase's state at each switch
};

struct Kind {
  const char* name;
  const char* script;  // the script run on gameboard_l
  const std::map<int, Layout>* second;
};

class HowToPlayRounds : public HowToPlayTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(HowToPlayRounds, BoardsTakeTurnsAndEachPlaysItsThreeRoundsInStageOrder) {
  const Kind kind = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  THowToPlayGameBoardControl* l = Board("gameboard_l");
  ASSERT_TRUE(l && Board("gameboard_v"));
  if (std::string(kind.script) == "scenario_how_to_play") {
    // The plain script on the 2 x 3 board: the horizontal demonstration.
    Ref<IWidgetCollection> children = l->GetChildren();
    ChildWidget(l, "scenario")->SetDead(true);
    children->RemoveDead();
    Ref<IWidget> plain = CreateWidgetFromXml(
        "<widget name=\"scenario\" type=\"scenario_how_to_play\" "
        "vertical=\"no\"/>");
    ASSERT_TRUE(plain);
    plain->SetParent(l);
    ASSERT_TRUE(children->AddWidget(plain));
  }
  ASSERT_TRUE(Script("gameboard_v")->IsVertical());
  ASSERT_FALSE(Script("gameboard_l")->IsVertical());
  EXPECT_TRUE(l->IsPaused()) << "the window starts one board only";

  Watch watches[2];
  watches[0].board = "gameboard_v";
  watches[1].board = "gameboard_l";
  const bool letters = std::string(kind.script) == "scenario_how_to_play_letters";
  std::vector<std::string> playing;  // the board that plays after each switch
  for (int t = 0; t < 120000 && watches[1].refilled.size() < 4; t += 20) {
    Tick(20);
    for (Watch& w : watches) {
      THowToPlayScenario* s = Script(w.board);
      THowToPlayGameBoardControl* b = Board(w.board);
      const int stage = s->GetStage();
      if (stage == 0 || (!w.stages.empty() && w.stages.back() == stage)) continue;
      // The letter board holds its fog back a frame at a time: stage n - 1 again, then n.
      const size_t n = w.stages.size();
      if (n >= 2 && w.stages[n - 2] == stage && w.stages[n - 1] == stage - 1) {
        w.stages.pop_back();
        continue;
      }
      w.stages.push_back(stage);
      if (stage == 6) {
        Ref<IWidget> second = s->SecondHole(), cursor = ChildWidget(b, "cursor_click");
        if (second && cursor && cursor->GetVisible() &&
            cursor->GetLeft() == second->GetLeft() - 10 &&
            cursor->GetTop() == second->GetTop() - 10)
          ++w.swapsAimedRight;
      }
      if (stage == 7) {
        std::vector<int> chain;
        for (int i = 1; i <= 3; ++i) {
          int ring = 0, spoke = 0;
          s->ChainHole(i, ring, spoke);
          chain.push_back(LayoutIndex(b, ring, spoke));
        }
        if (chain[0] >= 0 && chain[0] == chain[1] && chain[1] == chain[2]) ++w.chainsOfOneColour;
      }
      if (stage == 10) {
        w.refilled.push_back(Snapshot(b));
        w.rounds.push_back(s->GetRound());
        auto* ls = dynamic_cast<THowToPlayLettersScenario*>(s);
        if (ls && !ls->GetPendingLetterName().empty()) ++w.fogWithLetterInFlight;
      }
      if (stage == 11) {
        EXPECT_TRUE(b->IsPaused()) << w.board << " paused by the screen on its event";
        const std::string other = w.board == "gameboard_v" ? "gameboard_l" : "gameboard_v";
        EXPECT_FALSE(Board(other)->IsPaused()) << other << " resumed";
        playing.push_back(other);
        std::string phrase;
        for (int i = 1; i <= 3; ++i) phrase += Uncovered(i) ? "+" : "-";
        w.uncovered.push_back(phrase);
      }
    }
  }
  for (int k = 0; k < 2; ++k) {
    const Watch& w = watches[k];
    const auto& table = k == 0 ? kVertical : *kind.second;
    SCOPED_TRACE(w.board);
    ASSERT_GE(w.refilled.size(), 3u) << "three rounds played";
    // 1, then 2..11 for ever.
    ASSERT_GE(w.stages.size(), 31u);
    EXPECT_EQ(w.stages[0], 1);
    for (size_t i = 1; i < w.stages.size(); ++i)
      EXPECT_EQ(w.stages[i], w.stages[i - 1] == 11 ? 2 : w.stages[i - 1] + 1) << "at " << i;
    for (size_t r = 0; r < w.refilled.size(); ++r) {
      const int round = int(r % 3) + 2 > 3 ? 1 : int(r % 3) + 2;
      EXPECT_EQ(w.rounds[r], round);
      EXPECT_EQ(w.refilled[r], table.at(round)) << "refilled for round " << round;
    }
    EXPECT_EQ(w.swapsAimedRight, int(w.refilled.size()));
    EXPECT_EQ(w.chainsOfOneColour, int(w.refilled.size()));
    EXPECT_EQ(w.fogWithLetterInFlight, 0);
  }
  // v, l, v, l, ...: each event hands over to the other board.
  for (size_t i = 0; i < playing.size(); ++i)
    EXPECT_EQ(playing[i], i % 2 ? "gameboard_v" : "gameboard_l");
  if (letters) {
    // Round 1 bursts E, round 2 W, round 3 B; the phrase is covered afresh when round 1 returns.
    EXPECT_EQ(watches[1].uncovered[0], "-+-");
    EXPECT_EQ(watches[1].uncovered[1], "++-");
    EXPECT_EQ(watches[1].uncovered[2], "+++");
    std::string phrase;
    for (int i = 1; i <= 3; ++i)
      phrase +=
          ChildWidget(Letter(std::to_string(i)).get(), "face")->GetProperty("text").AsString();
    EXPECT_EQ(phrase, "WEB");
  } else {
    EXPECT_FALSE(Letter("1")) << "the plain script lays out no phrase";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HowToPlayRounds,
    ::testing::Values(Kind{"Letters", "scenario_how_to_play_letters", &kLetters},
                      Kind{"Horizontal", "scenario_how_to_play", &kHorizontal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HowToPlayTest, FirstRunPageAndShowAgainAreStored) {
  struct Case {
    const char* label;
    bool params;
    const char* firstRun;  // nullptr: not in the list
    bool first;
  };
  const Case cases[] = {{"no list", false, nullptr, false},
                        {"empty list", true, nullptr, true},
                        {"first_run yes", true, "yes", true},
                        {"first_run no", true, "no", false}};
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ref<TParamCollection> params = Create<TParamCollection>();
    if (c.firstRun) params->SetValue("first_run", Variant(c.firstRun));
    game_->CloseGameScreen(screen_.get(), nullptr);
    ASSERT_TRUE(game_->ShowGameScreen("GS_HowToPlay", c.params ? params.get() : nullptr));
    EXPECT_EQ(screen_->FindWidget("button_start")->GetVisible(), c.first);
    EXPECT_EQ(screen_->FindWidget("checkbox_showagain")->GetVisible(), c.first);
    EXPECT_EQ(screen_->FindWidget("button_close")->GetVisible(), !c.first);
    EXPECT_EQ(screen_->FindWidget("button_prolog")->GetVisible(), !c.first);
  }

  // Ticking the box means "not again", stored at once; clearing it, "again".
  Ref<IWidget> box = screen_->FindWidget("checkbox_showagain");
  for (bool ticked : {true, false, true}) {
    box->SetProperty("CheckBoxState", Variant(ticked));
    screen_->HandleEvent(box.get(), ecCheckBoxToggle, 0);
    std::string stored;
    ASSERT_TRUE(GetGlobalOption("show_how_to_play", stored));
    EXPECT_EQ(stored, ticked ? "no" : "yes");
  }
  box->SetProperty("CheckBoxState", Variant(false));
  game_->CloseGameScreen(screen_.get(), nullptr);
  ASSERT_TRUE(game_->ShowGameScreen("GS_HowToPlay", Create<TParamCollection>().get()));
  EXPECT_TRUE(box->GetProperty("CheckBoxState").AsBool()) << "the page shows the stored choice";

  // A 32779 from a widget that is no board pauses only that widget.
  Ref<IWidget> title = screen_->FindWidget("label_title");
  const bool vPaused = Board("gameboard_v")->IsPaused(), lPaused = Board("gameboard_l")->IsPaused();
  screen_->HandleEvent(title.get(), kEventSwitchBoard, 0);
  EXPECT_TRUE(title->IsPaused());
  EXPECT_EQ(Board("gameboard_v")->IsPaused(), vPaused);
  EXPECT_EQ(Board("gameboard_l")->IsPaused(), lPaused);

  screen_->HandleEvent(screen_->FindWidget("button_start").get(), ecButtonClick, 0);
  EXPECT_FALSE(game_->ShownScreens->FindGameScreen(Variant("GS_HowToPlay")));
}

TEST_F(HowToPlayTest, RulesInTheGameMenuOpenTheHelpPageWithTheStory) {
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  game_->CloseGameScreen(screen_.get(), nullptr);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  Ref<TParamCollection> chosen = Create<TParamCollection>();
  chosen->SetValue("Button", Variant("button_rules"));
  game_->CloseGameScreen(game_->GameScreens->FindGameScreen(Variant("GS_MiniMenu")).get(),
                         chosen.get());
  ASSERT_TRUE(game_->ShownScreens->FindGameScreen(Variant("GS_HowToPlay")));
  EXPECT_TRUE(screen_->FindWidget("button_close")->GetVisible()) << "the help page";
  EXPECT_FALSE(screen_->FindWidget("checkbox_showagain")->GetVisible());
  // The story button opens the intro by itself; the page stays below it.
  Ref<IWidget> story = screen_->FindWidget("button_prolog");
  ASSERT_TRUE(story);
  const TRect r = story->GetBoundsRect();
  Click({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  EXPECT_TRUE(game_->ShownScreens->FindGameScreen(Variant("GS_Intro")));
  EXPECT_TRUE(game_->ShownScreens->FindGameScreen(Variant("GS_HowToPlay")));
}

// The panel's soft shadow and the margins round it show the screen below, drawn anew each frame:
// were the page to hide that screen, the shadow would be laid over its own last frame again and
// again and darken to a black rim.
TEST_F(HowToPlayTest, TheScreenBelowShowsRoundThePanelFrameAfterFrame) {
  SetGlobalOption("show_intro", "no");
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  ASSERT_TRUE(game_->ShowGameScreen("GS_MainMenu", nullptr));
  Tick();
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  const Ref<IWidget> frame = screen_->FindWidget("frame");
  ASSERT_TRUE(frame);
  const TRect window = screen_->GetWindow()->GetRect(), panel = frame->GetBoundsRect();
  // Just below the panel's lower edge, in its shadow, and in the margin to its left.
  const int points[][2] = {
      {window.Left + (panel.Left + panel.Right) / 2, window.Top + panel.Bottom - 10},
      {window.Left + panel.Left + 4, window.Top + (panel.Top + panel.Bottom) / 2}};
  auto lightness = [&](const int* p) {
    const uint8_t* px = &video_.Frame[(size_t(p[1]) * video_.FrameWidth + p[0]) * 4];
    return px[1] + px[2] + px[3];
  };
  for (int i = 0; i < 3; ++i) Tick(40);
  ASSERT_FALSE(video_.Frame.empty());
  int first[2];
  for (int k = 0; k < 2; ++k) first[k] = lightness(points[k]);
  for (int i = 0; i < 40; ++i) Tick(40);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(first[k], 60);
    EXPECT_GT(lightness(points[k]), first[k] * 3 / 4);
  }
}

TEST_F(HowToPlayTest, BoardRemapsColoursAndFindsHolesByTheirProperties) {
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  THowToPlayGameBoardControl* v = Board("gameboard_v");
  std::array<int32_t, 7> sorted = v->GetColorMap();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<int32_t, 7>{0, 1, 2, 3, 4, 5, 6})) << "a permutation";
  EXPECT_EQ(v->CreateBall(2, nullptr, true)->GetColor(), v->GetColorMap()[2]);
  EXPECT_EQ(v->CreateBall(2, nullptr, false)->GetColor(), 2);
  EXPECT_EQ(v->CreateBall(9, nullptr, true)->GetColor(), 9) << "outside the map: unchanged";
  // A hole renamed still answers by its ring and spoke.
  Ref<IWidget> hole = v->GetHole(3, 1);
  ASSERT_TRUE(hole);
  hole->SetName("corner");
  EXPECT_EQ(v->GetHole(3, 1), hole);
  EXPECT_FALSE(v->GetHole(4, 0));
  EXPECT_FALSE(v->GetBallOfHole(v->GetHole(0, 0).get())) << "the centre holds no ball";
  EXPECT_TRUE(v->FindLink("hole11", "hole10"));
  EXPECT_FALSE(v->FindLink("hole10", "hole31"));
}

TEST_F(HowToPlayTest, AnHourOpenKeepsItsWorkAndObjectsFlat) {
  ASSERT_NO_FATAL_FAILURE(Open(nullptr));
  Tick();
  // Frames of the screen's own update: the hour is simulated, so nothing is drawn.
  struct Sample {
    long live = 0;
    size_t tracked = 0, groupChildren = 0;
  };
  auto sample = [&] {
    Sample s;
    s.live = LiveObjectCount();
    for (const char* name : {"gameboard_v", "gameboard_l"}) {
      s.tracked += Script(name)->GetChildNames().size();
      s.groupChildren += ChildWidget(Board(name), "scenario_group")->GetChildren()->GetCount();
    }
    return s;
  };
  auto run = [&](int ms) {
    Sample most;
    for (int t = 0; t < ms; t += 40) {
      screen_->Update(40);
      const Sample s = sample();
      most.live = std::max(most.live, s.live);
      most.tracked = std::max(most.tracked, s.tracked);
      most.groupChildren = std::max(most.groupChildren, s.groupChildren);
    }
    return most;
  };
  run(60000);  // the first loops of both boards
  const Sample early = run(10 * 60000);
  run(40 * 60000);
  const Sample late = run(10 * 60000);
  EXPECT_LE(late.live, early.live);
  EXPECT_LE(late.tracked, early.tracked);
  EXPECT_LE(late.groupChildren, early.groupChildren);
  EXPECT_GT(early.groupChildren, 0u) << "the boards did play";
}

}  // namespace
}  // namespace vc::datatest
