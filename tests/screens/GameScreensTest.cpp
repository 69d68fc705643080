// The main menu, the level map and the game's smaller screens on the shipped data, headless:
// the game's start road, the map's marks and animation, the high-score table, the replay
// chooser and the choice of play mode.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "controls/ParticleSystems.h"
#include "engine/EngineSurface.h"
#include "engine/GlobalOptions.h"
#include "engine/HighScores.h"
#include "engine/ImageEncoders.h"
#include "engine/Platform.h"
#include "engine/UserProfile.h"
#include "foundation/Params.h"
#include "scenarios/GameScenario.h"
#include "screens/GameScreenGame.h"
#include "screens/GameScreens.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/ScreenPlace.h"

namespace vc::datatest {
namespace {

using Names = std::vector<std::string>;

// Builds a parameter collection from name and value pairs, in the order given; used both as the
// arguments for showing a screen and as results for closing one.
Ref<TParamCollection> Params(std::initializer_list<std::pair<const char*, Variant>> values) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  for (const auto& [name, value] : values) params->SetValue(name, value);
  return params;
}

class GameScreensTest : public DataSetFixture {
 public:
  // Past the splash on the main menu, the intro switched off unless `intro`; with a player of
  // that name and profile values unless `player` is empty.
  void Open(const std::string& player,
            std::initializer_list<std::pair<const char*, Variant>> values, bool intro = false) {
    // The intro option is set before Start; only the first-start test turns the intro on.
    SetGlobalOption("show_intro", intro ? "yes" : "no");
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    // An empty name creates no profile, which leaves the game to ask for a player at its first
    // start.
    if (!player.empty()) {
      Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
      Ref<IUserProfile> profile = profiles->AddProfile(player);
      ASSERT_TRUE(profile);
      profiles->SelectProfile(player);
      for (const auto& [name, value] : values) profile->GetParams()->SetValue(name, value);
    }
    Tick();
    for (int t = 0; t < 2100; t += 100) Tick(100);  // the doors open
    Click(Centre("GS_Splash", "button_continue"));
  }
  // The flag's place is given in the map's frame, so it is moved to screen coordinates from the
  // map's centre: for example, with the map centred at 400 and 600 wide, its left edge is 100, and
  // a flag at 50 that is 20 wide has its centre at 100 + 50 + 10 = 160.
  TPoint FlagCentre(const std::string& screen) {
    const TPoint map = Centre(screen, "map");
    Ref<IWidget> m = Widget(screen, "map"), flag = MapChild(Map(screen), "button_flag");
    return {map.X - m->GetWidth() / 2 + int(flag->GetLeft()) + flag->GetWidth() / 2,
            map.Y - m->GetHeight() / 2 + int(flag->GetTop()) + flag->GetHeight() / 2};
  }
  Ref<IUserProfile> Profile() { return game_->GetUserProfiles()->GetCurrentProfile(); }
  // Returns "(none)" for a missing value, so a missing value can be told apart from any value that
  // was stored.
  std::string ProfileValue(const char* name) {
    Ref<IParam> p = Profile()->GetParams()->GetParam(Variant(name));
    return p ? p->GetValue().AsString() : "(none)";
  }
  TVellichordMapControl* Map(const std::string& screen) {
    return dynamic_cast<TVellichordMapControl*>(Widget(screen, "map").get());
  }
  Ref<IWidget> MapChild(TVellichordMapControl* map, const std::string& name) {
    return map->GetChildren()->FindWidget(Variant(name));
  }
  // Runs the game for `ms` in frames of 20 ms.
  // Saves the frame (as a plain PPM in the build folder) where a person can look at it.
  void Snapshot(const std::string& name) {
    // Ticks first so that the saved frame holds the latest drawing.
    Tick();
    std::ofstream out(std::string(VC_BINARY_DIR) + "/screenshot-" + name + ".ppm",
                      std::ios::binary);
    // The frame holds four bytes per pixel. Byte 0 of each pixel is skipped, and bytes 1 to 3 are
    // written as the PPM's red, green and blue, the same order the replay-chooser test reads.
    out << "P6\n" << video_.FrameWidth << " " << video_.FrameHeight << "\n255\n";
    for (size_t i = 0; i + 3 < video_.Frame.size(); i += 4)
      out.write(reinterpret_cast<const char*>(&video_.Frame[i + 1]), 3);
  }
};

// With no player and the intro on, the new-player screen waits under the intro, and the main menu
// shows an empty greeting.
TEST_F(GameScreensTest, FirstStartAsksForAPlayerAfterTheIntroAndGreetsThem) {
  ASSERT_NO_FATAL_FAILURE(Open("", {}, true));
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_NewUser", "GS_Intro"}));
  EXPECT_EQ(Widget("GS_MainMenu", "welcome_message")->GetProperty("text_utf8").AsString(), "")
      << "no greeting without a name behind it";
  Run(3000);
  Snapshot("intro");
  // The intro has four pages. Three clicks on next go from page 1 to page 4, and prev is disabled
  // on the first page and next on the last.
  EXPECT_FALSE(Widget("GS_Intro", "button_prev")->GetEnabled());
  for (int i = 0; i < 3; ++i) Click(Centre("GS_Intro", "button_next"));
  EXPECT_TRUE(Widget("GS_Intro", "page4")->GetVisible());
  EXPECT_FALSE(Widget("GS_Intro", "page1")->GetVisible());
  EXPECT_FALSE(Widget("GS_Intro", "button_next")->GetEnabled());
  // Ticking "show again" writes "no" to the game's show_intro value.
  Click(Centre("GS_Intro", "checkbox_showagain"));
  EXPECT_EQ(game_->GetParamValue("show_intro").AsString(), "no") << "ticked: not again";
  Click(Centre("GS_Intro", "button_start"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_NewUser"}));
  EXPECT_FALSE(Widget("GS_NewUser", "button_cancel")->GetEnabled()) << "Necessary";

  auto* menu = dynamic_cast<TVellichordMainGameScreen*>(Screen("GS_MainMenu"));
  ASSERT_TRUE(menu);
  // Closing the new-player screen with a user_name creates and selects that player, and the
  // greeting then uses the name.
  game_->CloseGameScreen(Screen("GS_NewUser"), Params({{"user_name", Variant("Ann")}}).get());
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
  EXPECT_EQ(Profile()->GetName(), "Ann");
  EXPECT_EQ(Widget("GS_MainMenu", "welcome_message")->GetProperty("text_utf8").AsString(),
            "Welcome, Ann");
  // Level 1's item is on the map but disabled, since items are enabled only for levels already
  // passed.
  EXPECT_TRUE(Map("GS_MainMenu")->FindLevelItem(1));
  EXPECT_FALSE(Map("GS_MainMenu")->FindLevelItem(1)->GetEnabled()) << "level 1 not passed yet";
}

TEST_F(GameScreensTest, PlayAsksForThePlayModeOnceAndOffersHowToPlayOnlyFirst) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {{"Level", Variant(3)}}));
  ASSERT_EQ(Stack(), Names{"GS_MainMenu"});
  Snapshot("mainmenu");
  auto* menu = dynamic_cast<TVellichordMainGameScreen*>(Screen("GS_MainMenu"));
  ASSERT_TRUE(menu);
  // The how-to-play offer is pending until the first game starts.
  EXPECT_TRUE(menu->HowToPlayPending);

  Click(Centre("GS_MainMenu", "button_start"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_ChoisePlayMode"}));
  Snapshot("playmode");
  // The way back, by its button or by Escape, starts nothing and leaves the profile as it was.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "button_cancel");
    // The first pass closed the chooser, so the Escape pass opens it again.
    if (escape) Click(Centre("GS_MainMenu", "button_start"));
    ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_ChoisePlayMode"}));
    // Relax is clicked before backing out, to show that backing out does not store the choice.
    Click(Centre("GS_ChoisePlayMode", "checkbox_relax"));
    if (escape) {
      // Escape is sent as a key down and then a key up, with a tick after each.
      for (TInputKind kind : {TInputKind::KeyDown, TInputKind::KeyUp}) {
        TInputEvent e;
        e.Kind = kind;
        e.Key = kcEscape;
        video_.Push(e);
        Tick();
      }
    } else {
      Click(Centre("GS_ChoisePlayMode", "button_cancel"));
    }
    EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
    EXPECT_EQ(ProfileValue("PlayMode"), "(none)");
    EXPECT_TRUE(menu->HowToPlayPending) << "no game was started";
  }

  // Classic is checked again, since backing out stored nothing.
  Click(Centre("GS_MainMenu", "button_start"));
  EXPECT_TRUE(
      Widget("GS_ChoisePlayMode", "checkbox_classic")->GetProperty("CheckBoxState").AsBool());
  Click(Centre("GS_ChoisePlayMode", "checkbox_relax"));
  EXPECT_FALSE(
      Widget("GS_ChoisePlayMode", "checkbox_classic")->GetProperty("CheckBoxState").AsBool());
  EXPECT_TRUE(Widget("GS_ChoisePlayMode", "checkbox_relax")->GetProperty("CheckBoxState").AsBool());
  Click(Centre("GS_ChoisePlayMode", "button_start"));
  EXPECT_EQ(ProfileValue("PlayMode"), "relax");
  // A fresh collection loaded from the user folder shows that the choice was saved to disk and not
  // only kept in memory.
  Ref<TUserProfileCollection> stored = Create<TUserProfileCollection>();
  stored->LoadFromFolder(engine_->GetUserDataDir());
  ASSERT_TRUE(stored->FindProfile(Variant("Ann")));
  EXPECT_EQ(stored->FindProfile(Variant("Ann"))
                ->GetParams()
                ->GetParam(Variant("PlayMode"))
                ->GetValue()
                .AsString(),
            "relax")
      << "saved";
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game", "GS_HowToPlay"}));
  EXPECT_FALSE(menu->HowToPlayPending) << "the first game took the how-to-play offer";
  EXPECT_TRUE(Widget("GS_HowToPlay", "checkbox_showagain")->GetVisible()) << "the first-run page";
  Click(Centre("GS_HowToPlay", "button_start"));
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game"}));

  // The game left without a result: no table. With one: the table with the record.
  game_->CloseGameScreen(Screen("GS_Game"), nullptr);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
  // With a play mode now stored, clicking the map's flag starts a game directly, with no mode
  // screen.
  Click(FlagCentre("GS_MainMenu"));
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game"})) << "the flag plays too, no mode asked";
  game_->CloseGameScreen(
      Screen("GS_Game"),
      Params({{"Player", Variant("Ann")}, {"Level", Variant(3)}, {"Score", Variant(4321)}}).get());
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_HighScores"}));
  Snapshot("highscores");
  // The grid on the high-score screen must show this same table object.
  Ref<IRecordTable> table = game_->GetHighScores()->GetRecordTables()->FindRecordTable(
      Variant(std::string(kHighScoreTable)));
  ASSERT_TRUE(table);
  EXPECT_EQ(Widget("GS_HighScores", "high_scores_grid")->GetProperty("recordtable").AsInterface(),
            Ref<IUnknown>(table));
  // There is exactly one record, because only the second close carried a result.
  ASSERT_EQ(table->GetRecords()->GetCount(), 1);
  EXPECT_EQ(table->GetLastAddedIndex(), 0) << "the newest record is the one marked";
}

TEST_F(GameScreensTest, HighScoresClearOnlyOnYes) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {}));
  // Opening the table with a record adds that record, so the table holds at least one.
  ASSERT_TRUE(game_->ShowGameScreen(
      "GS_HighScores",
      Params({{"Player", Variant("Ann")}, {"Level", Variant(9)}, {"Score", Variant(900)}}).get()));
  Ref<IRecordTable> table = game_->GetHighScores()->GetRecordTables()->FindRecordTable(
      Variant(std::string(kHighScoreTable)));
  const int count = table->GetRecords()->GetCount();
  ASSERT_GE(count, 1);
  // The empty entry closes the query with no result at all, and the other closes it with cancel;
  // neither may clear the table.
  for (const char* button : {"", "button_cancel"}) {
    ASSERT_TRUE(game_->ShowGameScreen("GS_ClearHighScores", nullptr));
    game_->CloseGameScreen(Screen("GS_ClearHighScores"),
                           *button ? Params({{"Button", Variant(button)}}).get() : nullptr);
    EXPECT_EQ(table->GetRecords()->GetCount(), count) << "kept on '" << button << "'";
  }
  Click(Centre("GS_HighScores", "button_clear"));
  ASSERT_EQ(Stack().back(), "GS_ClearHighScores");
  Click(Centre("GS_ClearHighScores", "button_yes"));
  EXPECT_EQ(table->GetRecords()->GetCount(), 0);
  Click(Centre("GS_HighScores", "button_close"));
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
}

// The table implies that a location finishes with every fifth passed level: 5 passed give 1, 59
// give 11, 60 give 12. At level 61 no current level remains, so the flag is hidden.
TEST_F(GameScreensTest, MapMarksPassedLevelsAndPutsTheFlagOnTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {}));
  TVellichordMapControl* map = Map("GS_MainMenu");
  ASSERT_TRUE(map);
  Ref<IWidget> flag = MapChild(map, "button_flag");
  ASSERT_TRUE(flag);
  struct Case {
    int level, passed, finishedLocations;
    bool flag;
  };
  for (const Case& c : {Case{1, 0, 0, true}, Case{5, 4, 0, true}, Case{6, 5, 1, true},
                        Case{60, 59, 11, true}, Case{61, 60, 12, false}}) {
    map->SetProperty("level", Variant(c.level));
    int passed = 0, finished = 0;
    for (int i = 1; i <= kMapLevels; ++i) {
      ASSERT_TRUE(map->FindLevelItem(i)) << i;
      passed += map->FindLevelItem(i)->GetEnabled();
      // Item i is enabled exactly when i is below the current level, so level 6 enables items 1 to
      // 5.
      EXPECT_EQ(map->FindLevelItem(i)->GetEnabled(), i < c.level) << c.level << " " << i;
    }
    for (int j = 1; j <= kMapLocations; ++j) {
      ASSERT_TRUE(map->FindLocationItem(j)) << j;
      finished += map->FindLocationItem(j)->GetEnabled();
      EXPECT_TRUE(map->FindLocationItem(j)->GetVisible());
    }
    EXPECT_EQ(passed, c.passed) << c.level;
    EXPECT_EQ(finished, c.finishedLocations) << c.level;
    EXPECT_EQ(flag->GetVisible(), c.flag) << c.level;
    // The flag stands 2 to the left of the current item, and its bottom edge is 10 below the
    // item's top, since top = item top - height + 10.
    if (c.flag) {
      Ref<IWidget> item = map->FindLevelItem(c.level);
      EXPECT_EQ(flag->GetLeft(), item->GetLeft() - 2.0);
      EXPECT_EQ(flag->GetTop(), item->GetTop() - flag->GetHeight() + 10.0);
    }
  }
  // Every item stands apart from the others: the map reads at a glance.
  for (int i = 1; i < kMapLevels; ++i) {
    Ref<IWidget> a = map->FindLevelItem(i), b = map->FindLevelItem(i + 1);
    EXPECT_TRUE(a->GetLeft() != b->GetLeft() || a->GetTop() != b->GetTop()) << i;
  }
  // A value that is not a number is rejected and produces one write report; the flag stays hidden
  // as the level-61 case left it.
  EXPECT_FALSE(map->SetProperty("level", Variant("seven")));  // not a number: ignored
  EXPECT_FALSE(flag->GetVisible());
  EXPECT_EQ(TakePropertyWriteReports().size(), 1u) << "and told";
}

// Showing the map for level 8 with level 7 animated fades item 7 in and moves the flag from item 7
// to item 8.
TEST_F(GameScreensTest, MapAfterALevelFadesItInAndSlidesTheFlag) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {}));
  ASSERT_TRUE(game_->ShowGameScreen(
      "GS_Map", Params({{"level", Variant(8)}, {"animate_level", Variant(7)}}).get()));
  TVellichordMapControl* map = Map("GS_Map");
  ASSERT_TRUE(map);
  Ref<IWidget> flag = MapChild(map, "button_flag");
  Ref<IWidget> from = map->FindLevelItem(7), to = map->FindLevelItem(8);
  EXPECT_TRUE(from->GetEnabled());
  EXPECT_FALSE(to->GetEnabled());
  EXPECT_TRUE(MapChild(map, "appearing_level_item7"));
  EXPECT_TRUE(MapChild(map, "move_flag"));
  // Stage 0 here because finishing level 7 finishes no location, unlike level 10 in the next test.
  EXPECT_EQ(map->GetStage(), 0) << "no location finished";
  Run(700);
  // After 700 ms the flag is past the nearer item's flag position, with 0.5 of slack, and no
  // longer at its starting place.
  EXPECT_GT(flag->GetLeft(), std::min(from->GetLeft(), to->GetLeft()) - 2.0 - 0.5);
  EXPECT_NE(flag->GetLeft(), from->GetLeft() - 2.0) << "on its way";
  Snapshot("map");
  Run(1000);
  // After a further 1000 ms the flag has reached level 8's place and the move_flag child has been
  // removed.
  EXPECT_EQ(flag->GetLeft(), to->GetLeft() - 2.0);
  EXPECT_EQ(flag->GetTop(), to->GetTop() - flag->GetHeight() + 10.0);
  EXPECT_FALSE(MapChild(map, "move_flag"));
  // Even after 3000 ms more the map stays open, because a level before the last one waits for the
  // continue button.
  Run(3000);
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Map"})) << "waits for a click";
  Click(Centre("GS_Map", "button_continue"));
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
}

TEST_F(GameScreensTest, MapLocationBurstRunsItsStagesAndClosesAfterTheLastLevel) {
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {}));
  ASSERT_TRUE(game_->ShowGameScreen(
      "GS_Map", Params({{"level", Variant(11)}, {"animate_level", Variant(10)}}).get()));
  TVellichordMapControl* map = Map("GS_Map");
  Ref<IWidget> flag = MapChild(map, "button_flag"),
               sparks = MapChild(map, "ParticleSystemLocation");
  ASSERT_TRUE(sparks);
  // Level 10 finishes location 2, so the map starts in stage 1: the flag is hidden and the sparks
  // are shown on location 2's item.
  EXPECT_EQ(map->GetStage(), 1);
  EXPECT_FALSE(flag->GetVisible());
  EXPECT_TRUE(sparks->GetVisible());
  EXPECT_TRUE(MapChild(map, "appearing_loc_item2"));
  EXPECT_EQ(sparks->GetLeft(), map->FindLocationItem(2)->GetLeft());
  // For 2000 ms, in steps of 100 ms, the sparks' emission count never rises, and at the end it is
  // below 10.
  int last = 81;
  for (int t = 0; t < 2000; t += 100) {
    Tick(100);
    const int emission = sparks->GetProperty("emission_count").AsInt();
    EXPECT_LE(emission, last) << t;
    last = emission;
  }
  EXPECT_LT(last, 10);
  // The sparks start on the location's picture: the system stands on the item, and the
  // picture's place is given in the item's frame. The two frames agree here, so this place
  // needs no conversion between them; a system standing elsewhere is checked with the particle
  // systems and the board's dissolve.
  auto* burst = dynamic_cast<TMonteCarloParticleSystem*>(sparks.get());
  ASSERT_TRUE(burst);
  ASSERT_FALSE(burst->Particles.empty());
  const TRect picture =
      test::ScreenRect(*MapChild(map, "location2")->GetChildren()->Find("image_normal"));
  const TRect own = test::ScreenRect(*burst);
  // Each particle's start point, moved by the system's place on screen, must fall inside the
  // location's picture as a one-pixel rectangle.
  for (const auto& particle : burst->Particles) {
    const auto& q = static_cast<const TStochasticParticle&>(*particle);
    EXPECT_TRUE(test::RectInside(TRect{own.Left + q.StartX, own.Top + q.StartY,
                                       own.Left + q.StartX + 1, own.Top + q.StartY + 1},
                                 picture));
  }
  // The timeline: stage 2 at about 2100 ms with emission stopped, stage 3 about 420 ms later with
  // the flag back and the sparks hidden, then stage 0 after another 420 ms.
  Run(100);
  EXPECT_EQ(map->GetStage(), 2);
  EXPECT_EQ(sparks->GetProperty("emission_count").AsInt(), 0);
  Run(420);
  EXPECT_EQ(map->GetStage(), 3);
  EXPECT_TRUE(flag->GetVisible());
  EXPECT_FALSE(sparks->GetVisible());
  Run(420);
  EXPECT_EQ(map->GetStage(), 0);
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Map"})) << "only the last level closes it";
  Click(Centre("GS_Map", "button_continue"));

  // After level 60 the map closes by itself once stage 3 begins.
  ASSERT_TRUE(game_->ShowGameScreen(
      "GS_Map", Params({{"level", Variant(61)}, {"animate_level", Variant(60)}}).get()));
  // With the timings above, stage 3 begins at about 2520 ms, which falls between these two checks.
  Run(2300);
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Map"}));
  Run(300);
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});
}

// From the running game's pause menu, by clicks: the rules and the options each close back to
// the running game; the replay chooser shows each level's whole picture fitted to its mount.
TEST_F(GameScreensTest, PauseMenuScreensCloseToTheGameAndTheChooserShowsWholePictures) {
  // Both options are off so that neither how-to-play nor hints open over the game.
  SetGlobalOption("show_how_to_play", "no");
  SetGlobalOption("ShowHints", "no");
  // LevelMax 2 lets the replay chooser reach level 2, whose picture this test writes.
  ASSERT_NO_FATAL_FAILURE(Open(
      "Ann", {{"PlayMode", Variant("classic")}, {"Level", Variant(1)}, {"LevelMax", Variant(2)}}));
  Click(Centre("GS_MainMenu", "button_start"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game"}));
  Run(6000);  // the level opens and writes its picture
  ASSERT_TRUE(std::filesystem::exists(engine_->GetUserDataDir() + "preview/prweb1.jpg"));
  // An ASSERT inside the lambda returns only from the lambda, so each call is wrapped in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  auto pause = [&] {
    Click(Centre("GS_Game", "button_menu"));
    ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game", "GS_MiniMenu"}));
    Run(300);
  };
  for (const auto& [button, screen, close] :
       {std::tuple{"button_rules", "GS_HowToPlay", "button_close"},
        std::tuple{"button_options", "GS_Options", "button_close"}}) {
    SCOPED_TRACE(button);
    ASSERT_NO_FATAL_FAILURE(pause());
    Click(Centre("GS_MiniMenu", button));
    ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game", screen}));
    Run(300);
    Click(Centre(screen, close));
    EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game"})) << "back to the game, as the menu";
    // Closing either screen must also leave the board running, as the menu's own unpause does.
    EXPECT_FALSE(Widget("GS_Game", kGameBoardWidget)->IsPaused()) << "the game runs again";
  }

  // Level 2's picture in four colours, one to a quarter: each quarter of the mount shows one.
  Ref<TSurface> picture = Create<TSurface>();
  picture->SetSize(400, 300);
  const TRGBQuad quarters[4] = {
      {255, 220, 40, 40}, {255, 40, 200, 40}, {255, 40, 40, 220}, {255, 230, 230, 40}};
  // Quarter index = 2 for the lower half + 1 for the right half; for example, pixel (250, 100)
  // takes quarters[1], the top-right colour.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      picture->GetScanLine(y)[x] = quarters[(y >= 150 ? 2 : 0) + (x >= 200 ? 1 : 0)];
  ASSERT_TRUE(SaveJpegFile(*picture, engine_->GetUserDataDir() + "preview/prweb2.jpg", 95));
  ASSERT_NO_FATAL_FAILURE(pause());
  Click(Centre("GS_MiniMenu", "button_replay"));
  ASSERT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game", "GS_Replay"}));
  // Steps the chooser up to level 2, whose picture was just written.
  Click(Centre("GS_Replay", "button_up"));
  Run(300);
  const TPoint mount = Centre("GS_Replay", "preview");
  Ref<IWidget> preview = Widget("GS_Replay", "preview");
  const int w = preview->GetWidth(), h = preview->GetHeight();
  // Reads a frame pixel's bytes 1 to 3, the same layout Snapshot writes.
  auto shown = [&](int x, int y) {
    const uint8_t* p = &video_.Frame[(size_t(y) * video_.FrameWidth + x) * 4];
    return std::array<int, 3>{p[1], p[2], p[3]};
  };
  for (int q = 0; q < 4; ++q) {
    // Samples a quarter of the preview's size away from its centre: q = 1 gives +w/4 and -h/4, the
    // top-right quarter. The tolerance of 16 allows for JPEG and scaling.
    const int x = mount.X + (q % 2 ? w / 4 : -w / 4), y = mount.Y + (q / 2 ? h / 4 : -h / 4);
    const std::array<int, 3> p = shown(x, y);
    EXPECT_NEAR(p[0], quarters[q].R, 16) << "quarter " << q;
    EXPECT_NEAR(p[1], quarters[q].G, 16) << "quarter " << q;
    EXPECT_NEAR(p[2], quarters[q].B, 16) << "quarter " << q;
  }
  Click(Centre("GS_Replay", "button_down"));
  Run(300);
  // The extra one-millisecond tick makes sure the frame is freshly drawn before it is written as a
  // PNG.
  Tick(1);
  const std::filesystem::path previews = std::filesystem::path(VC_BINARY_DIR) / "preview";
  std::filesystem::create_directories(previews);
  EXPECT_TRUE(test::WriteArgbFramePng(video_.Frame, video_.FrameWidth, video_.FrameHeight,
                                      (previews / "replay_chooser.png").string()));
  Click(Centre("GS_Replay", "button_close"));
  EXPECT_EQ(Stack(), (Names{"GS_MainMenu", "GS_Game"}));
}

TEST_F(GameScreensTest, ReplayChooserClampsPlacesItsLabelAndLoadsOnlyReachedPreviews) {
  // A home folder with markup characters in its path.
  host_.DataHome = user_ + "/odd \"&<name\"/><resource name=\"img_evil";
  std::filesystem::create_directories(host_.DataHome);
  ASSERT_NO_FATAL_FAILURE(Open("Ann", {{"LevelMax", Variant(12)}, {"Level", Variant(3)}}));
  const std::string previews = engine_->GetUserDataDir() + "preview/";
  std::filesystem::create_directories(previews);
  Ref<TSurface> picture = Create<TSurface>();
  picture->SetSize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture->GetScanLine(y)[x] = TRGBQuad{255, 200, 40, 40};
  // Only level 3 has a preview file, which is the level the chooser opens on.
  ASSERT_TRUE(SaveJpegFile(*picture, previews + "prweb3.jpg", 90));

  ASSERT_TRUE(game_->ShowGameScreen("GS_Replay", nullptr));
  auto* replay = dynamic_cast<TVellichordReplayGameScreen*>(Screen("GS_Replay"));
  ASSERT_TRUE(replay);
  // The label's left edge is level * 8 + 158, so LevelMax 12 gives 12 * 8 + 158 = 254.
  EXPECT_EQ(Widget("GS_Replay", "label_MaxLevel")->GetLeft(), 254);
  EXPECT_EQ(replay->Level, 3);
  EXPECT_TRUE(engine_->GetResource("img_Preview")) << "the preview loads from an odd folder";
  EXPECT_FALSE(engine_->GetResource("img_evil")) << "and injects nothing";
  // Opened with no parameters, the chooser shows close and hides the main-menu button; opened with
  // PlayMode "replay" below, the main-menu button is shown.
  EXPECT_TRUE(Widget("GS_Replay", "button_close")->GetVisible());
  EXPECT_FALSE(Widget("GS_Replay", "button_main_menu")->GetVisible());
  Snapshot("replay");

  // The mark stands under the thumb at the highest level, and the row of arrows and slider is
  // centred on the panel.
  replay->SelectLevel(12);
  Ref<IWidget> bar = Widget("GS_Replay", "trackbar_level");
  Ref<IWidget> thumb = ChildWidget(bar.get(), "image_slider");
  Ref<IWidget> knob = thumb ? ChildWidget(thumb.get(), "image_slidernormal") : nullptr;
  ASSERT_TRUE(knob);
  const TRect mark = Widget("GS_Replay", "label_MaxLevel")->GetBoundsRect(),
              track = bar->GetBoundsRect(), face = knob->GetBoundsRect();
  // The centres are compared as sums of both edges: the mark's left + right against twice the
  // thumb's place in the bar plus the knob face's edges, within 2.
  EXPECT_NEAR(mark.Left + mark.Right, 2 * (track.Left + thumb->GetLeft()) + face.Left + face.Right,
              2);
  const TRect panel = Widget("GS_Replay", "frame")->GetBoundsRect(),
              down = Widget("GS_Replay", "button_down")->GetBoundsRect(),
              up = Widget("GS_Replay", "button_up")->GetBoundsRect();
  // The row is centred when the down button's left plus the up button's right equals the panel's
  // left plus right, within 2.
  EXPECT_NEAR(down.Left + up.Right, panel.Left + panel.Right, 2);

  // Level 13 is above LevelMax 12, so there is no preview and start is disabled, yet the slider
  // still shows 13.
  replay->SelectLevel(13);
  EXPECT_FALSE(engine_->GetResource("img_Preview")) << "above the highest level: none";
  EXPECT_FALSE(Widget("GS_Replay", "button_start")->GetEnabled());
  EXPECT_EQ(Widget("GS_Replay", "trackbar_level")->GetProperty("position").AsInt(), 13);
  // The tick lets the slider's own change report arrive, and that report must not change the
  // chosen level.
  Tick();
  EXPECT_EQ(replay->Level, 13) << "the slider's own report changes nothing";
  // Requests are clamped to 1..60: 0 and -5 give 1, while 61 and 1000 give 60.
  for (auto [asked, shown] : {std::pair{0, 1}, {-5, 1}, {61, 60}, {1000, 60}}) {
    replay->SelectLevel(asked);
    EXPECT_EQ(replay->Level, shown) << asked;
  }
  // At level 60 the up button is disabled, and down steps to 59.
  EXPECT_FALSE(Widget("GS_Replay", "button_up")->GetEnabled());
  Click(Centre("GS_Replay", "button_down"));
  EXPECT_EQ(replay->Level, 59);
  Click(Centre("GS_Replay", "button_close"));
  EXPECT_EQ(Stack(), Names{"GS_MainMenu"});

  // A damaged profile's "LevelMax" keeps the label on the slider.
  Profile()->GetParams()->SetValue("LevelMax", Variant(61));
  ASSERT_TRUE(game_->ShowGameScreen("GS_Replay", Params({{"PlayMode", Variant("replay")}}).get()));
  // A LevelMax of 61 is held to 60, so the label sits at 60 * 8 + 158 = 638, and HighestLevel
  // reads 60.
  EXPECT_EQ(Widget("GS_Replay", "label_MaxLevel")->GetLeft(), 60 * 8 + 158);
  EXPECT_EQ(replay->HighestLevel, 60);
  EXPECT_TRUE(Widget("GS_Replay", "button_main_menu")->GetVisible());
}

}  // namespace
}  // namespace vc::datatest
