// The bonus balls' effects: which holes each parent shoots at, what each shot does to its
// target's ball, and when the bonus ball goes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "board/BonusTypes.h"
#include "engine/EngineSurface.h"
#include "engine/ImageDecoders.h"
#include "scenarios/BonusScenarios.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// Fixture for the bonus-ball scenarios. It registers the two image resources that ball pictures
// name. It also has helpers that place a ball with an optional bonus and read back which holes a
// scenario has shot at.
class BonusBallTest : public ScenarioTest {
 protected:
  // The balls' pictures are images, which a ball made again from its XML shows the same.
  void SetUp() override {
    // The base SetUp has to run first, because AddImage writes into engine_'s resources.
    ScenarioTest::SetUp();
    // "ball_yellow" is the 10 by 10 picture every PutBall ball gets, and "ball_strip" is the 10 by
    // 3 strip the turn test lays along its top.
    AddImage("ball_yellow", 10, 10, TRGBQuad{255, 255, 255, 0});
    AddImage("ball_strip", 10, 3, TRGBQuad{255, 255, 0, 0});
  }
  // Fills a w by h surface with one pixel value and turns its alpha channel on. It then registers
  // the surface as an image resource under `name`, which replaces any resource already there.
  void AddImage(const std::string& name, int w, int h, TRGBQuad pixel) {
    Ref<TSurface> surface = Create<TSurface>();
    surface->SetUseAlphaChannel(true);
    surface->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) surface->SetPixel(x, y, pixel);
    Ref<TImageResource> image = Create<TImageResource>();
    image->Surface = surface;
    image->Width = w;
    image->Height = h;
    engine_->Resources[name] = image;
  }
  // A picture of the ball's: an image at its top left corner.
  static void AddPicture(IWidget* ball, const std::string& name, const std::string& resource, int w,
                         int h, int z) {
    // The name, resource and sizes are spliced straight into the XML attributes, so none of them
    // may contain a quote.
    Ref<IWidget> picture =
        CreateWidgetFromXml("<widget type='image_widget' name='" + name + "' resourcename='" +
                            resource + "' width='" + std::to_string(w) + "' height='" +
                            std::to_string(h) + "' z='" + std::to_string(z) + "' visible='yes'/>");
    // The picture joins the ball's children before its parent is set to the ball.
    ball->GetChildren()->AddWidget(picture);
    picture->SetParent(dynamic_cast<IWidgetOwner*>(ball));
  }
  // Replaces the ball at (r, a); a bonus of `kind` (none for 0) with "BonusColor" when given.
  // The ball gets a picture so that its flights have one to show.
  void PutBall(int r, int a, int color, int kind, const std::string& bonusColor = {}) {
    // With kind 0 this stays null, and the ball is made with no bonus.
    Ref<IBonus> bonus;
    if (kind) {
      Ref<TBonus> made = Create<TBonus>();
      made->SetBonusTypeId(kind);
      // An empty bonusColor sets no "BonusColor" parameter at all, so "" tests a bonus missing the
      // parameter rather than one holding an empty value.
      if (!bonusColor.empty()) made->GetParams().SetValue("BonusColor", Variant(bonusColor));
      bonus = made;
    }
    // On the fake board this builds the ball from the "ball" factory with the colour as a decimal
    // string, then attaches the bonus.
    Ref<IWidget> ball(board_->CreateBall(color, bonus, false));
    AddPicture(ball.get(), "pic", "ball_yellow", 10, 10, 0);
    // Any ball already in the hole is taken out and its links released before the new ball goes
    // in. The ASSERT below ends the helper early if the hole refuses the ball.
    if (Ref<IWidget> old = TakeBallFromHole(Hole(r, a).get())) old->ReleaseLinks();
    ASSERT_TRUE(PutBallIntoHole(Hole(r, a).get(), ball));
  }
  // Null when the hole holds no ball, which on the fake board includes a hole whose "level"
  // property is 0.
  Ref<IBonus> BonusAt(int r, int a) {
    Ref<IBallWidget> ball = board_->GetBallOfHole(Hole(r, a).get());
    return ball ? ball->GetBonus() : nullptr;
  }
  // The targets of the shots now in the scenario group.
  std::set<std::string> ShotTargets(const std::string& bonusHole) {
    std::set<std::string> targets;
    Ref<IWidgetCollection> group = board_->GetScenarioGroup()->GetChildren();
    const std::string prefix = "shot_" + bonusHole;
    for (int i = 0; i < group->GetCount(); ++i) {
      const std::string name = group->WidgetAt(i)->GetName();
      if (name.rfind(prefix, 0) == 0) targets.insert(name.substr(prefix.size()));
    }
    return targets;
  }
};

// Each row gives a bonus hole and the neighbours it must repaint. Holes on ring 1 and ring 6 have
// only three neighbours, so those rows expect three targets and the middle row expects four.
TEST_F(BonusBallTest, RepaintBombRepaintsItsFourNeighbours) {
  const struct {
    int ring, angle;
    std::set<std::string> targets;
  } table[] = {{1, 0, {"hole20", "hole17", "hole11"}},
               {6, 7, {"hole57", "hole66", "hole60"}},
               {3, 2, {"hole22", "hole42", "hole31", "hole33"}}};
  for (auto& row : table) {
    // Every case runs once for each tick length in kSteps, so the timing holds at both coarse and
    // fine steps.
    for (int dt : kSteps) {
      SCOPED_TRACE(testing::Message() << row.ring << "," << row.angle << " dt " << dt);
      const Rows rows = FullBoard();
      Build(rows);
      // The "BonusColor" of "5" is the colour every target must end with.
      PutBall(row.ring, row.angle, kBonusBallColor, kBonusRepaint, "5");
      const std::string bonusHole = HoleName(row.ring, row.angle);
      Ref<IWidget> parent = Start("scenario_repaint_bomba", {{"hole1", bonusHole}});
      // The first tick lets the scenario plan its shots, which then exist in the group.
      Tick(dt);
      EXPECT_EQ(ShotTargets(bonusHole), row.targets);
      // The second tick starts the flights.
      Tick(dt);
      // The flights show the bonus ball, which was gone before they began.
      EXPECT_EQ(ColorAt(row.ring, row.angle), -1);
      for (const std::string& target : row.targets) {
        Ref<IWidget> flight = InGroup(bonusHole + target);
        ASSERT_TRUE(flight) << target;
        EXPECT_EQ(flight->GetWidth(), 10) << target << ": the ball's picture is handed over";
      }
      // RunUntilDead returns the time it ran, and it must be positive for the scenario to have
      // lived past the ticks above.
      EXPECT_GT(RunUntilDead(parent, dt), 0);
      // Every hole except the bonus hole is checked: targets now hold colour 5 and all others keep
      // the colour they were built with.
      for (int r = 1; r <= 6; ++r)
        for (int a = 0; a < 8; ++a) {
          if (r == row.ring && a == row.angle) continue;
          const bool hit = row.targets.count(HoleName(r, a)) > 0;
          EXPECT_EQ(ColorAt(r, a), hit ? 5 : rows[r - 1][a]) << r << "," << a;
        }
      EXPECT_TRUE(board_->Exploded.empty());  // no score
    }
  }
}

// Each row gives a colour, a bonus kind, and whether the repainted ball keeps its bonus. The rows
// with colours 14 to 16 lose theirs, while the last two keep theirs with the same kind.
TEST_F(BonusBallTest, RepaintKeepsTheBonusOfAnOrdinaryBallOnly) {
  const struct {
    int color, kind;
    bool keeps;
  } table[] = {{15, 2, false}, {16, 1, false}, {14, 3, false}, {3, 6, true}, {2, 20, true}};
  for (auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.color << " kind " << row.kind);
    Build(FullBoard());
    PutBall(1, 0, kBonusBallColor, kBonusRepaint, "5");
    PutBall(2, 0, row.color, row.kind);
    // "hole10" is the bonus at (1, 0), so its ring-2 neighbour (2, 0), which holds the test ball,
    // is among its targets.
    Ref<IWidget> parent = Start("scenario_repaint_bomba", {{"hole1", "hole10"}});
    EXPECT_GT(RunUntilDead(parent, 10), 0);
    EXPECT_EQ(ColorAt(2, 0), 5);
    Ref<IBonus> bonus = BonusAt(2, 0);
    EXPECT_EQ(bool(bonus), row.keeps);
    if (bonus) {
      EXPECT_EQ(bonus->GetBonusTypeId(), row.kind);
    }
  }
}

// The first four rows give a colour that is missing, not a number, not a whole number, or paired
// with the wrong scenario, and each leaves the bonus ball in place. The last three give the wrong
// kind, and there the ball is still taken.
TEST_F(BonusBallTest, ABonusBallWithoutAValidColourOrOfAnotherKindDoesNothing) {
  const struct {
    const char* scenario;
    int kind;
    std::string color;
    bool ballGoes;
  } table[] = {{"scenario_repaint_bomba", kBonusRepaint, "", false},
               {"scenario_repaint_bomba", kBonusRepaint, "x", false},
               {"scenario_color_bomba", kBonusColorBomb, "4.5", false},
               {"scenario_color_bomba", kBonusRepaint, "4", false},
               // The wrong kind: the repaint bomb and the hive still take whatever ball is there.
               {"scenario_repaint_bomba", kBonusHive, "4", true},
               {"scenario_hive", kBonusBomb, "", true},
               {"scenario_bomba", kBonusHive, "", true}};
  for (auto& row : table) {
    SCOPED_TRACE(testing::Message()
                 << row.scenario << " kind " << row.kind << " '" << row.color << "'");
    const Rows rows = FullBoard();
    Build(rows);
    PutBall(3, 2, kBonusBallColor, row.kind, row.color);
    Ref<IWidget> parent = Start(row.scenario, {{"hole1", "hole32"}});
    // One tick is enough for the scenario to decide there is nothing to shoot and to end.
    Tick(10);
    EXPECT_TRUE(ShotTargets("hole32").empty());
    EXPECT_TRUE(parent->IsDead());  // nothing to wait for
    Tick(10);
    // An empty hole reads as -1, so the bonus ball is either gone or still has kBonusBallColor.
    EXPECT_EQ(ColorAt(3, 2), row.ballGoes ? -1 : kBonusBallColor);
    for (int r = 1; r <= 6; ++r)
      for (int a = 0; a < 8; ++a)
        if (r != 3 || a != 2) {
          EXPECT_EQ(ColorAt(r, a), rows[r - 1][a]);
        }
  }
}

// The bomb at (3, 2) with colour "4" must take every 4 on ring 3 and spoke 2 and no other hole.
// The 4 at (5, 5) lies on neither, so it must survive.
TEST_F(BonusBallTest, ColourBombTakesItsColourOnItsRingAndSpoke) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = FullBoard();
    rows[0][2] = rows[4][2] = rows[2][6] = 4;  // (1, 2), (5, 2), (3, 6); (3, 1) is 4 already
    rows[4][5] = 4;                            // off its ring and spoke
    Build(rows);
    PutBall(3, 2, kBonusBallColor, kBonusColorBomb, "4");
    Ref<IWidget> parent = Start("scenario_color_bomba", {{"hole1", "hole32"}});
    Tick(dt);
    const std::set<std::string> targets{"hole12", "hole52", "hole31", "hole36"};
    EXPECT_EQ(ShotTargets("hole32"), targets);
    Tick(dt);
    EXPECT_EQ(InGroup("hole32hole12")->GetWidth(), 10) << "the ball's picture is handed over";
    EXPECT_GT(RunUntilDead(parent, dt), 0);
    // A further tick after the scenario ends is needed before the bonus hole reads empty.
    Tick(dt);
    for (int r = 1; r <= 6; ++r)
      for (int a = 0; a < 8; ++a) {
        if (r == 3 && a == 2) continue;
        EXPECT_EQ(ColorAt(r, a), targets.count(HoleName(r, a)) ? -1 : rows[r - 1][a])
            << r << "," << a;
      }
    EXPECT_EQ(ColorAt(3, 2), -1);
  }
}

// Each seed gives a different set of draws. The expected targets are found by replaying a copy of
// the generator in the order the scenario is expected to draw.
TEST_F(BonusBallTest, HiveShootsAtItsDrawsOffItsRingAndSpoke) {
  for (uint32_t seed : {12345u, 7u, 99u, 2024u}) {
    SCOPED_TRACE(seed);
    const Rows rows = FullBoard();
    Build(rows);
    PutBall(3, 2, kBonusBallColor, kBonusHive);
    // The generator is seeded after PutBall, so draws made while building cannot shift the
    // sequence. The copy is taken before Start, so it sees the same draws the scenario will.
    engine_->Generator = TRandomGenerator{seed};
    TRandomGenerator replay = engine_->Generator;
    std::set<std::string> expected;
    // Random(3) + 4 gives 4 to 6 draws. For example, a first draw of 1 means five ring-and-spoke
    // pairs follow.
    const int draws = replay.Random(3) + 4;
    for (int i = 0; i < draws; ++i) {
      // The ring comes out 1 to 6 and the spoke 0 to 7, matching the 6 by 8 board.
      const int r = replay.Random(6) + 1;
      const int a = replay.Random(8);
      // A draw that lands on ring 3 or spoke 2 shoots at nothing. Repeated holes collapse in the
      // set, so there can be fewer targets than draws.
      if (r != 3 && a != 2) expected.insert(HoleName(r, a));
    }
    Ref<IWidget> parent = Start("scenario_hive", {{"hole1", "hole32"}});
    Tick(10);
    EXPECT_EQ(ShotTargets("hole32"), expected);
    Tick(10);
    for (const std::string& target : expected) EXPECT_TRUE(InGroup("hole32" + target)) << target;
    EXPECT_GT(RunUntilDead(parent, 10), 0);
    Tick(10);
    EXPECT_EQ(ColorAt(3, 2), -1);
    for (int r = 1; r <= 6; ++r)
      for (int a = 0; a < 8; ++a)
        if (r != 3 || a != 2) {
          EXPECT_EQ(ColorAt(r, a), expected.count(HoleName(r, a)) ? -1 : rows[r - 1][a]);
        }
  }
}

// The colour bomb's, the repaint's and the hive's shots fly their ball turned so that the top of
// its picture faces the target (the turn 270 degrees less the direction), from the bonus hole to
// the target's; the hive's shot flies the ball itself, made again from its XML.
TEST_F(BonusBallTest, ShotsFlyTheirBallTurnedTowardsTheTarget) {
  // One row per bonus kind that shoots a flight. The hive row has no colour, and its targets come
  // from the fixed seed below.
  const struct {
    const char* scenario;
    int kind;
    const char* color;
  } table[] = {{"scenario_color_bomba", kBonusColorBomb, "4"},
               {"scenario_repaint_bomba", kBonusRepaint, "4"},
               {"scenario_hive", kBonusHive, ""}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.scenario);
    Rows rows = FullBoard();
    // Gives the colour bomb one target on its own spoke and one on its ring.
    rows[4][2] = rows[2][6] = 4;  // colour bomb targets along its spoke and on another spoke
    Build(rows);
    // The fixed seed makes the hive's targets the same on every run.
    engine_->Generator = TRandomGenerator{12345u};
    PutBall(3, 2, kBonusBallColor, row.kind, row.color);
    // A red strip along the top of the ball's yellow picture shows which way it is turned.
    AddPicture(Hole(3, 2)->GetChildren()->Find("widgetball").get(), "strip", "ball_strip", 10, 3,
               1);

    Ref<IWidget> parent = Start(row.scenario, {{"hole1", "hole32"}});
    // The first tick plans the shots, and the second starts the flights, which must exist before
    // they can be read below.
    Tick(10);
    Tick(10);
    const std::set<std::string> targets = ShotTargets("hole32");
    ASSERT_FALSE(targets.empty());
    std::map<std::string, Ref<IWidget>> flights;
    for (const std::string& target : targets) {
      SCOPED_TRACE(target);
      Ref<IWidget> flight = InGroup("hole32" + target), to = FindHoleByName(board_.get(), target);
      ASSERT_TRUE(flight && to);
      flights[target] = flight;
      EXPECT_EQ(flight->GetLeft(), Hole(3, 2)->GetLeft()) << "starts on the bonus hole";
      EXPECT_EQ(flight->GetTop(), Hole(3, 2)->GetTop());
      // The flight is drawn on its own, so the turn of its picture can be read from the pixels.
      Ref<ISurface> drawn = flight->RenderToSurface();
      ASSERT_TRUE(drawn);
      // Pixels with alpha under 128 or low red are background. Of the rest, high green counts as
      // the yellow ball and low green as the red strip.
      double sx = 0, sy = 0;
      int red = 0, yellow = 0;
      for (int y = 0; y < drawn->GetHeight(); ++y)
        for (int x = 0; x < drawn->GetWidth(); ++x) {
          const TRGBQuad p = drawn->GetPixel(x, y);
          if (p.A < 128 || p.R < 200) continue;
          if (p.G > 200) {
            ++yellow;
          } else if (p.G < 60) {
            ++red;
            // Each red pixel's centre is measured from (5, 5), the middle of the 10 by 10 picture.
            // The sums point the same way as the strip's mean offset, so atan2 of the sums gives
            // its facing.
            sx += x + 0.5 - 5;
            sy += y + 0.5 - 5;
          }
        }
      ASSERT_GT(red, 10) << "the strip is drawn";
      EXPECT_GT(yellow, 30) << "the ball is drawn";
      // The direction is in screen coordinates, where top grows downward, the same as the pixel
      // offsets.
      const double direction =
          std::atan2(to->GetTop() - Hole(3, 2)->GetTop(), to->GetLeft() - Hole(3, 2)->GetLeft());
      const double facing = std::atan2(sy, sx);
      // std::remainder wraps the difference into minus pi to pi. A facing of 3.1 against a
      // direction of -3.1 differs by 6.2 but counts as about -0.08, well inside the 0.2 radian
      // tolerance.
      EXPECT_NEAR(std::remainder(facing - direction, 2 * std::numbers::pi), 0, 0.2)
          << "the strip faces the target";
    }
    // After the run, each flight must have died on its target hole to within half a pixel.
    EXPECT_GT(RunUntilDead(parent, 10), 0);
    for (const auto& [target, flight] : flights) {
      Ref<IWidget> to = FindHoleByName(board_.get(), target);
      EXPECT_TRUE(flight->IsDead()) << target;
      EXPECT_NEAR(flight->GetLeft(), to->GetLeft(), 0.5) << target << " ends on its hole";
      EXPECT_NEAR(flight->GetTop(), to->GetTop(), 0.5) << target;
    }
  }
}

TEST_F(BonusBallTest, BombBurstsOnItsNeighboursAndGoesWhenTheLastFlightEnds) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Rows rows = FullBoard();
    // With (4, 2) empty, the bomb at (3, 2) has only three neighbours with balls: (2, 2), (3, 1)
    // and (3, 3).
    rows[3][2] = -1;  // (4, 2) is empty
    Build(rows);
    PutBall(3, 2, kBonusBallColor, kBonusBomb);
    Ref<IWidget> parent = Start("scenario_bomba", {{"hole1", "hole32"}});
    Tick(dt);
    const std::set<std::string> targets{"hole22", "hole31", "hole33"};
    EXPECT_EQ(ShotTargets("hole32"), targets);
    std::set<std::string> bursts;
    int t = dt;
    // The 5000 ms cap ends the loop even if the scenario never dies. Each burst is named "burst"
    // plus its target and is recorded the first time it is seen.
    while (!parent->IsDead() && t < 5000) {
      EXPECT_EQ(ColorAt(3, 2), kBonusBallColor);  // the bomb stays while its shots fly
      Tick(dt);
      t += dt;
      for (const std::string& target : targets)
        if (InGroup("burst" + target)) bursts.insert(target);
    }
    EXPECT_EQ(bursts, targets);
    // The longest flight, along the ring, is 8 ms per pixel.
    const double ring = 2 * 300 * std::sin(std::numbers::pi / 8);
    EXPECT_GE(t, int(8 * ring));
    // The bomb leaves its hole only on the tick after its last flight ends.
    Tick(dt);
    EXPECT_EQ(ColorAt(3, 2), -1);
    // The bomb's bursts report no holes to HolesExploded.
    EXPECT_TRUE(board_->Exploded.empty());
  }
}

}  // namespace
}  // namespace vc::scentest
