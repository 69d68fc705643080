// A board stand-in for the level managers: real hole and ball widgets laid out from a board
// text, links between neighbours, the rule functions for every board query, and a log of what
// the manager asked for (scenarios with their parameters, selections, tips, spins, results)
// instead of running it. Scenarios are plain children named after their template (or their
// "name" parameter); a test ends one with Finish. The board sits at (0, 0) of a window that
// holds "button_menu", "web" and a "letters_group" with places "1" to "3", under a screen whose
// game answers "ShowHints" from Options and has the cursors "arrow" (the default) and "wait".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRegistry.h"
#include "board/BoardText.h"
#include "board/GameBoardInterfaces.h"
#include "controls/ResourceWidgets.h"
#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/UserProfile.h"
#include "foundation/XMLStorage.h"
#include "screens/LevelManager.h"
#include "screens/PlayModeManagers.h"
#include "screens/ScreenRegistry.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeGame.h"
#include "tests/support/Registrations.h"
#include "tests/support/StandInBoard.h"
#include "widgets/GameCursors.h"
#include "widgets/WidgetWindow.h"

namespace vc::lmtest {

using Lines = std::vector<std::string>;

// Spacing of the holes: spoke a, ring r sits at (a * kStep + kStep, r * kStep).
constexpr int kStep = 60;

class TFakeGame : public test::TGameStandIn {
 public:
  TFakeGame() { Options["ShowHints"] = "yes"; }
  Ref<ICursorCollection> GetCursors() override { return Cursors; }

  // Stays null until LevelManagerTest::SetUp fills it with "arrow" and "wait"; GetCursors hands
  // out this same collection, so the fixture's Cursor() reads whichever cursor the manager picked.
  Ref<TCursorCollection> Cursors;
};

using TFakeScreen = test::TScreenStandIn;

class TFakeBoard : public TGroupWidget, public virtual ILevelManagerOwner {
 public:
  // "changes", the one named property the managers write.
  static const TPropertyTable& ClassProperties() {
    using W = TFakeBoard;
    // Built once per process, chaining the abstract widget's table and adding only "changes",
    // which is kept as a string.
    static const TPropertyTable table(
        TAbstractWidget::ClassProperties(),
        {TProperty<W>{"changes", [](W& w) { return Variant(w.Changes); },
                      [](W& w, const Variant& v) { w.Changes = v.AsString(); }}});
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  // ---- values
  int32_t GetPlayTime() const override { return PlayTime; }
  // Each setter just stores its value, so a test reads back exactly what the manager wrote.
  void SetPlayTime(int32_t ms) override { PlayTime = ms; }
  int32_t GetLevel() const override { return Level; }
  void SetLevel(int32_t level) override { Level = level; }
  int32_t GetLives() const override { return Lives; }
  void SetLives(int32_t lives) override { Lives = lives; }
  int32_t GetScore() const override { return Score; }
  void SetScore(int32_t score) override { Score = score; }
  int32_t GetMoves() const override { return Moves; }
  void SetMoves(int32_t moves) override { Moves = moves; }
  // The play mode is fixed at "levels"; the setter discards whatever it is given.
  std::string GetPlayMode() const override { return "levels"; }
  void SetPlayMode(const std::string&) override {}
  int32_t GetExplosionCount() const override { return ExplosionCount; }
  void SetExplosionCount(int32_t count) override { ExplosionCount = count; }
  int32_t GetTimeLeft() const override { return TimeLeft; }
  void SetTimeLeft(int32_t ms) override { TimeLeft = ms; }
  // No setter goes with this one, so a test sets TimeLimit directly.
  int32_t GetLevelTimeLimit() const override { return TimeLimit; }
  // These three neither act nor log, so a test cannot observe them.
  void ShowPhrase(const std::u16string&) override {}
  void UncoverLetter(int32_t) override {}
  void StartGame(int32_t, const std::string&, int32_t) override {}

  // ---- parts and rules
  Ref<IWidgetCollection> GetHolesGroup() override { return Holes->GetChildren(); }
  TLinkList& GetLinks() override { return Links; }
  Ref<IVCLevel> GetCurrentLevel() const override { return nullptr; }
  // A hole whose "level" is 0 or absent counts as the centre and never yields a ball; otherwise
  // the hole's child named "widgetball" is returned if it is a ball widget, and null if not.
  Ref<IBallWidget> GetBallOfHole(IWidget* hole) override {
    if (!hole || hole->GetProperty("level").AsIntDef(0) == 0) return nullptr;
    Ref<IWidgetCollection> parts = hole->GetChildren();
    return parts ? QueryInterface<IBallWidget>(parts->FindWidget(Variant("widgetball"))) : nullptr;
  }
  // Looks holes up by the name HoleName builds, which is also the name Build gives them.
  Ref<IWidget> GetHole(int32_t ring, int32_t spoke) override {
    return GetHolesGroup()->FindWidget(Variant(HoleName(ring, spoke)));
  }
  // The request is logged with its remap flag, but the ball keeps the colour given: CreateBall(2,
  // nullptr, true) logs "create ball 2 remap" and returns a ball of colour 2.
  Ref<IBallWidget> CreateBall(int32_t color, const Ref<IBonus>& bonus, bool remap) override {
    Log.push_back("create ball " + std::to_string(color) + (remap ? " remap" : ""));
    return MakeBall(color, bonus);
  }
  Ref<IBallWidget> CreateRandomBall(bool) override { return nullptr; }
  void ClearBoard() override { Log.push_back("clear board"); }
  void SetupLevel() override { Log.push_back("setup level"); }
  void HolesExploded(const std::string&) override {}
  // Read afresh from the hole widgets on every call, so the rule functions see colours changed by
  // SetColor or SetBonus.
  void GetMatrix(TMatrix& m) override { test::ReadHoleMatrix(*this, m); }
  const TWeb& GetWeb() const override { return Web; }
  bool HasAnyChain(const TMatrix& m) const override { return vc::HasAnyChain(m, Web); }
  bool MarkChainAt(TMatrix& m, int32_t r, int32_t a, bool wild, std::string& list) override {
    return vc::MarkChainAt(m, Web, r, a, wild, list);
  }
  bool FindChainAt(const TMatrix& m, int32_t r, int32_t a, std::string& list) const override {
    return vc::FindChainAt(m, Web, r, a, list);
  }
  Ref<ILink> FindLink(std::string_view a, std::string_view b) const override {
    return Links.Find(a, b);
  }
  // Scenarios live among the board's own children, beside the "holes" group; Finish looks them up
  // there by name.
  Ref<IWidget> GetScenarioGroup() override { return Ref<IWidget>(this); }
  void UpdateLinkColors(IWidget*, bool) override {}
  int32_t GetWebLevels() const override { return Web.Levels; }
  int32_t GetWebAngles() const override { return Web.Angles; }
  int32_t GetBallColorCount() const override { return BallColorCount; }
  TBonusType* FindBonusType(int32_t kind) const override {
    auto it = BonusTypes.find(kind);
    return it == BonusTypes.end() ? nullptr : it->second.get();
  }

  // ---- what the level manager asks
  int32_t CountBallsOfColor(int32_t color) override {
    // Both counters walk every hole through CountBalls and test the ball each one holds.
    return CountBalls([&](IBallWidget& b) { return b.GetColor() == color; });
  }
  int32_t CountBallsWithBonus(int32_t kind) override {
    return CountBalls(
        [&](IBallWidget& b) { return b.GetBonus() && b.GetBonus()->GetBonusTypeId() == kind; });
  }
  std::string GetScenarioName() const override { return ScenarioName; }
  void SetScenarioName(const std::string& name) override { ScenarioName = name; }
  int32_t GetLevelGoal() const override { return LevelGoal; }
  Ref<IWidget> StartScenario(const std::string& templateName, IParamCollection* params,
                             bool remember) override {
    // Logged before the Missing check, so a test still sees the request for a template that then
    // yields null.
    Log.push_back(templateName + test::ParamText(params) + (remember ? " (remember)" : ""));
    if (Missing.count(templateName)) return nullptr;
    // A scenario is an empty group named after its "name" parameter if one is given, else after
    // the template.
    Ref<TGroupWidget> scenario = Create<TGroupWidget>();
    Ref<IParam> name = params ? params->GetParam(Variant("name")) : nullptr;
    scenario->SetName(name ? name->GetValue().AsString() : templateName);
    GetChildren()->AddWidget(scenario);
    scenario->SetParent(this);
    // Only remembered scenarios set ScenarioName, which Finish later takes and clears.
    if (remember) ScenarioName = scenario->GetName();
    return scenario;
  }
  void SetLevelResult(bool complete) override {
    Log.push_back(complete ? "result complete" : "result lost");
  }
  void SelectHole(IWidget* hole, bool selected) override {
    // Nothing is logged for a null hole.
    if (hole) Log.push_back((selected ? "select " : "unselect ") + hole->GetName());
  }
  bool NeedsFall() override {
    // A fresh matrix is built on each call, so it reflects the balls as they stand now.
    TMatrix m;
    GetMatrix(m);
    return vc::NeedsFall(m, Web);
  }
  void ShowTip(int32_t tip, int32_t x, int32_t y, bool place) override {
    // ShowTip(3, 120, 60, true) logs "tip 3 120,60 place".
    Log.push_back("tip " + std::to_string(tip) + " " + std::to_string(x) + "," + std::to_string(y) +
                  (place ? " place" : ""));
  }
  void SpinLetterBalls(bool loop, IWidget* except) override {
    Log.push_back(std::string("spin letters") + (loop ? " loop" : "") +
                  (except ? " except " + except->GetName() : ""));
  }
  void SpinBallsOfColor(int32_t color, bool loop, IWidget*) override {
    Log.push_back("spin color " + std::to_string(color) + (loop ? " loop" : ""));
  }

  // The real board turns it off while a tip is shown.
  bool GetMouseStop() const override { return MouseStop; }
  // MouseStop starts true; the manager's writes are kept so a test can check them.
  void SetMouseStop(bool stop) override { MouseStop = stop; }

  // ---- set-up helpers
  Ref<TBallWidget> MakeBall(int32_t color, const Ref<IBonus>& bonus = nullptr) {
    // The ball is named "widgetball" so GetBallOfHole finds it; an "image_bonus" child is added
    // only when a bonus is given.
    Ref<TBallWidget> ball = Create<TBallWidget>();
    ball->SetName("widgetball");
    ball->SetColor(color);
    ball->SetBonus(bonus);
    ball->SetVisible(true);  // the real board shows its balls in the level opening
    Ref<TAnimationWidget> picture = Create<TAnimationWidget>();
    picture->SetName("widgetball");
    ball->GetChildren()->AddWidget(picture);
    if (bonus) {
      Ref<TGroupWidget> image = Create<TGroupWidget>();
      image->SetName("image_bonus");
      ball->GetChildren()->AddWidget(image);
    }
    return ball;
  }
  // Holes and balls from a board text, links along every ring and spoke.
  void Build(const std::string& text) {
    // A second Build first drops the old holes group and every link, so boards never mix.
    if (Holes) {
      Holes->SetDead(true);
      GetChildren()->RemoveDead();
      Links.Clear();
    }
    TBoardText parsed;
    int line = 0;
    std::string error;
    // On a parse failure the assertion returns from Build at once, reporting the parser's line and
    // message.
    ASSERT_TRUE(ParseBoardText(text, parsed, line, error)) << line << ": " << error;
    Web = parsed.Web();
    Holes = Create<TGroupWidget>();
    Holes->SetName("holes");
    GetChildren()->AddWidget(Holes);
    // Holes are made only for named cells and placed at (spoke * 60 + 60, ring * 60): ring 2,
    // spoke 1 sits at (120, 120), the same point At gives.
    for (int r = 1; r <= Web.Levels; ++r)
      for (int a = 0; a < Web.Angles; ++a) {
        const TMatrixCell& cell = parsed.Matrix.At(r, a);
        if (cell.HoleName.empty()) continue;
        Ref<THole> hole = Create<THole>();
        const std::string xml = "<widget level=\"" + std::to_string(r) + "\" angle=\"" +
                                std::to_string(a) + "\" visible=\"yes\" anchor_left=\"" +
                                std::to_string(a * kStep + kStep) + "\" anchor_top=\"" +
                                std::to_string(r * kStep) + "\"/>";
        hole->LoadFromStorage(LoadStorageFromString(xml).get());
        hole->SetName(HoleName(r, a));
        // A ball is added only when the cell carries a colour.
        if (cell.Color != kColorNone) hole->GetChildren()->AddWidget(MakeBall(cell.Color));
        Holes->GetChildren()->AddWidget(hole);
      }
    // Each hole links to the next spoke on its ring, wrapping round (with 3 spokes, spoke 2 links
    // to spoke 0), and to the same spoke one ring further out; AddLink skips pairs with a missing
    // hole.
    for (int r = 1; r <= Web.Levels; ++r)
      for (int a = 0; a < Web.Angles; ++a) {
        AddLink(r, a, r, (a + 1) % Web.Angles);
        if (r < Web.Levels) AddLink(r, a, r + 1, a);
      }
    // The group is parented only after all its holes are in.
    Holes->SetParent(this);
  }
  void AddLink(int r1, int a1, int r2, int a2) {
    Ref<IWidget> h1 = GetHole(r1, a1), h2 = GetHole(r2, a2);
    if (!h1 || !h2) return;
    // The link is loaded with the two hole names and then also given the hole widgets themselves.
    Ref<TLink> link = Create<TLink>();
    link->LoadFromXML(LoadStorageFromString("<link hole1=\"" + h1->GetName() + "\" hole2=\"" +
                                            h2->GetName() + "\"/>")
                          .get());
    link->SetHole1(h1);
    link->SetHole2(h2);
    Links.Add(link);
  }
  // Gives the ball of (ring, spoke) a bonus of that kind with the parameters; kind 0 takes it.
  void SetBonus(int ring, int spoke, int kind,
                const std::vector<std::pair<std::string, std::string>>& params = {}) {
    // Kind 0 leaves the bonus null, so the hole gets a plain ball of the same colour.
    Ref<TBonus> bonus;
    if (kind != 0) {
      bonus = Create<TBonus>();
      bonus->SetBonusTypeId(kind);
      for (auto& [name, value] : params) bonus->GetParams().SetValue(name, Variant(value));
    }
    Ref<IWidget> hole = GetHole(ring, spoke);
    ASSERT_TRUE(hole);
    Ref<IWidgetCollection> parts = hole->GetChildren();
    Ref<IBallWidget> old = GetBallOfHole(hole.get());
    // A hole without a ball receives one of colour 0.
    const int color = old ? old->GetColor() : 0;
    if (old) {
      old->SetDead(true);
      parts->RemoveDead();
    }
    // The old ball is replaced rather than changed, so MakeBall adds the "image_bonus" child to
    // match the new bonus.
    parts->AddWidget(MakeBall(color, bonus));
  }
  void AddBonusType(int kind) {
    Ref<TBonusType> type = Create<TBonusType>();
    // Registering a kind again replaces the earlier type; FindBonusType returns null for kinds
    // never added.
    type->SetType(kind);
    BonusTypes[kind] = type;
  }
  // Ends a scenario as the board does: the name is cleared, then the manager is told.
  void Finish(ILevelManager& manager) {
    // The name is cleared before ScenarioFinished runs, so the manager sees no running scenario;
    // the widget of that name is only marked dead.
    const std::string name = std::exchange(ScenarioName, {});
    if (Ref<IWidget> w = GetChildren()->FindWidget(Variant(name))) w->SetDead(true);
    manager.ScenarioFinished(name);
  }
  void SetColor(int ring, int spoke, int color) {
    // The hole must already hold a ball; there is no null check.
    GetBallOfHole(GetHole(ring, spoke).get())->SetColor(color);
  }
  // Returns everything logged since the last call and leaves the log empty.
  Lines TakeLog() { return std::exchange(Log, {}); }

  // Defaults a new board starts with: level 2, 3 lives, 7 ball colours; NewBoard brings them back
  // by building a fresh board.
  int32_t PlayTime = 0, Level = 2, Lives = 3, Score = 0, Moves = 0, ExplosionCount = 0;
  int32_t TimeLeft = 0, TimeLimit = 0, BallColorCount = 7, LevelGoal = 0;
  bool MouseStop = true;
  std::string ScenarioName, Changes;
  // Template names StartScenario logs but refuses, returning null.
  std::set<std::string> Missing;
  std::map<int, Ref<TBonusType>> BonusTypes;
  TWeb Web;
  TLinkList Links;
  Ref<TGroupWidget> Holes;
  Lines Log;

 private:
  template <class F>
  int32_t CountBalls(F match) {
    int32_t n = 0;
    Ref<IWidgetCollection> holes = GetHolesGroup();
    for (int i = 0; i < holes->GetCount(); ++i)
      if (Ref<IBallWidget> b = GetBallOfHole(holes->WidgetAt(i)); b && match(*b)) ++n;
    return n;
  }
};

class LevelManagerTest : public ::testing::Test {
 protected:
  // Registration comes first so that the XML widget types and CreateNamedObject in Start can
  // resolve their classes.
  void SetUp() override {
    test::RegisterThroughControls();
    RegisterBoardClasses();
    RegisterScreenClasses();
    engine_ = Create<test::TFakeEngine>();
    game_ = Create<TFakeGame>();
    game_->Cursors = Create<TCursorCollection>();
    for (const char* name : {"arrow", "wait"}) {
      Ref<TCursor> cursor = Create<TCursor>();
      cursor->SetName(name);
      game_->Cursors->AddCursor(cursor);
    }
    screen_ = Create<TFakeScreen>();
    screen_->Engine = engine_.get();
    screen_->Game = game_.get();
    window_ = Create<TWindow>();
    // The board sits at (0, 0) of this 800 by 600 window, so the points At gives are window points
    // too.
    window_->LoadFromStorage(
        LoadStorageFromString(
            "<window left=\"0\" top=\"0\" width=\"800\" height=\"600\">"
            "<widgets>"
            "<widget type=\"Control\" name=\"button_menu\"/>"
            "<widget type=\"group_widget\" name=\"web\"/>"
            "<widget type=\"group_widget\" name=\"letters_group\">"
            "<widgets>"
            "<widget type=\"group_widget\" name=\"1\" anchor_left=\"500\" anchor_top=\"20\"/>"
            "<widget type=\"group_widget\" name=\"2\" anchor_left=\"530\" anchor_top=\"20\"/>"
            "<widget type=\"group_widget\" name=\"3\" anchor_left=\"560\" anchor_top=\"20\"/>"
            "</widgets></widget>"
            "</widgets></window>")
            .get());
    window_->SetOwner(screen_.get());
    MakeBoard();
  }
  // The board's sounds play through the engine, which logs them on the board.
  void MakeBoard() {
    board_ = Create<TFakeBoard>();
    board_->LoadFromStorage(LoadStorageFromString("<widget><sounds><sound name=\"sound_choice\"/>"
                                                  "<sound name=\"sound_shine\"/></sounds></widget>")
                                .get());
    board_->SetName("board");
    window_->GetWidgets()->AddWidget(board_);
    board_->SetParent(window_.get());
    // Engine lines land in the board's own Log, so sounds interleave with the manager's requests
    // in one list; each MakeBoard points the listener at the new board.
    engine_->Listener = [board = board_.get()](const std::string& line) {
      board->Log.push_back(line);
    };
  }
  // A fresh board in place of the old one, with the default values.
  void NewBoard() {
    // The manager is detached and dropped before the old board's links are released and the board
    // deleted.
    if (manager_) manager_->DetachOwner();
    manager_ = nullptr;
    board_->ReleaseLinks();
    window_->GetWidgets()->Delete(Variant("board"));
    MakeBoard();
  }
  // Detaching first leaves no manager tied to the board when the window releases its links.
  void TearDown() override {
    if (manager_) manager_->DetachOwner();
    manager_ = nullptr;
    window_->ReleaseLinks();
  }

  // A manager of that registered type attached to the board built from the text.
  // `prepare` runs on the built board before the manager sees it.
  template <class T = TQuestLevelManager>
  Ref<T> Start(const std::string& type, const std::string& text,
               const std::function<void(TFakeBoard&)>& prepare = {}) {
    // Only one manager is attached at a time; the previous one is detached before the board is
    // rebuilt.
    if (manager_) manager_->DetachOwner();
    manager_ = nullptr;
    board_->Build(text);
    if (prepare) prepare(*board_);
    Ref<INamedObject> made = CreateNamedObject(type, "LevelManager");
    // EXPECT rather than ASSERT: an unknown type or one that is not a T returns null and the test
    // goes on to fail on its own.
    EXPECT_TRUE(made) << type;
    Ref<T> manager(dynamic_cast<T*>(made.get()));
    EXPECT_TRUE(manager) << type;
    manager_ = manager;
    // The owner is set only after `prepare`, so the manager first sees the board in its prepared
    // state.
    if (manager) manager->SetOwner(board_.get());
    return manager;
  }
  // The point where the hole (ring, spoke) is drawn.
  static std::pair<int, int> At(int ring, int spoke) {
    // At(2, 1) gives (120, 120), the anchor Build gave that hole.
    return {spoke * kStep + kStep, ring * kStep};
  }
  void Click(ILevelManager& m, int ring, int spoke) {
    auto [x, y] = At(ring, spoke);
    // A click is a press and a release at the same point.
    m.MouseDown(x, y, 0, 1);
    m.MouseUp(x, y, 0, 1);
  }
  Ref<IWidget> Window(const std::string& name) {
    return window_->GetWidgets()->FindWidget(Variant(name));
  }
  std::string Cursor() { return game_->Cursors->GetCurrentCursor()->GetName(); }
  bool Has(const Lines& lines, const std::string& prefix) {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  Ref<test::TFakeEngine> engine_;
  Ref<TFakeGame> game_;
  Ref<TFakeScreen> screen_;
  Ref<TWindow> window_;
  Ref<TFakeBoard> board_;
  // Kept so that Start, NewBoard and TearDown can detach the current manager.
  Ref<ILevelManager> manager_;
};

}  // namespace vc::lmtest
