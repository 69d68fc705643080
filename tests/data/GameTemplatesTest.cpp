// The in-game window's scenario templates against the scenarios and level managers that use
// them: every template the code names exists and makes a widget of a registered type, the
// widgets the scenarios look up are in place, the captions have their texts and glyphs, and a
// real turn on level 1 swaps, bursts, scores and refills the web.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/GameBoardControl.h"
#include "controls/TextWidget.h"
#include "engine/EngineFonts.h"
#include "engine/EngineSurface.h"
#include "foundation/Params.h"
#include "foundation/SimpleXML.h"
#include "foundation/Utf8.h"
#include "scenarios/BonusScenarios.h"
#include "scenarios/ExplosionScenarios.h"
#include "scenarios/GameScenario.h"
#include "screens/LevelManager.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "widgets/WidgetContainers.h"

namespace vc::datatest {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The "type" a widget saves, which is the name its class is registered under.
std::string TypeOf(IWidget* widget) {
  // Only widgets that implement IPersistObject can report a type; any other widget gives an empty
  // string, which fails every comparison against a named type. The widget is saved into a storage
  // rooted at "widget", and the saved "type" field is read back.
  auto* persist = dynamic_cast<IPersistObject*>(widget);
  if (!persist) return {};
  Ref<TXMLStorage> saved = Create<TXMLStorage>();
  saved->CreateNew("widget");
  persist->SaveToStorage(saved.get());
  return ReadText(saved.get(), "type");
}

// Template names passed as whole literals in the scenario and level-manager sources.
std::set<std::string> TemplateNamesInSources() {
  // Group 1 is a string literal passed whole as the first argument of one of five calls, followed
  // by a comma or a closing parenthesis. For example, StartScenario("scenario_bomba", params)
  // yields "scenario_bomba". A name built at run time, such as "ball_parts" plus a colour, is not
  // matched.
  const std::regex call(
      R"re((?:CreateChild|CreateWidgetFromFactory|StartScenario|StartShot|StartNeighbourShots)\(\s*"([^"]+)"\s*[,)])re");
  // This catches names kept in constants such as kScenarioX = "name", written with exactly one
  // space on each side of the equals sign.
  const std::regex constant(R"re(kScenario\w+ = "([^"]+)")re");
  // This catches a braced return whose first member is a literal and whose second begins with a
  // digit, where a flight's template name is handed back with a number.
  const std::regex flight(R"re(return \{"([^"]+)", \d)re");
  std::set<std::string> names;
  // Only the top level of each folder is read, because directory_iterator does not recurse.
  for (const char* folder : {"scenarios", "screens"})
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VC_SOURCE_DIR) + "/" + folder)) {
      // The screens' own windows (the map's, the menus') hold their own templates.
      const std::string file = entry.path().filename().string();
      // rfind(prefix, 0) == 0 is a starts-with test. Within screens, only files whose names begin
      // with LevelManager or PlayModeManagers are read.
      if (std::string(folder) == "screens" && file.rfind("LevelManager", 0) != 0 &&
          file.rfind("PlayModeManagers", 0) != 0)
        continue;
      // Each file is read into one string, so \s* in the call pattern can span a line break
      // between the parenthesis and the literal.
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      // All three patterns run over each file. The std::set keeps each name once, however many
      // files or calls use it.
      for (const std::regex* re : {&call, &constant, &flight})
        for (std::sregex_iterator it(source.begin(), source.end(), *re), end; it != end; ++it)
          names.insert((*it)[1]);
    }
  return names;
}

// Each test starts the game on the packed resources and finds the GS_Game screen and its board
// without showing the screen. Tests that play a turn add a player and start level 1 themselves.
class GameTemplatesTest : public DataSetFixture {
 protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    // A fatal failure here ends SetUp, and gtest then skips the test body, so the body never sees
    // a null screen_ or board_.
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    Tick();
    Ref<IGameScreenSlave> slave = game_->GameScreens->FindGameScreen(Variant("GS_Game"));
    screen_ = dynamic_cast<TGameScreen*>(slave.get());
    ASSERT_TRUE(screen_) << "no screen GS_Game";
    // The board is held by a Ref, so it stays alive for the whole test even if the screen drops
    // it.
    board_ = Ref<TGameBoardControl>(
        dynamic_cast<TGameBoardControl*>(screen_->FindWidget("gameboard").get()));
    ASSERT_TRUE(board_) << "the window's board is no GameBoardControl";
  }

  // Each (name, value) pair becomes a string Variant in a fresh parameter collection. The board's
  // factory fills the template's placeholders from these values, and the tests read a null result
  // as "no such template".
  Ref<IWidget> Make(const std::string& name, const Params& p) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (const auto& [n, v] : p) params->SetValue(n, Variant(v));
    return board_->CreateWidgetFromFactory(name, params.get());
  }
  Ref<IWidget> BoardChild(const std::string& name) {
    return board_->GetChildren()->FindWidget(Variant(name));
  }
  // A null parent, or a parent with no child collection, gives null instead of a crash. This lets
  // callers chain lookups and assert once.
  static Ref<IWidget> ChildOf(IWidget* parent, const std::string& name) {
    Ref<IWidgetCollection> children = parent ? parent->GetChildren() : nullptr;
    return children ? children->FindWidget(Variant(name)) : nullptr;
  }
  // Level 1 started and its opening played, waiting for the player.
  TAbstractLevelManager* StartLevelOne() {
    // A player is made before level 1 starts in "levels" mode, with the third StartGame argument
    // at 0.
    AddPlayer();
    board_->StartGame(1, "levels", 0);
    // If the board's manager is no TAbstractLevelManager, this gives null. The EXPECT records
    // that, and the callers' ASSERT on the result stops the test.
    auto* manager = dynamic_cast<TAbstractLevelManager*>(board_->GetLevelManager().get());
    EXPECT_TRUE(manager);
    if (manager) {
      EXPECT_TRUE(WaitForPlayer(manager, 20000)) << "the level start never ends";
    }
    return manager;
  }
  // Runs the board until the player may move again, or `ms` ran out; each tick `watch` is told
  // the names in the scenario group and on the board, where the level manager's flights go.
  bool WaitForPlayer(TAbstractLevelManager* manager, int ms,
                     const std::function<void(const std::string&)>& watch = {}) {
    // Time here is board time, not wall time. Each pass moves the board by 20 ms, so a 20000
    // budget means at most 1000 updates. The state is checked before each step, so the loop stops
    // as soon as the player may move.
    for (int t = 0; t < ms && manager->GetState() != gbs_UserWait; t += 20) {
      board_->Update(20);
      // Both the scenario group and the board itself are scanned, since flights are placed in one
      // or the other. An empty `watch` skips the inner loop through its condition.
      for (IWidget* parent :
           {board_->GetScenarioGroup().get(), static_cast<IWidget*>(board_.get())})
        for (int i = 0; watch && i < parent->GetChildren()->GetCount(); ++i)
          watch(parent->GetChildren()->WidgetAt(i)->GetName());
    }
    // The state is read once more, so a run that reaches gbs_UserWait on its very last step still
    // counts as finished.
    return manager->GetState() == gbs_UserWait;
  }
  // A click on the middle of the hole's ball, where a player aims.
  void ClickBall(IWidget* hole) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(hole);
    ASSERT_TRUE(ball);
    // The point is the board's global corner plus the hole's offset plus half the ball's size,
    // rounded half up. For example, a global left of 100, a hole left of 40 and a ball width of 45
    // give 162.5, which becomes 163.
    const int x =
        int(RoundHalfUp(board_->GetGlobalLeft() + hole->GetLeft() + ball->GetWidth() / 2.0));
    const int y =
        int(RoundHalfUp(board_->GetGlobalTop() + hole->GetTop() + ball->GetHeight() / 2.0));
    // Button 1 goes down and up at the same point, making one full click. The tests click two
    // neighbouring balls in turn to ask for a swap.
    board_->MouseDown(x, y, 0, 1);
    board_->MouseUp(x, y, 0, 1);
  }
  // Puts a new ball of that colour and bonus kind (0: none) into the hole; the bonus's
  // parameters as given. Answers the ball.
  Ref<IBallWidget> PlantBall(int ring, int spoke, int32_t color, int32_t kind = 0,
                             const Params& bonusParams = {}) {
    // A missing hole records a failure and returns null instead of stopping, so the caller decides
    // whether to go on.
    Ref<IWidget> hole = board_->GetHole(ring, spoke);
    EXPECT_TRUE(hole);
    if (!hole) return nullptr;
    Ref<IBonus> bonus;
    // Kind 0 plants a plain ball. Any other kind is looked up among the board's bonus types, and
    // its bonus is built from the given string parameters.
    if (kind != 0) {
      TBonusType* type = board_->FindBonusType(kind);
      EXPECT_TRUE(type) << kind;
      Ref<TParamCollection> params = Create<TParamCollection>();
      for (const auto& [n, v] : bonusParams) params->SetValue(n, Variant(v));
      if (type) bonus = type->CreateBonus(params.get());
    }
    // The hole's current ball is taken out before the new one goes in, so the hole ends up holding
    // only the planted ball.
    Ref<IBallWidget> ball = board_->CreateBall(color, bonus, false);
    TakeBallFromHole(hole.get());
    EXPECT_TRUE(PutBallIntoHole(hole.get(), ball));
    // The planted ball is made visible by hand, since no level opening runs for it.
    ball->SetVisible(true);
    return ball;
  }

  // Pixels of a picture that are not fully transparent.
  static int Inked(ISurface* s) {
    // A null surface gives 0, because the outer loop's condition checks `s` before reading any
    // size.
    int n = 0;
    for (int y = 0; s && y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) n += s->GetPixel(x, y).A > 0;
    return n;
  }

  TGameScreen* screen_ = nullptr;
  Ref<TGameBoardControl> board_;
};

TEST_F(GameTemplatesTest, EveryTemplateTheCodeNamesMakesItsWidget) {
  // The shared flight runs from (10, 20) to (30, 40) over 300 ms, with transparency going from 255
  // to 100. The circle and shot variants below extend it.
  const Params flight = {{"name", "hole11hole12"},
                         {"x1", "10"},
                         {"y1", "20"},
                         {"x2", "30"},
                         {"y2", "40"},
                         {"lifetime", "300"},
                         {"start_trans_level", "255"},
                         {"end_trans_level", "100"}};
  // The circular motion adds a centre at (278, 278). The turned shot adds a start angle of 90 and
  // an empty "widget", so it draws its own picture.
  Params circle = flight;
  circle.insert(circle.end(), {{"centerx", "278"}, {"centery", "278"}});
  Params shot = flight;
  shot.insert(shot.end(), {{"startangle", "90"}, {"widget", ""}});
  // The shot scenarios name their widget "shot_" plus the "name" parameter, which gives
  // shot_hole11hole12 below.
  const Params shotScenario = {
      {"name", "hole11hole12"}, {"hole1", "hole11"}, {"hole2", "hole12"}, {"BonusColor", "3"}};
  // Each case holds a template name, the parameters it gets, the type its widget must save, and
  // the name that widget must carry once its placeholders are filled.
  struct Case {
    std::string name;
    Params params;
    std::string type, widgetName;
  };
  std::vector<Case> cases = {
      {"scenario_exchange_balls",
       {{"hole1", "hole11"}, {"hole2", "hole12"}},
       "scenario_exchange_balls",
       "scenario_exchange_balls"},
      {"move_ball", flight, "move_widget", "hole11hole12"},
      {"move_ball_circle", circle, "circular_motion_widget", "hole11hole12"},
      {"scenario_falls", {}, "scenario_falls", "scenario_falls"},
      // The fall scenarios and the flights they start share one "name" parameter.
      {"scenario_exists_ball_fall",
       {{"name", "hole11hole21"}, {"hole1", "hole11"}, {"hole2", "hole21"}, {"delay", "40"}},
       "scenario_exists_ball_fall",
       "fall_hole11hole21"},
      {"scenario_new_ball_fall",
       {{"name", "hole11"}, {"hole1", "hole11"}, {"delay", "0"}},
       "scenario_new_ball_fall",
       "new_hole11"},
      {"scenario_explosion", {}, "scenario_explosion", "scenario_explosion"},
      {"scenario_combination_explosion",
       {{"name", "hole11_hole12_hole13"},
        {"holenames", "hole11;hole12;hole13"},
        {"explosion_num", "1"}},
       "scenario_combination_explosion",
       "bursthole11_hole12_hole13"},
      {"Script_ExplosionLinkSingle",
       {{"name", "hole11hole12"},
        {"x1", "10"},
        {"y1", "20"},
        {"x2", "80"},
        {"y2", "20"},
        {"RGBColorStart", "$FFFB3142"},
        {"RGBColorEnd", "$FFFAC8CC"}},
       "scenario_explosion_link_single",
       "hole11hole12"},
      {"move_score", flight, "move_widget", "hole11hole12"},
      {"FlyOutMoneyBagsScore", {{"name", "hole11"}, {"text", "250"}}, "text_widget", "hole11"},
      {"scenario_show_letter",
       {{"name", "LetterShowhole113"},
        {"x1", "10"},
        {"y1", "20"},
        {"x2", "300"},
        {"y2", "-10"},
        {"text", "W"},
        {"NumLetter", "3"},
        {"Score", "100"}},
       "scenario_show_letter",
       "letter3"},
      {"scenario_add_life", {}, "scenario_add_life", "scenario_add_life"},
      {"scenario_hint_link",
       {{"hole1", "hole11"},
        {"hole2", "hole12"},
        {"startdelaytime", "100"},
        {"cycledelaytime", "2000"}},
       "scenario_hint_link",
       "scenario_hint_link"},
      {"scenario_bomba", {{"hole1", "hole11"}}, "scenario_bomba", "scenario_bomba"},
      {"scenario_color_bomba",
       {{"hole1", "hole11"}},
       "scenario_color_bomba",
       "scenario_color_bomba"},
      {"scenario_hive", {{"hole1", "hole11"}}, "scenario_hive", "scenario_hive"},
      {"scenario_repaint_bomba",
       {{"hole1", "hole11"}},
       "scenario_repaint_bomba",
       "scenario_repaint_bomba"},
      {"scenario_bomba_single", shotScenario, "scenario_bomba_single", "shot_hole11hole12"},
      {"scenario_color_bomba_single", shotScenario, "scenario_color_bomba_single",
       "shot_hole11hole12"},
      {"scenario_hive_single", shotScenario, "scenario_hive_single", "shot_hole11hole12"},
      {"scenario_repaint_single", shotScenario, "scenario_repaint_single", "shot_hole11hole12"},
      {"color_bomba", shot, "move_func_widget", "hole11hole12"},
      {"scenario_start_level", {}, "scenario_start_level", "scenario_start_level"},
      {"scenario_show_extlinks",
       {},
       "scenario_StartLevelShowExternalLinks",
       "scenario_show_extlinks"},
      {"scenario_show_extlink_single",
       {{"name", "hole60"},
        {"x1", "10"},
        {"y1", "20"},
        {"x2", "30"},
        {"y2", "40"},
        {"centerx", "278"},
        {"centery", "278"},
        {"timetolive", "150"},
        {"web_link_name", "hole60hole61"},
        {"anchor_left", "5"},
        {"anchor_top", "6"}},
       "scenario_StartLevelShowExternalLink",
       "link_hole60"},
      {"scenario_start_level_ball_fall",
       {{"name", "hole11"}, {"hole1", "hole11"}, {"delay", "50"}},
       "scenario_start_level_ball_fall",
       "start_hole11"},
      {"scenario_level_complete", {}, "scenario_level_complete", "scenario_level_complete"},
      {"scenario_level_complete_ball_fall",
       {{"name", "hole11"}, {"hole1", "hole11"}, {"delay", "50"}},
       "scenario_level_complete_ball_fall",
       "end_hole11"},
      {"scenario_level_failed", {}, "scenario_level_failed", "scenario_level_failed"},
      {"transparent_widget",
       {{"name", "MessaageWidget"},
        {"start_trans_level", "255"},
        {"end_trans_level", "0"},
        {"timetolive", "1000"},
        {"makeinvisible", "yes"}},
       "transparent_scenario",
       "MessaageWidget"},
  };
  // The seven colours, the wildcard and the black ball.
  for (int colour : {0, 1, 2, 3, 4, 5, 6, kColorWildcard, kColorBlack})
    cases.push_back({"ball_parts" + std::to_string(colour),
                     {{"name", "explosion_ball_hole11"}, {"x1", "120"}, {"y1", "-12"}},
                     "group_widget",
                     "explosion_ball_hole11"});

  // `covered` collects every template name that has a case. The source scan below is then checked
  // against it.
  std::set<std::string> covered;
  for (const Case& c : cases) {
    covered.insert(c.name);
    Ref<IWidget> w = Make(c.name, c.params);
    // The ASSERT stops at the first missing template, so the type and name checks never run on a
    // null widget.
    ASSERT_TRUE(w) << "no template \"" << c.name << "\" on GS_Game's board";
    EXPECT_EQ(TypeOf(w.get()), c.type) << c.name;
    EXPECT_EQ(w->GetName(), c.widgetName) << c.name;
  }
  // The scan must find these five known names. This keeps a wrong path or a broken pattern from
  // passing the next loop just because it found nothing.
  const std::set<std::string> asked = TemplateNamesInSources();
  for (const char* name : {"scenario_falls", "move_ball", "FlyOutMoneyBagsScore",
                           "scenario_color_bomba_single", "color_bomba"})
    EXPECT_TRUE(asked.count(name)) << "the source scan missed " << name;
  // Every name the sources ask for needs a case here. The only exceptions are the five names
  // listed in the condition.
  for (const std::string& name : asked)
    EXPECT_TRUE(covered.count(name) || name == "hide_broken_links" || name == "empty_hole" ||
                name == "move_web" || name == "letter" || name == "uncover_letter")
        << name << " is asked for by the code but has no case here";

  // Placed where the caller says; without levels a flight stays opaque.
  Ref<IWidget> parts = Make("ball_parts4", {{"name", "p"}, {"x1", "120"}, {"y1", "-12"}});
  // The burst is placed at (x1, y1), so a negative y1 such as -12 is kept as given.
  EXPECT_EQ(parts->GetLeft(), 120);
  EXPECT_EQ(parts->GetTop(), -12);
  EXPECT_EQ(parts->GetChildren()->GetCount(), 7) << "a flash and six shards";
  Ref<IWidget> ball = Make("move_ball", flight);
  // The transparency is read right after creation, before any update. So it is still 255, even
  // though the flight ends at 100.
  EXPECT_EQ(ball->GetTransparentLevel(), 255);
  Ref<IWidget> score = Make("move_score", {{"name", "n"},
                                           {"x1", "1"},
                                           {"y1", "2"},
                                           {"x2", "1"},
                                           {"y2", "-98"},
                                           {"start_trans_level", "255"},
                                           {"end_trans_level", "100"},
                                           {"lifetime", "1000"}});
  // With a 1000 ms lifetime and no update yet, the score is still at its start (x1, y1) = (1, 2).
  EXPECT_EQ(score->GetLeft(), 1);
  EXPECT_EQ(score->GetTop(), 2);
  // The letter scenario finds the children it drives.
  Ref<IWidget> letter = Make("scenario_show_letter", cases[11].params);
  for (const char* child : {"letter", "stsystem", "explosion"})
    EXPECT_TRUE(ChildOf(letter.get(), child)) << child;
  // The add-life scenario also needs a child named "stsystem" to drive.
  EXPECT_TRUE(ChildOf(Make("scenario_add_life", {}).get(), "stsystem"));
}

TEST_F(GameTemplatesTest, BurstsDieByThemselvesAndTheirShardsFall) {
  Ref<IWidget> group = board_->GetScenarioGroup();
  ASSERT_TRUE(group);
  Ref<IWidget> parts = Make("ball_parts2", {{"name", "burst"}, {"x1", "100"}, {"y1", "100"}});
  ASSERT_TRUE(parts);
  // The board is set as the burst's parent before the burst joins the scenario group, just as a
  // scenario places its widgets.
  parts->SetParent(dynamic_cast<IWidgetOwner*>(board_.get()));  // as a scenario places it
  ASSERT_TRUE(group->GetChildren()->AddWidget(parts));
  Ref<IWidget> shard = ChildOf(parts.get(), "shard1");  // the lower of the two beside the centre
  ASSERT_TRUE(shard);
  // The shard's top is read before any time passes, giving the base for the fall check.
  const double top = shard->GetTop();
  // 20 steps of 20 ms make 400 ms of board time.
  for (int i = 0; i < 20; ++i) board_->Update(20);
  EXPECT_GT(shard->GetTop(), top + 10) << "the shard falls";
  // At 400 ms the burst must still be alive. The death check below then shows that it ends by
  // itself within the next 400 ms.
  EXPECT_FALSE(parts->IsDead());
  for (int i = 0; i < 20; ++i) board_->Update(20);
  // Either outcome shows the burst ended without the test removing it: it is marked dead, or the
  // group has already dropped it.
  EXPECT_TRUE(parts->IsDead() || !group->GetChildren()->FindWidget(Variant("burst")));
}

// The colour bomb's, the repaint's and the hive's flight: its picture, a surface handed over or a
// widget given as XML text, turned by "startangle" and carried from (x1, y1) to (x2, y2).
TEST_F(GameTemplatesTest, TheTurnedFlightCarriesASurfaceOrAWidgetToItsEnd) {
  Ref<IWidget> group = board_->GetScenarioGroup();
  ASSERT_TRUE(group);
  // A 44 x 44 picture opaque along its top 10 rows only.
  Ref<TSurface> strip = Create<TSurface>();
  // The alpha channel is kept, so the pixels outside the filled rows keep their own transparency
  // when the flight draws the strip.
  strip->SetUseAlphaChannel(true);
  strip->SetSize(44, 44);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 44; ++x) strip->SetPixel(x, y, TRGBQuad{255, 255, 0, 0});
  // The widget form has the same shape as the strip: a clear 44 x 44 rectangle under an opaque 44
  // x 10 one placed above it with z=1.
  const std::string widget =
      "<widget name=\"ball\" type=\"group_widget\" visible=\"yes\"><widgets>"
      "<widget name=\"clear\" type=\"rect_widget\" width=\"44\" height=\"44\" "
      "color=\"$00000000\" visible=\"yes\"/><widget name=\"top\" type=\"rect_widget\" "
      "width=\"44\" height=\"10\" color=\"$FFFF0000\" z=\"1\" visible=\"yes\"/></widgets></widget>";
  // Both forms run through one body, and SCOPED_TRACE names the form in any failure.
  for (bool asWidget : {false, true}) {
    SCOPED_TRACE(asWidget ? "widget" : "surface");
    Params p = {{"name", "f"}, {"x1", "100"},       {"y1", "50"},        {"x2", "300"},
                {"y2", "250"}, {"lifetime", "400"}, {"startangle", "90"}};
    // The XML is escaped because it travels as a parameter value inside the template. An empty
    // value selects the surface form instead.
    p.push_back({"widget", asWidget ? XmlEscape(widget) : ""});
    Ref<IWidget> flight = Make("color_bomba", p);
    ASSERT_TRUE(flight);
    flight->SetParent(dynamic_cast<IWidgetOwner*>(board_.get()));  // as a scenario places it
    ASSERT_TRUE(group->GetChildren()->AddWidget(flight));
    if (!asWidget) {
      Ref<IWidget> picture = flight;
      // Decorators are peeled through GetChild until a widget that is not a TDecorateWidget is
      // left. The strip is handed to that innermost picture.
      while (auto* decorator = dynamic_cast<TDecorateWidget*>(picture.get()))
        picture = decorator->GetChild();
      ASSERT_TRUE(picture);
      EXPECT_TRUE(picture->SetProperty("surface", Variant(Ref<IUnknown>(Ref<ISurface>(strip)))));
    }
    EXPECT_EQ(flight->GetLeft(), 100) << "at its start before it moves";
    EXPECT_EQ(flight->GetTop(), 50);
    // After 200 of 400 ms the flight is halfway: (100 + 300) / 2 = 200 and (50 + 250) / 2 = 150,
    // within one pixel.
    board_->Update(200);
    EXPECT_NEAR(flight->GetLeft(), 200, 1);
    EXPECT_NEAR(flight->GetTop(), 150, 1);
    // Turned a quarter counter-clockwise: the top rows now stand at the left.
    Ref<ISurface> drawn = flight->RenderToSurface();
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->GetWidth(), 44);
    ASSERT_EQ(drawn->GetHeight(), 44);
    // (4, 22) is the middle of the left edge, which must be opaque after the turn. (22, 4) on the
    // top edge and (39, 22) on the right edge must be nearly clear.
    EXPECT_GT(drawn->GetPixel(4, 22).A, 200);
    EXPECT_LT(drawn->GetPixel(22, 4).A, 50);
    EXPECT_LT(drawn->GetPixel(39, 22).A, 50);
    board_->Update(200);
    // The remaining 200 ms bring the flight to (300, 250), and the flight is dead there.
    EXPECT_NEAR(flight->GetLeft(), 300, 1);
    EXPECT_NEAR(flight->GetTop(), 250, 1);
    EXPECT_TRUE(flight->IsDead()) << "at its end";
    board_->Update(20);
  }
}

TEST_F(GameTemplatesTest, ScenariosFindTheirWidgetsOnTheBoardAndInTheWindow) {
  // Each panel is hidden until its scenario runs, so it is shown by hand just long enough to
  // render it.
  for (const char* name : {"widget_level_complete", "widget_time_out", "widget_no_moves"}) {
    Ref<IWidget> panel = BoardChild(name);
    ASSERT_TRUE(panel) << name;
    EXPECT_FALSE(panel->GetVisible()) << name << " waits for its scenario";
    panel->SetVisible(true);
    // More than 1000 inked pixels means the panel drew its picture, not just an empty frame.
    EXPECT_GT(Inked(panel->RenderToSurface().get()), 1000) << name;
    // Laid out with the window, so its font has to be there from the start.
    EXPECT_GT(Inked(ChildOf(panel.get(), "caption")->RenderToSurface().get()), 200) << name;
    panel->SetVisible(false);
  }
  Ref<IWidget> bonus = BoardChild("widget_bonusscore");
  ASSERT_TRUE(bonus);
  EXPECT_FALSE(bonus->GetVisible());
  bonus->SetVisible(true);
  EXPECT_GT(Inked(ChildOf(bonus.get(), "caption")->RenderToSurface().get()), 100);
  bonus->SetVisible(false);
  // One fly-out score text sits inside the bonus panel and another directly on the board. Both
  // must be text widgets.
  EXPECT_TRUE(dynamic_cast<ITextWidget*>(ChildOf(bonus.get(), "widget_flyoutscore").get()));
  EXPECT_TRUE(dynamic_cast<ITextWidget*>(BoardChild("widget_flyoutscore").get()));

  Ref<IWidget> sparks = screen_->FindWidget("ExternalLinkSystem");
  ASSERT_TRUE(sparks);
  EXPECT_EQ(TypeOf(sparks.get()), "stochastic_particle_system");
  // AsIntDef(-1) turns a missing property into -1, so only a present emission count of 0 passes.
  EXPECT_EQ(sparks->GetProperty("emission_count").AsIntDef(-1), 0) << "quiet until a link grows";
  EXPECT_EQ(TypeOf(screen_->FindWidget("ParticleSystemLocationItems").get()),
            "montecarlo_particle_system");
  Ref<IWidget> main = ChildOf(screen_->FindWidget("backgroundgroup").get(), "mainbackground");
  EXPECT_EQ(TypeOf(ChildOf(main.get(), "ParticleSystemLevelParts").get()),
            "montecarlo_particle_system");
}

TEST_F(GameTemplatesTest, CaptionsHaveTheirTextsFontsAndGlyphs) {
  for (const char* key :
       {"COMBO x", "LETTERS x", "PERFECT!", "GRAND!", "DOUBLE", "TRIPLE", "QUADRUPLE", "QUINTUPLE",
        "SEXTUPLE", "MULTIPLE", "LevelComplete", "LevelTimeOut", "LevelNoMoves", "LevelTimeBonus"})
    EXPECT_TRUE(LanguageHasText(key)) << key;
  EXPECT_NE(GetLanguageText("COMBO x", "").find("%pattern%"), std::string::npos);
  EXPECT_NE(GetLanguageText("LETTERS x", "").find("%pattern%"), std::string::npos);

  // info_text serves as the render probe: each caption's font and text are set on it, and the
  // result is rendered.
  Ref<IWidget> info = BoardChild("info_text");
  ASSERT_TRUE(dynamic_cast<ITextWidget*>(info.get()));
  EXPECT_GT(info->GetWidth(), 0);
  EXPECT_GT(info->GetHeight(), 0);
  // Every caption kind, from two to seven chains.
  std::vector<TComboCaption> captions;
  for (int chains = 2; chains <= 7; ++chains)
    for (const TComboCaption& c : ComboCaptions(12, chains == 2 ? 4 : 5, chains, 3))
      captions.push_back(c);
  std::set<std::string> fonts;
  for (const TComboCaption& c : captions) {
    fonts.insert(c.Font);
    EXPECT_EQ(c.Text.find('%'), std::string::npos) << c.Text << " is untranslated";
    Ref<IFontResource> font = QueryInterface<IFontResource>(engine_->GetResource(c.Font));
    ASSERT_TRUE(font) << c.Font;
    // Every character except the space needs a glyph in the caption's font. The text is decoded to
    // UTF-16 first, so non-ASCII letters are checked one by one.
    for (char16_t ch : Utf8DecodeStr(c.Text))
      if (ch != u' ') {
        EXPECT_TRUE(font->GetSymbol(std::u16string(1, ch))) << c.Font << " " << c.Text;
      }
    info->SetProperty("resourcename", Variant(c.Font));
    info->SetProperty("text", Variant(Utf8DecodeStr(c.Text)));
    EXPECT_GT(Inked(info->RenderToSurface().get()), 100) << c.Text;
  }
  // Across all caption kinds, exactly four distinct fonts are used.
  EXPECT_EQ(fonts.size(), 4u);
  // Each kind of praise a little larger than the one before.
  int last = 0;
  // The height is the count of rows holding any inked pixel, and the break counts each row once.
  // Since `last` starts at 0, each font must draw taller than the one before it.
  for (const char* name : {"font_combo1", "font_combo2", "font_combo3", "font_combo4"}) {
    info->SetProperty("resourcename", Variant(name));
    info->SetProperty("text", Variant(std::u16string(u"COMBO")));
    int height = 0;
    Ref<ISurface> s = info->RenderToSurface();
    for (int y = 0; s && y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x)
        if (s->GetPixel(x, y).A > 0) {
          ++height;
          break;
        }
    EXPECT_GT(height, last) << name;
    last = height;
  }
}

TEST_F(GameTemplatesTest, ARealTurnSwapsBurstsScoresAndRefillsTheWeb) {
  TAbstractLevelManager* manager = StartLevelOne();
  ASSERT_TRUE(manager && manager->GetState() == gbs_UserWait);
  // An empty scenario name confirms that nothing is playing while the board waits for the player.
  EXPECT_TRUE(board_->GetScenarioName().empty());

  // A swap along a link that makes a chain.
  TMatrix m;
  board_->GetMatrix(m);
  const TWeb& web = board_->GetWeb();
  Ref<IWidget> from, to;
  // Each hole is paired with its sideways neighbour and its outer neighbour. The sideways angle
  // wraps, so with 8 angles angle 7 pairs with angle 0. The `!from` conditions and the break stop
  // the search at the first pair that fits.
  for (int r = 1; r <= web.Levels && !from; ++r)
    for (int a = 0; a < web.Angles && !from; ++a)
      for (auto [r2, a2] : {std::pair{r, (a + 1) % web.Angles}, std::pair{r + 1, a}}) {
        // A pair is skipped if its outer partner lies past the last ring or if either hole has no
        // colour.
        if (r2 > web.Levels || m.At(r, a).Color == kColorNone || m.At(r2, a2).Color == kColorNone)
          continue;
        Ref<IWidget> h1 = board_->GetHole(r, a), h2 = board_->GetHole(r2, a2);
        // The pair must be linked on the board, the link must not be broken, and the swap must
        // make a chain by the shared board rules.
        if (!board_->FindLink(h1->GetName(), h2->GetName()) ||
            web.IsLinkBroken(h1->GetName(), h2->GetName()) || !SwapMakesChain(m, web, r, a, r2, a2))
          continue;
        from = h1;
        to = h2;
        break;
      }
  ASSERT_TRUE(from && to) << "level 1 opens without a swap that makes a chain";

  const int score = board_->GetScore();
  ClickBall(from.get());
  ClickBall(to.get());
  // The turn must start on the second click. Otherwise WaitForPlayer would return at once and
  // prove nothing.
  ASSERT_NE(manager->GetState(), gbs_UserWait) << "the swap did not start";

  // The burst shows its shards in the scenario group while the turn runs.
  bool shards = false;
  EXPECT_TRUE(WaitForPlayer(manager, 20000, [&](const std::string& name) {
    // A burst's widget is named "explosion_ball_" plus its hole's name, so the prefix alone marks
    // any burst.
    shards = shards || name.rfind("explosion_ball_", 0) == 0;
  })) << "the turn never ends";
  EXPECT_TRUE(shards);
  EXPECT_GT(board_->GetScore(), score);
  // After the turn, every unbroken hole on rings 1 to Levels must hold a ball again, which shows
  // the refill reached them all.
  for (int r = 1; r <= web.Levels; ++r)
    for (int a = 0; a < web.Angles; ++a) {
      Ref<IWidget> hole = board_->GetHole(r, a);
      if (hole && !web.IsHoleBroken(hole->GetName())) {
        EXPECT_TRUE(board_->GetBallOfHole(hole.get())) << hole->GetName() << " left empty";
      }
    }
}

// A turn of two chains, one holding a letter and a money bag: the letter leaves its ball as it
// flies to the word, and every template the turn makes (the swap, the bursts, the money bag's
// and the captions' flights, the letter, the falls) gets all its placeholders filled.
TEST_F(GameTemplatesTest, ALetterChainHidesTheBallsLetterAndFillsEveryTemplate) {
  TAbstractLevelManager* manager = StartLevelOne();
  ASSERT_TRUE(manager && manager->GetState() == gbs_UserWait);
  const TWeb& web = board_->GetWeb();
  // The plantings use rings 2 to 4 on spokes 0 and 4, and the click uses ring 5 on spoke 2, so the
  // web must be at least this large.
  ASSERT_GE(web.Levels, 5);
  ASSERT_GE(web.Angles, 8);
  const int32_t color = board_->GetBallOfHole(board_->GetHole(1, 0).get())->GetColor();
  // The second chain takes the colour of the ring-1 ball on spoke 4, or that of spoke 2 if spoke 4
  // matches `color`. If both match, the plantings below fall back to `color`.
  const int32_t other = board_->GetBallOfHole(board_->GetHole(1, 4).get())->GetColor() == color
                            ? board_->GetBallOfHole(board_->GetHole(1, 2).get())->GetColor()
                            : board_->GetBallOfHole(board_->GetHole(1, 4).get())->GetColor();
  // Two chains of three on opposite spokes; the first with the word's first letter and a money
  // bag.
  const std::string letter = Utf8EncodeStr(board_->GetCurrentLevel()->GetWord().substr(0, 1));
  ASSERT_FALSE(letter.empty());
  // Holes are named hole plus ring plus spoke, so (2, 0) is hole20. That gives the money bag's
  // flight the name SuperScoreshole20 watched for below.
  PlantBall(2, 0, color, bkMoneyBag);
  Ref<IBallWidget> letterBall =
      PlantBall(3, 0, color, bkLetter, {{"Letter", letter}, {"NumLetter", "1"}});
  PlantBall(4, 0, color);
  for (int ring = 2; ring <= 4; ++ring) PlantBall(ring, 4, other == color ? color : other);
  Ref<IWidget> letterPicture = ChildOf(letterBall.get(), "image_bonus");
  ASSERT_TRUE(letterPicture) << "the letter ball's letter is not its \"image_bonus\"";
  EXPECT_TRUE(letterPicture->GetVisible());

  // Any swap starts the turn, which finds the chains whatever the swap made.
  ClickBall(board_->GetHole(5, 2).get());
  ClickBall(board_->GetHole(4, 2).get());
  ASSERT_NE(manager->GetState(), gbs_UserWait) << "the swap did not start";
  // The caption widget names for cascades 1 to 3 and chains 1 to 4 are gathered, so any caption
  // flight the turn makes is recognised.
  std::set<std::string> captions;
  for (int cascade = 1; cascade <= 3; ++cascade)
    for (int chains = 1; chains <= 4; ++chains)
      for (const TComboCaption& c : ComboCaptions(cascade, 5, chains, 2))
        captions.insert(c.WidgetName);
  bool letterFlew = false, moneyFlew = false, captionFlew = false;
  EXPECT_TRUE(WaitForPlayer(manager, 20000, [&](const std::string& name) {
    // The check runs only on the first tick that shows letter1. By then the letter must already be
    // gone from its ball.
    if (name == "letter1" && !letterFlew) {
      letterFlew = true;
      EXPECT_FALSE(letterPicture->GetVisible()) << "the letter shows on its ball as it flies";
    }
    moneyFlew = moneyFlew || name == "SuperScoreshole20";
    captionFlew = captionFlew || captions.count(name) > 0;
  })) << "the turn never ends";
  EXPECT_TRUE(letterFlew);
  EXPECT_TRUE(moneyFlew);
  EXPECT_TRUE(captionFlew);
  // An empty list means no template made during the turn reported a placeholder it left unfilled.
  EXPECT_EQ(LeftoverPlaceholderReports(), std::vector<std::string>{});
}

// A chain of three holding a wildcard, played as a turn: the wildcard bursts into its own
// shards with the two balls beside it, rather than blinking out. A frame of the burst is left in
// preview/ for a person to look at.
TEST_F(GameTemplatesTest, AChainWithAWildcardBurstsTheWildcardToo) {
  TAbstractLevelManager* manager = StartLevelOne();
  ASSERT_TRUE(manager && manager->GetState() == gbs_UserWait);
  const TWeb& web = board_->GetWeb();
  ASSERT_GE(web.Levels, 5);
  const int32_t color = board_->GetBallOfHole(board_->GetHole(1, 0).get())->GetColor();
  PlantBall(2, 0, color);
  // The wildcard sits at hole30, between two balls of the same colour at hole20 and hole40.
  ASSERT_TRUE(PlantBall(3, 0, kColorWildcard, bkWildcard));
  PlantBall(4, 0, color);

  // Any swap starts the turn, which finds the chain whatever the swap made.
  ClickBall(board_->GetHole(5, 2).get());
  ClickBall(board_->GetHole(4, 2).get());
  ASSERT_NE(manager->GetState(), gbs_UserWait) << "the swap did not start";
  const std::string wildcardBurst = "explosion_ball_hole30";
  std::set<std::string> bursts;
  Ref<IWidget> burst;
  int burstAge = 0;
  Ref<IWidgetCollection> group = board_->GetScenarioGroup()->GetChildren();
  // This loop is written out instead of using WaitForPlayer, so it can keep hold of the wildcard's
  // burst and count its age.
  for (int t = 0; t < 20000 && manager->GetState() != gbs_UserWait; t += 20) {
    board_->Update(20);
    for (int i = 0; i < group->GetCount(); ++i) {
      const std::string name = group->WidgetAt(i)->GetName();
      if (name.rfind("explosion_ball_", 0) == 0) bursts.insert(name);
      if (name == wildcardBurst && !burst) burst = group->WidgetAt(i);
    }
    // The age starts on the tick the burst is found and grows by 20 each step. It equals 40 only
    // once, on the following step, so exactly one frame is drawn and written.
    if (burst && (burstAge += 20) == 40) {
      EXPECT_EQ(burst->GetChildren()->GetCount(), 7) << "a flash and six shards";
      Ref<ISurface> frame = engine_->CreateSurface();
      frame->SetSize(800, 600);
      frame->SetUseAlphaChannel(false);
      screen_->Draw(frame.get());
      const std::filesystem::path folder = std::filesystem::path(VC_BINARY_DIR) / "preview";
      std::filesystem::create_directories(folder);
      EXPECT_TRUE(test::WriteRgbPng(*frame, (folder / "wildcard_burst.png").string()));
    }
  }
  EXPECT_EQ(manager->GetState(), gbs_UserWait) << "the turn never ends";
  for (const char* name : {"explosion_ball_hole20", "explosion_ball_hole40"})
    EXPECT_TRUE(bursts.count(name)) << name << ": the chain did not burst";
  // The message builds the template name from kColorWildcard, matching the "ball_parts" plus
  // colour cases above.
  EXPECT_TRUE(bursts.count(wildcardBurst))
      << "the wildcard blinked out: no burst of template ball_parts" << kColorWildcard;
  EXPECT_EQ(LeftoverPlaceholderReports(), std::vector<std::string>{});
}

// The bomb's shots at its four neighbours fly and burst with every placeholder filled.
TEST_F(GameTemplatesTest, ABombsShotsFillEveryTemplate) {
  TAbstractLevelManager* manager = StartLevelOne();
  ASSERT_TRUE(manager && manager->GetState() == gbs_UserWait);
  // The bomb is planted at hole30 with the bonus ball colour before its scenario is started
  // directly.
  PlantBall(3, 0, kBonusBallColor, bkBomb);
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("hole1", Variant("hole30"));
  ASSERT_TRUE(board_->StartScenario("scenario_bomba", params.get(), false));
  std::set<std::string> seen;
  Ref<IWidgetCollection> group = board_->GetScenarioGroup()->GetChildren();
  // The board runs a fixed 3000 ms in 20 ms steps, whatever the manager's state. Every name that
  // appears in the group along the way is kept.
  for (int t = 0; t < 3000; t += 20) {
    board_->Update(20);
    for (int i = 0; i < group->GetCount(); ++i) seen.insert(group->WidgetAt(i)->GetName());
  }
  // Each shot is named from its source and target holes, and its burst is "burst" plus the target.
  // Here the checks cover the outer neighbour hole40 and the side neighbour hole31.
  for (const char* name : {"hole30hole40", "bursthole40", "hole30hole31", "bursthole31"})
    EXPECT_TRUE(seen.count(name)) << name;
  EXPECT_EQ(LeftoverPlaceholderReports(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vc::datatest
