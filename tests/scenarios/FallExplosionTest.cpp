// Falls with new balls, and explosion waves with their bursts, link flashes and captions.
#include <gtest/gtest.h>

#include <random>

#include "controls/MotionWidgets.h"
#include "engine/MultiLanguages.h"
#include "scenarios/ExplosionScenarios.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// A full board without a chain: neighbours on a ring differ by 2, on a spoke by 3.
Rows Filler() {
  // Six rings of eight spokes hold colours 0 to 6. For example, (1, 0) is 3, (1, 1) is 5 and (2,
  // 0) is 6.
  Rows rows(6, std::vector<int>(8));
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a) rows[r - 1][a] = (2 * a + 3 * r) % 7;
  return rows;
}

TEST_F(ScenarioTest, FallsMoveBallsOutwardAndBringNewBallsOneAfterAnother) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = Filler();
    // Emptying the two outer holes of spoke 0 makes its four balls move out two holes and brings
    // two new balls in at rings 2 and 1.
    rows[5][0] = rows[4][0] = -1;  // rings 6 and 5 of spoke 0
    Build(rows);
    Ref<IWidget> falls = Start("scenario_falls");
    Tick(dt);  // the falls plan
    Tick(dt);  // the falls begin
    // By the second tick each moved ball already reads as being at its new hole, two rings further
    // out.
    for (int r = 4; r >= 1; --r) EXPECT_EQ(ColorAt(r + 2, 0), rows[r - 1][0]) << r;
    EXPECT_NE(ColorAt(2, 0), -1);  // at once
    EXPECT_EQ(ColorAt(1, 0), -1);  // 400 ms later
    // The ball that arrives at ring 6 stays hidden while its flight is under way.
    EXPECT_FALSE(FindBallOfHole(Hole(6, 0).get())->GetVisible());
    int waited = dt;
    while (ColorAt(1, 0) == -1 && waited < 1000) {
      Tick(dt);
      waited += dt;
    }
    // The second new ball arrives 400 ms after the first, to within one tick.
    EXPECT_GE(waited, 400);
    EXPECT_LE(waited, 400 + dt);
    EXPECT_GT(RunUntilDead(falls, dt), 0);
    EXPECT_FALSE(board_->NeedsFall());
    for (int r = 1; r <= 6; ++r) EXPECT_TRUE(FindBallOfHole(Hole(r, 0).get())->GetVisible()) << r;
    const std::vector<std::string> sounds = Sounds();
    // One drop sound for the whole fall, and one appearance sound for each new ball.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_drop"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_appearance"), 2);
  }
}

TEST_F(ScenarioTest, FallsStopAtABrokenLink) {
  Rows rows = Filler();
  rows[4][0] = -1;  // ring 5
  Build(rows);
  // The check covers both orders of the pair, because the web may ask about a link either way
  // round.
  board_->Web.LinkBroken = [](std::string_view a, std::string_view b) {
    return (a == "hole30" && b == "hole40") || (a == "hole40" && b == "hole30");
  };
  Ref<IWidget> falls = Start("scenario_falls");
  EXPECT_GT(RunUntilDead(falls, 10), 0);
  // Only (4, 0) can move out into the empty ring 5. (3, 0) cannot cross the broken link, so ring 4
  // stays empty and no new ball is drawn.
  EXPECT_EQ(ColorAt(5, 0), rows[3][0]);
  EXPECT_EQ(ColorAt(4, 0), -1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(ColorAt(r, 0), rows[r - 1][0]);
  EXPECT_EQ(board_->RandomBalls, 0);
  EXPECT_FALSE(board_->NeedsFall());
}

TEST_F(ScenarioTest, AnExistingBallFallsAfterItsOptionalDelay) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = Filler();
    rows[5][0] = -1;
    Build(rows);
    // This moves the ball from (5, 0) to (6, 0) after a 300 ms delay.
    Ref<IWidget> fall =
        Start("scenario_exists_ball_fall",
              {{"hole1", "hole50"}, {"hole2", "hole60"}, {"name", "f"}, {"delay", "300"}});
    int t = 0;
    // Counts the time until the ball reads as being in its new hole, with a 1000 ms cap.
    while (ColorAt(6, 0) == -1 && t < 1000) {
      Tick(dt);
      t += dt;
    }
    EXPECT_GE(t, 300);
    EXPECT_LE(t, 300 + dt);
    EXPECT_EQ(ColorAt(6, 0), rows[4][0]);
    EXPECT_EQ(ColorAt(5, 0), -1);
    // 100 pixels at 4 ms each.
    EXPECT_EQ(InGroup("hole50hole60")->GetProperty("timetolive"), Variant(400));
    EXPECT_GT(RunUntilDead(fall, dt), 400 - 2 * dt);
    EXPECT_TRUE(FindBallOfHole(Hole(6, 0).get())->GetVisible());
    // The source hole's links are untinted, then the target's, and the target's are tinted again
    // when the ball lands.
    EXPECT_EQ(board_->LinkTints, (std::vector<std::string>{"hole50-", "hole60-", "hole60+"}));
  }
}

TEST_F(ScenarioTest, NewBallColoursAreRedrawnAtMostUpToTheBound) {
  struct Case {
    int colors, draws;
  };
  // Each case gives a colour count and the number of draws expected for it. Every draw is a 6, and
  // a 6 at (1, 0) makes a chain, so the draw count shows how many redraws the falls allow before
  // keeping the ball.
  for (const Case& c : {Case{5, 3}, Case{7, 1}, Case{3, 5}}) {
    SCOPED_TRACE(c.colors);
    Rows rows = Filler();
    rows[0][0] = -1;
    rows[0][1] = rows[0][2] = 6;  // any ball 6 at ring 1, spoke 0 makes a chain
    Build(rows);
    board_->ColorCount = c.colors;
    // Ten queued 6s cover the largest number of draws expected.
    board_->NextColors.assign(10, 6);
    EXPECT_GT(RunUntilDead(Start("scenario_falls"), 33), 0);
    EXPECT_EQ(board_->RandomBalls, c.draws);
    EXPECT_EQ(ColorAt(1, 0), 6);  // the last draw stays
  }
}

TEST_F(ScenarioTest, NoFallIsNeededAfterTheFallsOnRandomBoards) {
  // The fixed seed gives the same thirty boards on every run.
  std::mt19937 rng(7);
  for (int board = 0; board < 30; ++board) {
    Rows rows = Filler();
    for (auto& row : rows)
      for (int& color : row)
        if (rng() % 3 == 0) color = -1;
    Build(rows);
    // The broken hole's name carries its ring at index 4 and its spoke at index 5, so "hole32"
    // gives "hole42" below it. Rings 1 to 5 keep that neighbour on the board.
    const std::string broken = HoleName(1 + rng() % 5, rng() % 8);
    const std::string below = HoleName(broken[4] - '0' + 1, broken[5] - '0');
    board_->Web.LinkBroken = [broken, below](std::string_view a, std::string_view b) {
      return (a == broken && b == below) || (a == below && b == broken);
    };
    board_->Web.HoleBroken = [](std::string_view h) { return h == "hole33"; };
    // Odd and even boards alternate between 10 ms and 33 ms ticks.
    EXPECT_GT(RunUntilDead(Start("scenario_falls"), board % 2 ? 10 : 33), 0) << board;
    EXPECT_FALSE(board_->NeedsFall()) << board << " broken " << broken << "-" << below;
  }
}

// Explosion tests need caption strings and fonts. SetUp loads an English language file from an
// inline string and gives the four combo fonts synthetic glyphs.
class ExplosionTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    // The reader ignores the file name, so any name loaded below gets this XML.
    MultiLanguages().FileReader = [](const std::string&) -> std::optional<std::string> {
      return "<language id='en' name='English'><strings>"
             "<string name='COMBO x'>COMBO x%pattern%</string>"
             "<string name='PERFECT!'>PERFECT!</string>"
             "<string name='GRAND!'>GR&lt;&amp;&gt;ND</string>"
             "<string name='DOUBLE'>DOUBLE</string></strings></language>";
    };
    ASSERT_TRUE(MultiLanguages().LoadLanguageFile("test.lng"));
    std::vector<std::tuple<char16_t, int, int>> glyphs;
    // Each caption character gets a glyph, including the '<', '&' and '>' of the decoded "GRAND!"
    // string. Every glyph is given the same sizes, 8 and 20.
    for (char16_t c : std::u16string(u"ABCDEGLMNOPRTUX!x0123456789 <&>"))
      glyphs.push_back({c, 8, 20});
    for (const char* font : {"font_combo1", "font_combo2", "font_combo3", "font_combo4"})
      engine_->Resources[font] = ctest::SyntheticFont(glyphs);
  }
  void TearDown() override {
    // The reader is reset first, so that loading "none" leaves later tests without the English
    // strings.
    MultiLanguages().FileReader = nullptr;
    MultiLanguages().LoadLanguageFile("none");
    ScenarioTest::TearDown();
  }
  // The same build, with an extra text widget "info_text" that uses font_combo1.
  void BuildWithInfo(const Rows& rows) {
    Build(rows, 8, 6,
          "<widget type='text_widget' name='info_text' resourcename='font_combo1' width='100' "
          "height='20'/>");
  }
  // Every TMoveWidget in the scenario group, in the group's order. Captions are the only widgets
  // these tests expect there.
  std::vector<TMoveWidget*> Captions() {
    std::vector<TMoveWidget*> captions;
    Ref<IWidgetCollection> group = board_->GetScenarioGroup()->GetChildren();
    for (int i = 0; i < group->GetCount(); ++i)
      if (auto* move = dynamic_cast<TMoveWidget*>(group->WidgetAt(i))) captions.push_back(move);
    return captions;
  }
};

TEST_F(ExplosionTest, OneChainBurstsAfter150MsAndLeavesTheBoardAtTheEnd) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = Filler();
    // Ring 1 holds one chain of three 0s at spokes 0 to 2. Its other spokes all differ from 0 and
    // from each other.
    rows[0] = {0, 0, 0, 1, 2, 3, 4, 5};
    BuildWithInfo(rows);
    Ref<IWidget> wave = Start("scenario_explosion");
    Tick(dt);
    EXPECT_EQ(board_->ExplosionCount, 1);
    EXPECT_EQ(board_->Exploded, (std::vector<std::string>{";hole10;hole11;hole12"}));
    auto* burst =
        dynamic_cast<TScenarioCombinationExplosion*>(InGroup("burst_hole10_hole11_hole12").get());
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->ExplosionNum, 1);
    // A single chain in the first wave shows no caption.
    EXPECT_TRUE(Captions().empty());
    int elapsed = dt;
    std::vector<std::string> sounds;
    // The first sound is the burst, which must come 150 ms after the start, to within two ticks.
    while (sounds.empty() && elapsed < 1000) {
      Tick(dt);
      elapsed += dt;
      sounds = Sounds();
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0] == "sound_explosion1" || sounds[0] == "sound_explosion2") << sounds[0];
    EXPECT_GE(elapsed, 150);
    EXPECT_LE(elapsed, 150 + 2 * dt);
    // Linked neighbours flash both ways; the balls burst and hide.
    for (const char* flash : {"hole10hole11", "hole10hole11_2", "hole11hole12", "hole11hole12_2"})
      EXPECT_TRUE(InGroup(flash)) << flash;
    EXPECT_FALSE(InGroup("hole10hole12"));
    EXPECT_TRUE(InGroup("explosion_ball_hole11"));
    // A burst ball is hidden but stays in its hole with its colour until the wave ends.
    EXPECT_FALSE(FindBallOfHole(Hole(1, 1).get())->GetVisible());
    EXPECT_EQ(ColorAt(1, 1), 0);
    // A ball that leaves its hole early does not keep the hole marked.
    TakeBallFromHole(Hole(1, 2).get());
    EXPECT_GT(RunUntilDead(wave, dt), 0);
    // At the end all three holes are empty and unmarked, including (1, 2), whose ball left early.
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(ColorAt(1, a), -1);
      EXPECT_EQ(Hole(1, a)->GetProperty("exploded"), Variant(false));
    }
    // The emptied ring-1 holes have balls further out on their spokes, so a fall is needed.
    EXPECT_TRUE(board_->NeedsFall());
  }
}

TEST_F(ExplosionTest, ThirdWaveWithTwoChainsShowsItsCaptionsTopDown) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = Filler();
    // Ring 1 gets a chain of four 0s and ring 3 a chain of three 6s, so this wave has two chains.
    // An ExplosionCount of 2 makes it the third wave.
    rows[0] = {0, 0, 0, 0, 2, 3, 4, 5};
    rows[2][4] = rows[2][5] = rows[2][6] = 6;
    BuildWithInfo(rows);
    board_->ExplosionCount = 2;
    Ref<IWidget> wave = Start("scenario_explosion");
    Tick(dt);
    EXPECT_EQ(board_->ExplosionCount, 3);
    ASSERT_EQ(board_->Exploded.size(), 2u);
    std::vector<TMoveWidget*> captions = Captions();
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0]->GetName(), "COMBO x3");
    EXPECT_EQ(captions[1]->GetName(), "PERFECT!3");
    EXPECT_EQ(captions[2]->GetName(), "DOUBLE3");
    for (size_t i = 0; i < captions.size(); ++i) {
      // Each caption rises 50 pixels over 1000 ms, and its currenttime starts at -200.
      EXPECT_EQ(captions[i]->EndPosY, captions[i]->StartPosY - 50);
      EXPECT_EQ(captions[i]->GetProperty("timetolive"), Variant(1000));
      EXPECT_EQ(captions[i]->GetProperty("currenttime"), Variant(-200));
      EXPECT_TRUE(captions[i]->GetProperty("surface").AsInterface());
      if (i > 0) {
        // Each caption starts below the one before it, so they read from the top down.
        EXPECT_GT(captions[i]->StartPosY, captions[i - 1]->StartPosY);
      }
    }
    std::vector<int> heard;
    // t counts from the start, including the first tick. Each chain bursts with
    // "sound_explosion4", 150 ms apart.
    for (int t = 2 * dt; t <= 400 && !wave->IsDead(); t += dt) {
      Tick(dt);
      for (const std::string& s : Sounds()) {
        EXPECT_EQ(s, "sound_explosion4");
        heard.push_back(t);
      }
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 150 + dt, dt + 1);
    EXPECT_NEAR(heard[1], 300 + dt, dt + 1);
  }
}

TEST_F(ExplosionTest, CaptionTextsStayDataInTheirTemplate) {
  Rows rows = Filler();
  // A chain of five takes the "GRAND!" string, whose text is written with XML entities. The
  // caption's name holds the decoded characters, so the text was not parsed as markup in the
  // template.
  rows[0] = {0, 0, 0, 0, 0, 3, 4, 5};
  BuildWithInfo(rows);
  Start("scenario_explosion");
  Tick(10);
  std::vector<TMoveWidget*> captions = Captions();
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0]->GetName(), "GR<&>ND1");
}

TEST_F(ExplosionTest, ChainAcrossTheWrapFlashesItsTwoLinksAndSoundVariantsFollowTheCascade) {
  Rows rows = Filler();
  // The 1s at spokes 7, 0 and 1 make a chain that crosses the wrap from spoke 7 back to spoke 0.
  rows[0] = {1, 1, 2, 3, 4, 5, 6, 1};
  BuildWithInfo(rows);
  Start("scenario_explosion");
  // 200 ms of 10 ms ticks passes the 150 ms burst, so the link flashes exist.
  for (int t = 0; t < 200; t += 10) Tick(10);
  int flashes = 0;
  for (const char* name : {"hole10hole11", "hole11hole17", "hole10hole17", "hole17hole10"})
    flashes += InGroup(name) ? 1 : 0;
  // Exactly two of these four names are flashes: one for the link to spoke 1 and one for the link
  // across the wrap.
  EXPECT_EQ(flashes, 2);
  EXPECT_EQ(LinkFlashColorStart(1), "$FFFAB342");
  EXPECT_EQ(LinkFlashColorEnd(6), "$FFF2C2EE");

  const std::vector<std::pair<int, std::string>> variants = {
      {1, "sound_explosion1"}, {2, "sound_explosion3"}, {3, "sound_explosion4"},
      {4, "sound_explosion5"}, {5, "sound_explosion3"}, {6, "sound_explosion4"}};
  // The sound name depends on the cascade count. The second argument switches the first cascade to
  // "sound_explosion2", the other sound the first wave may play.
  for (auto& [cascade, sound] : variants) EXPECT_EQ(ExplosionSoundName(cascade, 0), sound);
  EXPECT_EQ(ExplosionSoundName(1, 1), "sound_explosion2");
}

TEST_F(ExplosionTest, LinkFlashRunsThereAndBackThenDies) {
  struct Case {
    int speed, x2;
    int lifetime;
  };
  // 40 pixels at 1 pixel per second: capped at 300 ms each way; without a speed, no time.
  for (int dt : kSteps)
    for (const Case& c : {Case{1, 40, 700}, Case{0, 40, 100}, Case{1000, 0, 100}}) {
      SCOPED_TRACE(std::to_string(dt) + " speed " + std::to_string(c.speed));
      Build({});
      Ref<IWidget> flash = CreateWidgetFromStorage(
          ctest::Xml("<widget type='scenario_explosion_link_single' name='f' x1='0' y1='0' x2='" +
                     std::to_string(c.x2) + "' y2='0' speed='" + std::to_string(c.speed) + "'/>")
              .get());
      ASSERT_TRUE(flash);
      flash->SetParent(board_.get());
      board_->GetScenarioGroup()->GetChildren()->AddWidget(flash);
      auto* system = dynamic_cast<TScenarioExplosionLinkSingle*>(flash.get());
      // A 40-pixel link gives 40 / 4 + 2 = 12 emissions and a step of 1000 / 12 + 1 = 84. A
      // zero-length link gives 2 and 501.
      EXPECT_EQ(system->EmissionCount, c.x2 / 4 + 2);
      EXPECT_EQ(system->DeltaStep, 1000 / (c.x2 / 4 + 2) + 1);
      int took = 0;
      if (c.speed == 1) {
        // Only whole ticks within the first 150 ms are run. In that time the emitter must move
        // linearly to 20 pixels, half the link.
        for (; took + dt <= 150; took += dt) Tick(dt);
        EXPECT_NEAR(system->EmissionX, 20 * took / 150.0, 1);
      }
      // Adds the rest of the flash's life, so took is its whole lifetime, checked against the
      // case's lifetime with a window of 150 ms below and four ticks above.
      took += RunUntilDead(flash, dt);
      EXPECT_GT(took, c.lifetime - 150);
      EXPECT_LE(took, c.lifetime + 4 * dt);
    }
}

}  // namespace
}  // namespace vc::scentest
