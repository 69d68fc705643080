// The board control on a small window (tests/board/fixtures/board_window.xml): a web of 3 rings
// and 4 spokes, its links, tiny templates, five levels; a level manager that logs what the board
// tells it, a game that logs the screens asked for, and a profile in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include "board/BoardRegistry.h"
#include "board/GameBoardControl.h"
#include "engine/ImageDecoders.h"
#include "engine/ImageEncoders.h"
#include "engine/MultiLanguages.h"
#include "engine/UserProfile.h"
#include "foundation/Errors.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeGame.h"
#include "tests/support/Registrations.h"
#include "tests/support/TempFolder.h"
#include "widgets/WidgetWindow.h"

namespace vc::test {
namespace {

using Lines = std::vector<std::string>;
// Set to the fixture's log in SetUp and cleared in TearDown. While it is null, Log drops every
// line.
Lines* gBoardLog = nullptr;
void Log(const std::string& line) {
  if (gBoardLog) gBoardLog->push_back(line);
}

// User data goes to the temporary folder, with a trailing slash, so the profile and preview files
// land there. Resource group loads are logged with "sync" or "async", and releases are logged too.
class TBoardEngine : public TFakeEngine {
 public:
  std::string GetUserDataDir() override { return Dir + "/"; }
  void LoadResources(IHierStorage*, const std::string& group, TLoadMode mode) override {
    Log("load " + group + (mode == lm_Synchronous ? " sync" : " async"));
  }
  void ReleaseResources(const std::string& group) override { Log("release " + group); }
  std::string Dir;
};

// Returning false means no screen is shown, so a request leaves the board where it is. The log
// line has the form "show GS_Map level=2 animate_level=1".
class TBoardGame : public TGameStandIn {
 public:
  // No screen exists here: every request is logged and refused.
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override {
    Log("show " + name + ParamText(params));
    return false;
  }
  Ref<IUserProfileCollection> GetUserProfiles() override { return Profiles; }
  void ShowMainScreen() override { Log("main screen"); }

  Ref<TUserProfileCollection> Profiles;
};

// Each event the board sends to its screen is logged as "event <sender name> <code>".
class TBoardScreen : public TScreenStandIn {
 public:
  TBoardScreen() {
    OnEvent = [](IWidget* sender, int32_t code, int32_t) {
      Log("event " + sender->GetName() + " " + std::to_string(code));
    };
  }
};

// Registered as "QuestLevelManager" in SetUp. SetOwner logs the owner's level and calls SetupLevel
// at once. Both mouse calls report the press as taken.
class TTestLevelManager : public TNamedObject, public virtual ILevelManager {
 public:
  // Static hook run after each logged update while an owner is attached. SetUp resets it for every
  // test.
  static inline std::function<void(ILevelManagerOwner&)> OnUpdate;
  void SetOwner(ILevelManagerOwner* owner) override {
    Owner = owner;
    Log("manager start " + std::to_string(owner->GetLevel()));
    owner->SetupLevel();
  }
  void DetachOwner() override { Owner = nullptr; }
  bool MouseDown(int32_t, int32_t, int32_t, uint8_t) override { return true; }
  bool MouseUp(int32_t, int32_t, int32_t, uint8_t) override { return true; }
  void Update(int32_t dt) override {
    Log("manager update " + std::to_string(dt));
    if (OnUpdate && Owner) OnUpdate(*Owner);
  }
  void ScenarioFinished(const std::string& name) override { Log("finished " + name); }
  void HolesExploded(const std::string& holes) override { Log("exploded " + holes); }
  ILevelManagerOwner* Owner = nullptr;
};

// A scenario that records the board's request to hurry.
class TProbeScenario : public TSingleWidget {
 public:
  static const TPropertyTable& ClassProperties() {
    using W = TProbeScenario;
    static const TPropertyTable table(
        TSingleWidget::ClassProperties(),
        {TProperty<W>{"fast_complete", [](W& w) { return Variant(w.Hurried); },
                      [](W& w, const Variant& v) { w.Hurried = v.AsBool(); }}});
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  bool Hurried = false;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BoardTest : public ::testing::Test {
 protected:
  // The classes are registered before the window is loaded, so each type in the fixture resolves.
  // The log pointer is set before anything can log. The font gives every capital, '<', '&', '"'
  // and '?' a 10 x 20 glyph and nothing to lower-case letters. The player "Ann" is selected, so
  // the profile reads and writes go to her.
  void SetUp() override {
    test::RegisterThroughControls();
    RegisterBoardClasses();
    RegisterClass<TTestLevelManager>("QuestLevelManager");
    gBoardLog = &log_;
    TTestLevelManager::OnUpdate = nullptr;
    engine_ = Create<TBoardEngine>();
    engine_->Dir = folder_.String();
    std::vector<std::tuple<char16_t, int, int>> glyphs;
    for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ<&\"?"))
      glyphs.emplace_back(c, 10, 20);
    engine_->Resources["font"] = ctest::SyntheticFont(glyphs);
    game_ = Create<TBoardGame>();
    game_->Engine = engine_.get();
    game_->Profiles = Create<TUserProfileCollection>();
    game_->Profiles->AddProfile("Ann");
    game_->Profiles->SelectProfile("Ann");
    screen_ = Create<TBoardScreen>();
    screen_->Engine = engine_.get();
    screen_->Game = game_.get();
    // Every language file read gets this text. Level 1's word is "ab c", level 2's (unescaped) is
    // x<&", and "text_win" is "won".
    MultiLanguages().FileReader = [](const std::string&) -> std::optional<std::string> {
      return "<language id='t' name='T'><strings><string name='level1'>ab c</string>"
             "<string name='level2'>x&lt;&amp;\"</string><string name='text_win'>won</string>"
             "</strings></language>";
    };
    MultiLanguages().LoadLanguageFile("test.lng");
    window_ = Create<TWindow>();
    window_->LoadFromStorage(
        LoadStorageFromString(ReadFile(VC_SOURCE_DIR "/tests/board/fixtures/board_window.xml"))
            .get());
    window_->SetOwner(screen_.get());
    // The dynamic_cast gives null if "board" is missing or of another type, and the assertion then
    // stops the test.
    board_ = Ref<TGameBoardControl>(dynamic_cast<TGameBoardControl*>(
        window_->GetWidgets()->FindWidget(Variant("board")).get()));
    ASSERT_TRUE(board_);
  }
  // The board reference is dropped and the window's links released before the window itself. The
  // language is reset by loading a name the reader reports as missing, and then the hook is
  // removed. The log pointer is cleared because log_ goes with the fixture.
  void TearDown() override {
    board_ = nullptr;
    if (window_) window_->ReleaseLinks();
    window_ = nullptr;
    MultiLanguages().FileReader = [](const std::string&) -> std::optional<std::string> {
      return std::nullopt;
    };
    MultiLanguages().LoadLanguageFile("none");
    MultiLanguages().FileReader = nullptr;
    gBoardLog = nullptr;
  }

  Ref<IParamCollection> Profile() { return game_->Profiles->GetCurrentProfile()->GetParams(); }
  Ref<IWidget> W(const std::string& name) {
    return window_->GetWidgets()->FindWidget(Variant(name));
  }
  // A null parent gives null, so chains such as Hole() need no checks in between.
  Ref<IWidget> In(const Ref<IWidget>& parent, const std::string& name) {
    return parent ? parent->GetChildren()->FindWidget(Variant(name)) : nullptr;
  }
  Ref<IWidget> Hole(const std::string& name) { return In(In(board_, "holes"), name); }
  std::u16string Text(const Ref<IWidget>& w) { return w->GetProperty("text").AsWideString(); }
  // Returns the lines so far and empties the log, so the next check sees only new lines.
  Lines Take() { return std::exchange(log_, {}); }
  // Keeps the lines that begin with prefix, without emptying the log.
  Lines Matching(const std::string& prefix) {
    Lines out;
    for (const std::string& line : log_)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  Lines log_;
  TempFolder folder_{"vc-board"};
  Ref<TBoardEngine> engine_;
  Ref<TBoardGame> game_;
  Ref<TBoardScreen> screen_;
  Ref<TWindow> window_;
  Ref<TGameBoardControl> board_;
};

// ---------------------------------------------------------------------------------------------
// Values, properties and their displays

TEST_F(BoardTest, NamedPropertiesAreExactAndOnlyTheBoardsOwn) {
  // Names match exactly. The string "12" is read as 12, and level 12 shows as stage 3, step 2: (12
  // - 1) / 5 + 1 and (12 - 1) % 5 + 1.
  board_->SetProperty("Lives", Variant(4));
  board_->SetProperty("Level", Variant("12"));
  board_->SetProperty("changes", Variant(7));
  // The replay mode shows its label and hides the lives, and the levels mode shows the lives
  // again.
  board_->SetProperty("PlayMode", Variant("replay"));
  EXPECT_EQ(board_->GetProperty("Lives"), Variant(4));
  EXPECT_EQ(board_->GetProperty("Level"), Variant(12));
  EXPECT_EQ(Text(W("text_level")), u"3-2");
  EXPECT_EQ(Text(W("text_lives")), u"4");
  EXPECT_EQ(Text(In(board_, "text_changes")), u"7");
  EXPECT_EQ(board_->GetProperty("PlayMode"), Variant("replay"));
  EXPECT_TRUE(W("label_replay_mode")->GetVisible());
  EXPECT_FALSE(W("label_lives")->GetVisible());
  EXPECT_FALSE(W("text_lives")->GetVisible());
  board_->SetProperty("PlayMode", Variant("levels"));
  EXPECT_FALSE(W("label_replay_mode")->GetVisible());
  EXPECT_TRUE(W("text_lives")->GetVisible());

  board_->SetProperty("score", Variant(500));  // wrong case: nothing
  EXPECT_EQ(board_->GetScore(), 0);
  board_->SetProperty("Score", Variant(500));
  EXPECT_EQ(board_->GetScore(), 500);
  EXPECT_EQ(W("text_score")->GetProperty("value"), Variant(500));
  board_->SetProperty("Lives", Variant("many"));  // does not convert: kept
  EXPECT_EQ(board_->GetLives(), 4);
  board_->SetProperty("fast_complete", Variant(true));
  EXPECT_EQ(board_->GetProperty("fast_complete"), Variant(true));
  // Write-only, and the ancestors' names are not reachable.
  EXPECT_TRUE(board_->GetProperty("NumLetter").IsNull());
  EXPECT_TRUE(board_->GetProperty("visible").IsNull());
  EXPECT_TRUE(board_->GetProperty("lives").IsNull());
  board_->SetProperty("visible", Variant(false));
  EXPECT_TRUE(board_->GetVisible());
}

// Level numbers below 1 show as 1-1, 60 shows as 12-5, and 61 shows the "text_win" string. The
// clock shows minutes and whole seconds, so 59999 ms is "0:59" and 1 ms is "0:00". Zero or less
// shows "0".
TEST_F(BoardTest, LevelNumbersAndClockTexts) {
  const std::vector<std::pair<int, std::u16string>> levels = {
      {-3, u"1-1"}, {0, u"1-1"},  {1, u"1-1"},   {5, u"1-5"},
      {6, u"2-1"},  {12, u"3-2"}, {60, u"12-5"}, {61, u"won"}};
  for (const auto& [level, text] : levels)
    EXPECT_EQ(TGameBoardControl::FormatLevelNumber(level), text) << level;
  const std::vector<std::pair<int, std::u16string>> clocks = {
      {125000, u"2:05"}, {59999, u"0:59"}, {0, u"0"}, {-5, u"0"}, {1, u"0:00"}, {600000, u"10:00"}};
  board_->SetTimedLevel(true);
  for (const auto& [ms, text] : clocks) {
    board_->SetTimeLeft(ms);
    EXPECT_EQ(Text(In(board_, "text_timeleft")), text) << ms;
  }
  // Untimed, the clock shows no figure, whatever the time left; timed again, it shows the time.
  board_->SetTimedLevel(false);
  EXPECT_EQ(Text(In(board_, "text_timeleft")), u"-:--");
  board_->SetTimeLeft(0);
  EXPECT_EQ(Text(In(board_, "text_timeleft")), u"-:--");
  board_->SetTimeLeft(65000);
  board_->SetTimedLevel(true);
  EXPECT_EQ(Text(In(board_, "text_timeleft")), u"1:05");
  // Levels 6 and 16 count as open outer ring levels and 26 does not.
  EXPECT_TRUE(TGameBoardControl::IsOpenOuterRingLevel(6));
  EXPECT_TRUE(TGameBoardControl::IsOpenOuterRingLevel(16));
  EXPECT_FALSE(TGameBoardControl::IsOpenOuterRingLevel(26));
}

// A life comes once per rise, and only when the score crosses or reaches a multiple of 50000.
// 99999 to 100000 reaches one, so it earns a life. 100000 to 100001 starts on one, so it earns
// none. 40000 to 160000 passes three multiples yet adds one add_life widget.
TEST_F(BoardTest, AnExtraLifeOnlyWhenTheScoreRisesAcrossAMultipleOf50000) {
  struct Case {
    int from, to;
    bool life;
  };
  const std::vector<Case> cases = {
      {49990, 50010, true},    {10, 49999, false},    {0, 120000, false},  // a rise from 0: none
      {40000, 160000, true},   {50010, 49990, false},                      // a fall: none
      {100000, 100001, false}, {99999, 100000, true},
  };
  for (const Case& c : cases) {
    board_->SetScore(c.from);
    for (int i = 0; i < 3; ++i) board_->Update(50);  // the earlier life scenario ends
    ASSERT_FALSE(In(board_, "add_life"));
    board_->SetScore(c.to);
    EXPECT_EQ(bool(In(board_, "add_life")), c.life) << c.from << " -> " << c.to;
  }
}

// ---------------------------------------------------------------------------------------------
// Level start

TEST_F(BoardTest, StartGameTakesTheProfileAndSetsTheLevelUp) {
  // The profile holds Level 1, so the level 5 passed to StartGame is not used. The same goes for
  // the 99 score. Lives, score and FittingC come from the saved strings.
  Ref<IParamCollection> p = Profile();
  p->SetValue("Level", Variant("1"));
  p->SetValue("Lives", Variant("2"));
  p->SetValue("Score", Variant("1234"));
  p->SetValue("FittingC", Variant("0.9"));
  board_->SetProperty("changes", Variant(7));  // the level before
  board_->StartGame(5, "levels", 99);
  EXPECT_EQ(Text(In(board_, "text_changes")), u"") << "no count until the first turn";
  EXPECT_EQ(board_->GetLevel(), 1);
  EXPECT_EQ(board_->GetLives(), 2);
  EXPECT_EQ(board_->GetScore(), 1234);
  EXPECT_FALSE(In(board_, "add_life"));  // restoring a score earns nothing
  EXPECT_TRUE(board_->GetTimedLevel());
  EXPECT_EQ(board_->GetLevelTimeLimit(), 90000);  // (0.9 + 0.1) x 90 s
  EXPECT_EQ(board_->GetTimeLeft(), 90000);
  EXPECT_EQ(board_->GetState(), lms_PlayingGame);
  EXPECT_EQ(board_->GetColorCount(), 3);
  EXPECT_EQ(board_->GetBallColorCount(), 3);
  EXPECT_EQ(board_->GetCurrentLevel()->GetWord(), u"ab c");
  EXPECT_TRUE(W("button_menu")->GetVisible());
  EXPECT_FALSE(W("button_next")->GetVisible());
  // Level one has no resources of its own: released, nothing loaded.
  EXPECT_EQ(Matching("load "), Lines{});
  EXPECT_EQ(Matching("release "), Lines{"release ResourceLevelGroupName"});
  EXPECT_EQ(Matching("manager start"), Lines{"manager start 1"});
  Take();

  // "relax" is untimed; level two loads its resources; in replay the saved values are ignored.
  p->SetValue("PlayMode", Variant("relax"));
  // Replay takes the level 2 and the score 77 passed in, and the default 3 lives.
  board_->StartGame(2, "replay", 77);
  EXPECT_EQ(board_->GetLevel(), 2);
  EXPECT_EQ(board_->GetLives(), 3);
  EXPECT_EQ(board_->GetScore(), 77);
  EXPECT_FALSE(board_->GetTimedLevel());
  EXPECT_FALSE(W("chameleon_control")->GetVisible());
  EXPECT_EQ(board_->GetLevelTimeLimit(), 0);
  EXPECT_EQ(Matching("load "), Lines{"load ResourceLevelGroupName sync"});
}

TEST_F(BoardTest, ASavedValueThatDoesNotReadKeepsTheDefaultAndIsReported) {
  // The engine's listener writes into the board log, so the reports can be counted. Each
  // unreadable value is reported once, and the default stays: 3 lives and a fitting of 1.0.
  engine_->Listener = Log;
  Profile()->SetValue("Lives", Variant("many"));
  Profile()->SetValue("FittingC", Variant("fast"));
  board_->StartGame(1, "levels", 0);
  EXPECT_EQ(board_->GetLives(), 3);
  EXPECT_EQ(board_->GetLevelTimeLimit(), 99000);  // (1.0 + 0.1) x 90 s
  EXPECT_EQ(Matching("error in saved value Lives").size(), 1u);
  EXPECT_EQ(Matching("error in saved value FittingC").size(), 1u);
}

TEST_F(BoardTest, RandomBallsTakeTheirColourFromTheBonusKind) {
  board_->StartGame(7, "replay", 0);
  // Kinds 1 and 2 give colours 16 and 15, and kinds 3 and 5 give 14. Kinds 4 and 8 also give 14
  // and carry a BonusColor of at most 3. Kind 6 keeps an ordinary colour, one of level 7's four
  // colours 0 to 3.
  TBonusTypeCollection& types = board_->GetBonusTypes();
  // Without "totalweight" a bonus always comes; the one type of the case is drawn.
  types.LoadFromStorage(*LoadStorageFromString(
      "<bonustypes><context_params><content><context_param name='weight'><context_values>"
      "<context_value value='1'/></context_values></context_param></content></context_params>"
      "</bonustypes>"));
  struct Case {
    int kind, color;
    bool bonusColor;
  };
  const std::vector<Case> cases = {{1, 16, false}, {2, 15, false}, {3, 14, false}, {5, 14, false},
                                   {4, 14, true},  {8, 14, true},  {6, -1, false}};
  for (const Case& c : cases) {
    types.Clear();
    types.LoadFromStorage(*LoadStorageFromString(
        "<bonustypes><bonustype name='t' type='vellichord_bonustype' bonustype='" +
        std::to_string(c.kind) +
        "'><context_params><content><context_param name='weight'><context_values>"
        "<context_value value='1'/></context_values></context_param></content>"
        "</context_params></bonustype></bonustypes>"));
    Ref<IBallWidget> ball = board_->CreateRandomBall(true);
    ASSERT_TRUE(ball->GetBonus()) << c.kind;
    EXPECT_EQ(ball->GetBonus()->GetBonusTypeId(), c.kind);
    if (c.color >= 0) {
      EXPECT_EQ(ball->GetColor(), c.color) << c.kind;
    } else {
      EXPECT_TRUE(ball->GetColor() >= 0 && ball->GetColor() <= 3) << c.kind;
    }
    Ref<IParam> bonusColor = ball->GetBonus()->GetParams().GetParam(Variant("BonusColor"));
    EXPECT_EQ(bool(bonusColor), c.bonusColor) << c.kind;
    if (bonusColor) {
      EXPECT_LE(bonusColor->GetValue().AsInt(), 3);
    }
  }
}

TEST_F(BoardTest, ReplayTakesTheLevelTimeExactly) {
  // In replay the level's time is taken as it is, 60000 ms. In levels mode it is scaled by the
  // fitting.
  Profile()->SetValue("FittingC", Variant("1.5"));
  board_->StartGame(7, "replay", 0);
  EXPECT_EQ(board_->GetLevelTimeLimit(), 60000);
  board_->StartGame(7, "levels", 0);
  EXPECT_EQ(board_->GetLevelTimeLimit(), 96000);  // (1.5 + 0.1) x 60 s
}

TEST_F(BoardTest, LevelNumbersOutsideTheGame) {
  // Above 60: the win screen and nothing started.
  Profile()->SetValue("Level", Variant("61"));
  board_->StartGame(1, "levels", 0);
  EXPECT_EQ(Take(), Lines{"show GS_GameWin user_name=Ann"});
  EXPECT_FALSE(board_->GetCurrentLevel());
  for (int i = 0; i < 5; ++i) board_->Update(10);
  EXPECT_EQ(Take(), Lines{});

  // Below 1 counts as 1.
  Profile()->SetValue("Level", Variant("-4"));
  board_->StartGame(1, "levels", 0);
  EXPECT_EQ(board_->GetLevel(), 1);
  ASSERT_TRUE(board_->GetCurrentLevel());
  EXPECT_EQ(board_->GetCurrentLevel()->GetLevel(), 1);
}

TEST_F(BoardTest, ALevelWithoutDefinitionReturnsToTheMainMenuOnce) {
  // Told on stderr in every run, as a damaged data set is, not only to a developer.
  engine_->Listener = Log;
  // The problem sink is set, so each report is logged with a "problem " prefix.
  SetProblemSink([](const std::string& line) { Log("problem " + line); });
  Profile()->SetValue("Level", Variant("3"));
  board_->StartGame(3, "levels", 0);
  for (int i = 0; i < 20; ++i) board_->Update(10);
  board_->MouseDown(1, 1, 0, mbLeftButton);
  // The same level again, as a second try of the player would start it: no second line.
  board_->StartGame(3, "levels", 0);
  SetProblemSink(nullptr);
  EXPECT_EQ(Matching("problem "),
            Lines{"problem level 3 has no definition; back to the main menu"});
  EXPECT_EQ(Matching("error in ").size(), 0u);
  EXPECT_EQ(Matching("main screen").size(), 2u);
  EXPECT_EQ(Matching("manager").size(), 0u);
  EXPECT_EQ(board_->GetLives(), 3);
  EXPECT_EQ(board_->CountBallsOfColor(0) + board_->CountBallsOfColor(1), 0);
}

TEST_F(BoardTest, TheColourMapIsClearedAndClamped) {
  // Ten colour entries are clamped to 8 colours, with 7 of them for balls. The asserted map holds
  // 0 twice. Level 7 lists four colours, so the map's entries from 4 to 7 are 0.
  board_->StartGame(5, "replay", 0);  // ten entries in "ballcolors"
  EXPECT_EQ(board_->GetColorCount(), 8);
  EXPECT_EQ(board_->GetBallColorCount(), 7);
  std::multiset<int> seen(board_->GetColorMap().begin(), board_->GetColorMap().end());
  EXPECT_EQ(seen, (std::multiset<int>{0, 0, 1, 2, 3, 4, 5, 6}));
  board_->StartGame(7, "replay", 0);  // four: the rest of the map is zero
  std::multiset<int> first(board_->GetColorMap().begin(), board_->GetColorMap().begin() + 4);
  EXPECT_EQ(first, (std::multiset<int>{0, 1, 2, 3}));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(board_->GetColorMap()[size_t(i)], 0) << i;
  EXPECT_EQ(board_->GetBallColorCount(), 4);
  // Balls by colour index take the level's colours; other codes pass as they are.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(board_->CreateBall(i, nullptr, true)->GetColor(), board_->GetColorMap()[size_t(i)]);
  EXPECT_EQ(board_->CreateBall(15, nullptr, true)->GetColor(), 15);
  EXPECT_EQ(board_->CreateBall(5, nullptr, false)->GetColor(), 5);
}

TEST_F(BoardTest, ATimedLevelWithoutTimeIsUntimed) {
  // A time of 0 makes the level untimed. Winning it with fast complete moves to level 3 and leaves
  // the fitting at 1.0.
  board_->StartGame(2, "levels", 0);  // "time" 0
  EXPECT_FALSE(board_->GetTimedLevel());
  EXPECT_EQ(board_->GetLevelTimeLimit(), 0);
  board_->SetLevelResult(true);
  board_->SetFastComplete(true);
  board_->Update(10);
  EXPECT_EQ(board_->GetTimeFitting(), 1.0);
  EXPECT_EQ(board_->GetLevel(), 3);
}

// ---------------------------------------------------------------------------------------------
// Filling the web

TEST_F(BoardTest, SetupLevelFillsTheInPlayHolesWithoutAChainOverManySeeds) {
  // Every seed must give 12 balls on the 3 x 4 in-play holes and no chain. "ab c" has three
  // letters, numbered 1, 2 and 4, since the space at place 3 takes no ball. The letters in hole10
  // and hole21 must be on balls.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    engine_->Generator = TRandomGenerator(seed);
    board_->StartGame(1, "replay", 0);
    TMatrix m;
    board_->GetMatrix(m);
    EXPECT_FALSE(board_->HasAnyChain(m)) << "seed " << seed;
    int balls = 0, letters = 0;
    std::set<int> numbers;
    for (int i = 0; i < board_->GetHolesGroup()->GetCount(); ++i) {
      Ref<IBallWidget> ball = board_->GetBallOfHole(board_->GetHolesGroup()->WidgetAt(i));
      if (!ball) continue;
      ++balls;
      if (Ref<IBonus> bonus = ball->GetBonus()) {
        ++letters;
        numbers.insert(bonus->GetParams().GetParam(Variant("NumLetter"))->GetValue().AsInt());
      }
    }
    EXPECT_EQ(balls, 12) << "seed " << seed;
    // "ab c": three letters, the W holes first, the third on a plain ball.
    EXPECT_EQ(letters, 3);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 4}));
    for (const char* w : {"hole10", "hole21"})
      EXPECT_TRUE(board_->GetBallOfHole(Hole(w).get())->GetBonus()) << w << " seed " << seed;
  }
  // The centre never holds a ball.
  EXPECT_FALSE(board_->GetBallOfHole(Hole("hole00").get()));
}

TEST_F(BoardTest, HolesOutsideTheLevelOrBrokenGetNoBall) {
  board_->StartGame(2, "replay", 0);  // two rings; hole22 broken; colour 9 is out of range
  EXPECT_EQ(board_->GetWebLevels(), 2);
  for (int i = 0; i < board_->GetHolesGroup()->GetCount(); ++i) {
    IWidget* hole = board_->GetHolesGroup()->WidgetAt(i);
    const std::string name = hole->GetName();
    // The fifth character of a hole name is its ring digit. Rings 0 and 3 lie outside the two
    // rings of level 2, and hole22 is broken.
    const bool inPlay = name[4] != '0' && name[4] != '3' && name != "hole22";
    Ref<IBallWidget> ball = board_->GetBallOfHole(hole);
    EXPECT_EQ(bool(ball), inPlay) << name;
    if (ball) {
      EXPECT_TRUE(ball->GetColor() >= 3 && ball->GetColor() <= 6) << name;
    }
  }
}

TEST_F(BoardTest, SetupLevelKeepsAnUnavoidableChainAndPlacesNoBallWithoutDefinitions) {
  // Every hole a fixed colour: the chain cannot be drawn away; the board is kept as it is.
  board_->StartGame(7, "replay", 0);
  // A fixed-colour default ('C') with colour 0 fills all 12 holes alike. The set-up cannot redraw
  // the chain away, so it keeps the board.
  TVCHolesDef& defs = board_->GetLevels().GetLevelByNumber(7)->CreateHolesDef();
  defs.BallTypeDefault = 'C';
  defs.BallColorDefault = 0;
  board_->SetupLevel();
  EXPECT_EQ(board_->CountBallsOfColor(board_->GetColorMap()[0]), 12);
  TMatrix m;
  board_->GetMatrix(m);
  EXPECT_TRUE(board_->HasAnyChain(m));
  // Taking a ball from an empty hole, and a hole without a definition, are harmless.
  board_->ClearBoard();
  board_->ClearBoard();
  EXPECT_EQ(board_->CountBallsOfColor(board_->GetColorMap()[0]), 0);

  // A level without hole definitions places no ball.
  board_->GetLevels().GetLevelByNumber(7)->ClearHolesDef();
  board_->SetupLevel();
  for (int r = 1; r <= 3; ++r)
    for (int a = 0; a < 4; ++a) EXPECT_FALSE(board_->GetBallOfHole(board_->GetHole(r, a).get()));
}

TEST_F(BoardTest, LinkTintsJoinTwoBallsOfOneOrdinaryColour) {
  board_->StartGame(2, "replay", 0);
  // put replaces whatever a hole holds with one visible ball of the given colour.
  auto put = [&](const char* hole, int color) {
    Ref<IWidget> h = Hole(hole);
    for (int i = 0; i < h->GetChildren()->GetCount(); ++i)
      h->GetChildren()->WidgetAt(i)->SetDead(true);
    h->GetChildren()->RemoveDead();
    Ref<IBallWidget> ball = board_->CreateBall(color, nullptr, false);
    ball->SetVisible(true);
    h->GetChildren()->AddWidget(ball);
  };
  Ref<IWidget> links = W("web");
  struct Case {
    const char *a, *b, *link;
    int color;
    bool shown;
  };
  // A link is named by its two holes, lower spoke first, so "hole10hole13" joins spokes 0 and 3.
  // The broken link 20-21 stays hidden, and colour 14 gets no tint. Switching the tint off hides
  // every case again.
  const std::vector<Case> cases = {
      {"hole11", "hole12", "hole11hole12", 2, true},
      {"hole13", "hole10", "hole10hole13", 4, true},   // across spoke 0: spoke 0 first
      {"hole20", "hole21", "hole20hole21", 2, false},  // a broken link stays hidden
      {"hole12", "hole13", "hole12hole13", 14, false},
  };
  for (const Case& c : cases) {
    put(c.a, c.color);
    put(c.b, c.color);
    board_->UpdateLinkColors(Hole(c.a).get(), true);
    Ref<IWidget> link = In(links, c.link);
    EXPECT_EQ(link->GetVisible(), c.shown) << c.link;
    if (c.shown) {
      EXPECT_EQ(uint32_t(link->GetProperty("fillcolor").AsInt64()),
                c.color == 2 ? 0xBFFAFA4Fu : 0xBF19EFFAu);
    }
    board_->UpdateLinkColors(Hole(c.a).get(), false);
    EXPECT_FALSE(link->GetVisible());
  }
}

// ---------------------------------------------------------------------------------------------
// The level states, scenarios and the level manager

TEST_F(BoardTest, TheRememberedScenarioEndIsReportedOnceBeforeTheManagersUpdate) {
  // The log is emptied after the level start, so only the scenario and update lines remain.
  board_->StartGame(1, "replay", 0);
  Take();
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("name", Variant("first"));
  params->SetValue("ttl", Variant("30"));
  ASSERT_TRUE(board_->StartScenario("scenario_probe", params.get(), true));
  params->SetValue("name", Variant("second"));
  // ttl is 30 ms, so with 10 ms updates the end comes on the third update. It is logged before
  // that update's manager line, for the remembered name "second" only. The unknown template leaves
  // that name as it was.
  ASSERT_TRUE(board_->StartScenario("scenario_probe", params.get(), true));  // replaces the name
  EXPECT_EQ(board_->GetScenarioName(), "second");
  EXPECT_FALSE(board_->StartScenario("no_such_template", nullptr, true));
  EXPECT_EQ(board_->GetScenarioName(), "second");
  for (int i = 0; i < 4; ++i) board_->Update(10);
  EXPECT_EQ(Take(), (Lines{"manager update 10", "manager update 10", "finished second",
                           "manager update 10", "manager update 10"}));
  // A name set while no widget has it ends on the next update.
  board_->SetScenarioName("ghost");
  board_->Update(5);
  EXPECT_EQ(Take(), (Lines{"finished ghost", "manager update 5"}));
  // The manager may remember the next scenario from inside the report.
  EXPECT_EQ(board_->GetScenarioName(), "");
  // Play time sums the updates: 4 x 10 + 5 = 45 ms.
  EXPECT_EQ(board_->GetPlayTime(), 45);
  board_->HolesExploded(";hole10;hole11;hole12");
  EXPECT_EQ(Take(), Lines{"exploded ;hole10;hole11;hole12"});
}

TEST_F(BoardTest, FastCompleteFindsTheScenarioOnTheBoardFirstThenInItsGroup) {
  board_->StartGame(1, "replay", 0);
  // add puts a probe scenario named "complete" under parent, with its owner set.
  auto add = [&](const Ref<IWidget>& parent) {
    Ref<TProbeScenario> s = Create<TProbeScenario>();
    s->SetName("complete");
    s->SetParent(dynamic_cast<IWidgetOwner*>(parent.get()));
    parent->GetChildren()->AddWidget(s);
    return s;
  };
  Ref<TProbeScenario> inGroup = add(In(board_, "scenario_group"));
  board_->SetScenarioName("complete");
  board_->SetFastComplete(true);
  EXPECT_TRUE(inGroup->Hurried);
  inGroup->Hurried = false;
  Ref<TProbeScenario> onBoard = add(board_);
  // With a probe on the board as well, only that one is hurried, and the one in scenario_group is
  // left alone.
  board_->SetProperty("fast_complete", Variant(true));
  EXPECT_TRUE(onBoard->Hurried);
  EXPECT_FALSE(inGroup->Hurried);
}

TEST_F(BoardTest, ALostLevelEndsOnceAndTheLastLifeIsGameOver) {
  // Two lives. The first loss costs one, restarts level 1 once, stores 1 in the profile and adds a
  // penalty of 0.2. The fitting becomes a third of 1.2 plus two thirds.
  Profile()->SetValue("Lives", Variant("2"));
  board_->StartGame(1, "levels", 500);
  Take();
  // No screen answers; the level is replayed once, not once per frame.
  board_->SetLevelResult(false);
  for (int i = 0; i < 5; ++i) board_->Update(10);
  EXPECT_EQ(board_->GetLives(), 1);
  EXPECT_EQ(Matching("manager start"), Lines{"manager start 1"});
  EXPECT_EQ(board_->GetState(), lms_PlayingGame);
  EXPECT_EQ(Profile()->GetParam(Variant("Lives"))->GetValue().AsInt(), 1);
  EXPECT_NEAR(board_->GetTimePenalty(), 0.2, 1e-9);
  EXPECT_NEAR(board_->GetTimeFitting(), 0.4 + 2.0 / 3.0, 1e-9);
  Take();
  // Losing the last life ends the game. The click then sends the screen the board's event, and the
  // state becomes lms_EndGame.
  board_->SetLevelResult(false);
  for (int i = 0; i < 5; ++i) board_->Update(10);
  board_->MouseDown(0, 0, 0, mbLeftButton);
  EXPECT_EQ(Take(), Lines{"event board 32776"});
  EXPECT_EQ(board_->GetLives(), 0);
  EXPECT_EQ(board_->GetState(), lms_EndGame);
}

TEST_F(BoardTest, ACompletedLevelLeavesForTheMapOnceAfterFastComplete) {
  // LevelMax holds 12, so reaching level 2 leaves it as it is, while Level becomes 2.
  Profile()->SetValue("LevelMax", Variant("12"));
  board_->StartGame(1, "levels", 0);
  board_->SetTimeLeft(30000);
  Take();
  board_->SetLevelResult(true);
  board_->Update(10);
  EXPECT_EQ(Take(), Lines{});
  // Nothing is logged on the first update after the win. The click returns false and hurries the
  // end, and the map screen is asked for once over three updates.
  EXPECT_FALSE(board_->MouseDown(0, 0, 0, mbLeftButton));  // a click hurries the end
  for (int i = 0; i < 3; ++i) board_->Update(10);
  EXPECT_EQ(Take(), Lines{"show GS_Map level=2 animate_level=1"});
  EXPECT_EQ(board_->GetLevel(), 2);
  EXPECT_EQ(board_->GetTimePenalty(), 0.0);
  // Limit (1.0 + 0.1) x 90 s, 30 s left: 1/3 x (1.1 x 69 s / 99 s) + 2/3 x 1.0
  EXPECT_NEAR(board_->GetTimeFitting(), (1.1 * 69.0 / 99.0) / 3.0 + 2.0 / 3.0, 1e-9);
  EXPECT_EQ(Profile()->GetParam(Variant("Level"))->GetValue().AsInt(), 2);
  EXPECT_EQ(Profile()->GetParam(Variant("LevelMax"))->GetValue().AsInt(), 12);
}

TEST_F(BoardTest, ReplayModeReturnsToTheChooserWithoutChangingProgress) {
  // A lost replay level asks for the replay chooser with its level. Lives, the level and the
  // profile stay as they were.
  board_->StartGame(7, "replay", 0);
  Take();
  board_->SetLevelResult(false);
  for (int i = 0; i < 3; ++i) board_->Update(10);
  EXPECT_EQ(Take(), Lines{"show GS_Replay level=7 PlayMode=replay"});
  EXPECT_EQ(board_->GetLives(), 3);
  EXPECT_EQ(board_->GetLevel(), 7);
  EXPECT_FALSE(Profile()->GetParam(Variant("Level")));
}

TEST_F(BoardTest, WithoutAManagerTheLevelRunsAndTheMouseIsNotTaken) {
  // No manager class exists under this name. The level still starts, clicks are not taken, and a
  // remembered scenario name is cleared without a "finished" report.
  board_->SetLevelManagerClass("NoSuchManager");
  board_->StartGame(1, "levels", 0);
  EXPECT_EQ(board_->GetState(), lms_PlayingGame);
  EXPECT_FALSE(board_->MouseDown(1, 1, 0, mbLeftButton));
  EXPECT_FALSE(board_->MouseUp(1, 1, 0, mbLeftButton));
  board_->SetScenarioName("ghost");
  board_->Update(10);
  EXPECT_EQ(board_->GetScenarioName(), "");
  EXPECT_EQ(Matching("finished"), Lines{});
}

// ---------------------------------------------------------------------------------------------
// The level scene

TEST_F(BoardTest, TheLevelWordIsLaidOutAsTextAndUncoveredInBounds) {
  // Letters are named by their place in the word, from 1. "x" has no glyph here, so place 1 has no
  // letter.
  board_->StartGame(2, "replay", 0);  // the word x<&"
  Ref<IWidget> letters = W("letters_group");
  EXPECT_TRUE(letters->GetVisible());
  EXPECT_FALSE(W("location_items")->GetVisible());
  EXPECT_EQ(Text(In(letters, "2")), u"<");
  EXPECT_EQ(Text(In(letters, "3")), u"&");
  EXPECT_EQ(Text(In(letters, "4")), u"\"");
  EXPECT_FALSE(In(letters, "1"));  // no glyph for "x": no letter
  // Centred in the band: glyphs 20 high from top 25 give (120 - 45) / 2 + 25.
  EXPECT_EQ(W("text_phrase")->GetTop(), 62);
  Ref<IWidget> fader = In(letters, "appear_letter3");
  ASSERT_TRUE(fader);
  EXPECT_EQ(fader->GetProperty("currenttime"), Variant(-1350));
  EXPECT_EQ(In(letters, "3")->GetTransparentLevel(), 0);

  In(letters, "3")->SetVisible(false);
  // Numbers 0 and 5 fall outside the four places, so nothing is uncovered. The write-only
  // "NumLetter" property uncovers place 3.
  for (int n : {0, 5}) {
    board_->UncoverLetter(n);
    EXPECT_FALSE(In(letters, "3")->GetVisible()) << n;
  }
  board_->SetProperty("NumLetter", Variant(3));
  EXPECT_TRUE(In(letters, "3")->GetVisible());
  EXPECT_FALSE(In(letters, "uncover_3")->GetVisible());
}

TEST_F(BoardTest, TipsArePlacedAboveOrBelowThePoint) {
  Ref<IWidget> hint = W("hint");
  // Showing a tip clears the mouse stop. The board's fractional position is rounded: 10.6 gives 11
  // and 5.4 gives 5.
  board_->SetMouseStop(true);
  board_->SetLeft(10.6);
  board_->SetTop(5.4);
  board_->ShowTip(3, 10, 280, true);
  EXPECT_TRUE(hint->GetVisible());
  EXPECT_TRUE(In(hint, "text_hint3")->GetVisible());
  EXPECT_FALSE(In(hint, "text_hint1")->GetVisible());
  EXPECT_FALSE(board_->GetMouseStop());
  // Board at (10.6, 5.4), panel 100 x 40.
  EXPECT_EQ(hint->GetLeft(), 10 - 50 + 11)
      << "the panel's left: the point's x less half the panel, plus the board's rounded left";
  EXPECT_EQ(hint->GetTop(), 280 + 20 - 5)
      << "the panel's top, below a point in the upper half: 20 under it, less the board's top";
  board_->ShowTip(1, 10, 400, true);
  EXPECT_EQ(hint->GetTop(), 400 - 80 + 20 - 5)
      << "the panel's top, above a point in the lower half: the panel and 40 more over it";
  board_->ShowTip(2, 7, 9, false);
  EXPECT_EQ(hint->GetLeft(), 7) << "a corner given as it is: (7, 9)";
  EXPECT_EQ(hint->GetTop(), 9) << "a corner given as it is: (7, 9)";
}

TEST_F(BoardTest, SpinningLetterBallsSparesTheExcept) {
  board_->StartGame(1, "replay", 0);
  auto picture = [&](const char* hole) {
    return In(board_->GetBallOfHole(Hole(hole).get()), "widgetball");
  };
  // Every letter ball except the one in hole10 swaps its picture for the spinning one. That is 2
  // of the 3 letters, and the spin does not loop.
  board_->SpinLetterBalls(false, Hole("hole10").get());
  int spun = 0;
  for (int i = 0; i < board_->GetHolesGroup()->GetCount(); ++i) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(board_->GetHolesGroup()->WidgetAt(i));
    if (!ball) continue;
    const bool spinning =
        In(ball, "widgetball")->GetProperty("resourcename") == Variant("img_ItemsSpin");
    EXPECT_EQ(spinning,
              ball->GetBonus() && board_->GetHolesGroup()->WidgetAt(i)->GetName() != "hole10");
    spun += spinning;
  }
  EXPECT_EQ(spun, 2);
  EXPECT_EQ(picture("hole10")->GetProperty("resourcename"), Variant("img_Items"));
  EXPECT_EQ(picture("hole21")->GetProperty("loop"), Variant(false));
}

TEST_F(BoardTest, TheLevelPartsOfTheStageAreCachedAndOnlyTheCurrentOneShown) {
  for (int level : {5, 7}) {
    board_->StartGame(level, "replay", 0);
    // Level 5 belongs to the stage whose first level is 1, and level 7 to the one starting at 6.
    // Only the current part is visible.
    const int first = level == 5 ? 1 : 6;
    Ref<IWidget> main = In(W("backgroundgroup"), "mainbackground");
    Ref<IWidget> parts = In(main, "level_parts_declaration");
    EXPECT_FALSE(parts->GetVisible());
    EXPECT_FALSE(In(parts, "background")->GetVisible());
    for (int i = 1; i <= 7; ++i)
      EXPECT_EQ(In(parts, "level" + std::to_string(i))->GetVisible(), i == level)
          << level << " " << i;
    Ref<ISurface> cache =
        QueryInterface<ISurface>(In(main, "level_parts")->GetProperty("surface").AsInterface());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->GetWidth(), 800);
    // Each part is a square at 10 x i; the finished parts of the stage are in the cache.
    for (int i = 1; i <= 7; ++i)
      EXPECT_EQ(cache->GetPixel(10 * i + 1, 1).R, first <= i && i < level ? i * 30 : 0x10)
          << level << " " << i;
    EXPECT_FALSE(W("backgroundgroup")->GetProperty("caching").AsBool());
  }
}

TEST_F(BoardTest, BrokenLinksAndHolesAreHiddenInTheScene) {
  board_->StartGame(2, "replay", 0);
  Ref<IWidget> decl = In(W("backgroundgroup"), "web_declaration");
  EXPECT_TRUE(decl->GetVisible());
  EXPECT_FALSE(In(W("backgroundgroup"), "web")->GetVisible());
  // Level 2 breaks the link hole20-hole21. Its picture is hidden in the scene, and the board holds
  // the widgets named for hiding it.
  EXPECT_FALSE(In(decl, "hole20hole21")->GetVisible());
  EXPECT_TRUE(In(decl, "hole21hole22")->GetVisible());
  EXPECT_TRUE(In(board_, "hide_hole20hole21"));
  EXPECT_TRUE(In(board_, "hided_widget)hole20hole21"));
  // The empty-hole pictures were made for every hole, at the hole's place.
  EXPECT_EQ(In(decl, "hole13")->GetLeft(), 220);
}

TEST_F(BoardTest, ThePreviewIsWrittenOnceAsAHalfSizeJpeg) {
  // The preview is 400 x 300 and lies in the user folder with owner-only permissions. A second
  // start leaves its bytes unchanged, and only .jpg files stay in the folder.
  board_->StartGame(1, "replay", 0);
  const std::filesystem::path file = folder_ / "preview" / "prweb1.jpg";
  ASSERT_TRUE(std::filesystem::exists(file));
  // Among the player's files, as private as they are.
  EXPECT_EQ(
      std::filesystem::status(folder_ / "preview").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_all);
  const std::string bytes = ReadFile(file);
  Ref<ISurface> picture = DecodeJpeg(bytes.data(), bytes.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetWidth(), 400);
  EXPECT_EQ(picture->GetHeight(), 300);
  // Made once: a later set-up of the same level leaves the file alone.
  W("backgroundgroup")->SetVisible(false);
  board_->StartGame(1, "replay", 0);
  EXPECT_EQ(ReadFile(file), bytes);
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "preview"))
    EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();

  // A folder that cannot be made: no preview, and the game goes on.
  std::filesystem::remove_all(folder_ / "preview");
  // A plain file sits where the folder should be, so no preview is written. The level still
  // starts, and the file is left as it was.
  std::ofstream(folder_ / "preview") << "in the way";
  board_->StartGame(7, "replay", 0);
  EXPECT_EQ(board_->GetState(), lms_PlayingGame);
  EXPECT_EQ(ReadFile(folder_ / "preview"), "in the way");
}

TEST(ImageEncoders, HalvingAveragesAndAnUnwritablePathLeavesNothing) {
  Ref<TSurface> s = Create<TSurface>();
  // Halving drops the odd last column and row: 5 x 3 gives 2 x 1, and each new pixel comes from
  // one 2 x 2 block. A failed save, to a missing folder or from an empty surface, leaves no file
  // behind.
  s->SetSize(5, 3);
  s->SetPixel(0, 0, TRGBQuad{0, 10, 0, 255});
  s->SetPixel(1, 0, TRGBQuad{0, 11, 0, 255});
  s->SetPixel(0, 1, TRGBQuad{0, 10, 4, 255});
  s->SetPixel(1, 1, TRGBQuad{0, 10, 0, 0});
  Ref<ISurface> half = HalveSurface(*s);
  EXPECT_EQ(half->GetWidth(), 2);
  EXPECT_EQ(half->GetHeight(), 1);
  EXPECT_EQ(half->GetPixel(0, 0), (TRGBQuad{255, 10, 1, 191}));
  TempFolder folder;
  EXPECT_FALSE(SaveJpegFile(*half, (folder / "missing" / "a.jpg").string(), 80));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  Ref<TSurface> empty = Create<TSurface>();
  EXPECT_FALSE(SaveJpegFile(*empty, (folder / "b.jpg").string(), 80));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(BoardTest, ProgressGoesIntoTheProfileWithTheHighestLevel) {
  Ref<IParamCollection> p = Profile();
  board_->StartGame(1, "levels", 0);
  struct Case {
    const char* stored;
    int level;
    Variant expected;
  };
  // LevelMax is replaced only by a higher level. A lower one (9 under "12") and an unreadable
  // "lots" leave it as it is, while Level always takes the new number. With LevelMax deleted it is
  // written again from the level, 20.
  const std::vector<Case> cases = {
      {"12", 9, Variant("12")}, {"12", 13, Variant(13)}, {"lots", 20, Variant("lots")}};
  for (const Case& c : cases) {
    p->SetValue("LevelMax", Variant(c.stored));
    board_->SetLevel(c.level);
    board_->SaveProgressToProfile();
    EXPECT_EQ(p->GetParam(Variant("LevelMax"))->GetValue(), c.expected) << c.level;
    EXPECT_EQ(p->GetParam(Variant("Level"))->GetValue().AsInt(), c.level);
  }
  p->Delete(Variant("LevelMax"));
  board_->SaveProgressToProfile();
  EXPECT_EQ(p->GetParam(Variant("LevelMax"))->GetValue().AsInt(), 20);
  EXPECT_EQ(p->GetParam(Variant("Lives"))->GetValue().AsInt(), 3);
  EXPECT_EQ(p->GetParam(Variant("FittingC"))->GetValue().AsDouble(), 1.0);
  // Saved with the other profiles: a fresh collection reads the level back.
  Ref<TUserProfileCollection> again = Create<TUserProfileCollection>();
  again->LoadProfiles(*engine_);
  ASSERT_TRUE(again->FindProfile(Variant("Ann")));
  EXPECT_EQ(again->FindProfile(Variant("Ann"))
                ->GetParams()
                ->GetParam(Variant("Level"))
                ->GetValue()
                .AsInt(),
            20);
}

TEST_F(BoardTest, AHundredLevelStartsOnOneBoardLeaveNoObjectBehind) {
  board_->StartGame(1, "replay", 0);
  for (int i = 0; i < 3; ++i) board_->Update(10);
  // The count is taken after one full start and a few updates, so objects made once on the first
  // start are in it. Each of the 100 restarts must then free all it makes.
  const long after = LiveObjectCount();
  for (int i = 0; i < 100; ++i) {
    board_->StartGame(1, "replay", 0);
    for (int k = 0; k < 3; ++k) board_->Update(10);
  }
  EXPECT_EQ(LiveObjectCount(), after);
}

}  // namespace
}  // namespace vc::test
