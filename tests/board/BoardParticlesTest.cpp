// The board's particle effects: the spark circling the selected hole and the three-phase
// dissolve of a broken picture.
#include "board/BoardParticles.h"

#include <string>
#include <utility>
#include <vector>

#include "board/BoardRegistry.h"
#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Board classes are registered after the base set-up, so LoadWindow can create both particle
// system types by their type names.
class BoardParticles : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RegisterBoardClasses();
  }
  // Child markup placed inside every particle system loaded here: one visible 1 x 1 rect named
  // dot.
  static std::string Sprite() {
    return "<widgets><widget name=\"dot\" type=\"rect_widget\" visible=\"yes\" width=\"1\" "
           "height=\"1\"/></widgets>";
  }
  // A dissolving system "p" whose source is an opaque rectangle of w x h at (10, 20).
  Ref<THideBrokenLinkParticleSystem> Dissolve(int w, int h) {
    // Speeds of 0 and a fixed 300 ms lifetime make the last phase exactly 300 ms long.
    // Dissolve(100, 4) gives a 100 x 4 source, an area of 400.
    LoadWindow(
        "<widget name=\"src\" type=\"rect_widget\" visible=\"yes\" anchor_left=\"10\" "
        "anchor_top=\"20\" width=\"" +
        std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" color=\"$FFFFFFFF\"/>"
        "<widget name=\"p\" type=\"HideBrokenLinkParticleSystem\" visible=\"yes\" "
        "speed_min=\"0\" speed_max=\"0\" lifetime_min=\"300\" lifetime_max=\"300\">" +
        Sprite() + "</widget>");
    Ref<THideBrokenLinkParticleSystem> p = Find<THideBrokenLinkParticleSystem>("p");
    // The source is attached after loading, as a widget reference through the "widget" property.
    // If the type was not registered, p is null and is returned as is, so the caller's assertion
    // reports it.
    if (p)
      p->SetProperty("widget",
                     Variant(Ref<IUnknown>(window_->GetWidgets()->FindWidget(Variant("src")))));
    return p;
  }
};

// With the defaults the point moves a quarter turn every 375 ms: (20, 0) at 0, (0, 20) at 375,
// (-20, 0) at 750 and (20, 0) again at 1500. With radius 30 and 1000 ms, 125 ms is an eighth of a
// turn, and 30 x cos 45° = 21.2 is read back as 21. At 750 ms, three quarters of a turn, it gives
// (0, -30).
TEST_F(BoardParticles, SelectedHoleSparkCirclesTheHole) {
  struct Case {
    std::string Attributes;
    int32_t Time;
    int32_t X, Y;
  };
  const std::vector<Case> cases = {
      {"", 0, 20, 0},  // defaults: radius 20, one turn in 1500 ms, starting on the right
      {"", 375, 0, 20},
      {"", 750, -20, 0},
      {"", 1500, 20, 0},
      {"rotate_radius=\"30\" rotate_time=\"1000\"", 125, 21, 21},
      {"rotate_radius=\"30\" rotate_time=\"1000\"", 750, 0, -30},
      {"rotate_time=\"0\"", 400, 20, 0},  // no turn without time: the point rests, no fault
      {"rotate_time=\"-5\"", 400, 20, 0},
  };
  // Each case loads a new window, so the system's clock starts at 0 and one Update of c.Time ms
  // sets the angle.
  for (const Case& c : cases) {
    LoadWindow("<widget name=\"s\" type=\"SelectedHoleParticleSystem\" visible=\"yes\" " +
               c.Attributes + ">" + Sprite() + "</widget>");
    Ref<TSelectedHoleParticleSystem> s = Find<TSelectedHoleParticleSystem>("s");
    ASSERT_TRUE(s) << "the type is registered";
    window_->Update(c.Time);
    EXPECT_EQ(s->GetProperty("emission_x").AsInt(), c.X) << c.Attributes << " t=" << c.Time;
    EXPECT_EQ(s->GetProperty("emission_y").AsInt(), c.Y) << c.Attributes << " t=" << c.Time;
  }
}

// The expected timeline has four phases. Phase 0 waits until more than 1 ms has passed. Phase 1
// emits 2 x sqrt(w x h) for 4000 ms. Phase 2 fades that count to 0 over 1500 ms. Phase 3 waits out
// the longest particle lifetime, and then the system dies.
TEST_F(BoardParticles, DissolveRunsItsPhasesAndDies) {
  Ref<THideBrokenLinkParticleSystem> p = Dissolve(100, 4);
  ASSERT_TRUE(p) << "the type is registered";
  EXPECT_EQ(p->Phase, 0);
  // The first 1 ms step leaves the system waiting; the second starts phase 1 with the emitter's
  // clock at 0.
  window_->Update(1);
  EXPECT_EQ(p->Phase, 0) << "the first phase starts only past 1 ms";
  window_->Update(1);
  ASSERT_EQ(p->Phase, 1);
  EXPECT_EQ(p->FullEmission, 40) << "2 x sqrt(100 x 4)";
  EXPECT_EQ(p->GetProperty("emission_count").AsInt(), 40);
  EXPECT_EQ(p->GetProperty("currenttime").AsInt(), 0);

  window_->Update(2000);
  EXPECT_GT(p->GetProperty("count").AsInt(), 0) << "sparks rise from the picture";
  // 2000 + 2000 ms brings phase 1 to exactly its 4000 ms, which does not yet end it; one more ms
  // does.
  window_->Update(2000);
  EXPECT_EQ(p->Phase, 1) << "4000 ms of full emission";
  window_->Update(1);
  ASSERT_EQ(p->Phase, 2);
  EXPECT_EQ(p->GetProperty("emission_count").AsInt(), 40) << "kept until the fade starts";

  // Halfway through the 1500 ms fade: 40 x (1 - 750 / 1500) = 20.
  window_->Update(750);
  EXPECT_EQ(p->GetProperty("emission_count").AsInt(), 20) << "half way through the fade";
  window_->Update(750);
  EXPECT_EQ(p->GetProperty("emission_count").AsInt(), 0);
  window_->Update(1);
  ASSERT_EQ(p->Phase, 3);
  EXPECT_EQ(p->GetProperty("emission_count").AsInt(), 0);
  EXPECT_EQ(p->PhaseDuration, 300) << "the longest particle lifetime";

  // At exactly 300 ms into phase 3 the system still lives; one ms later it is dead.
  window_->Update(300);
  EXPECT_FALSE(p->IsDead());
  window_->Update(1);
  EXPECT_TRUE(p->IsDead());
  EXPECT_FALSE(window_->GetWidgets()->FindWidget(Variant("p"))) << "its owner removes it";
}

// A zero width or height gives a full emission of 2 x sqrt(0) = 0. The loop is capped at 100 steps
// of 100 ms, which is 10 s and well over the 1 + 4000 + 1500 + 300 ms the phases take. The sum
// stays 0 only if no particle was ever asked for or alive.
TEST_F(BoardParticles, DissolveOfNothingEmitsNothingAndStillDies) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}}) {
    Ref<THideBrokenLinkParticleSystem> p = Dissolve(w, h);
    ASSERT_TRUE(p);
    int32_t total = 0;
    for (int i = 0; i < 100 && !p->IsDead(); ++i) {
      window_->Update(100);
      total += p->GetProperty("emission_count").AsInt() + p->GetProperty("count").AsInt();
    }
    EXPECT_EQ(total, 0) << w << " x " << h;
    EXPECT_TRUE(p->IsDead()) << w << " x " << h;
  }
  // Without any source widget the same holds.
  LoadWindow(
      "<widget name=\"p\" type=\"HideBrokenLinkParticleSystem\" visible=\"yes\" "
      "lifetime_max=\"100\">" +
      Sprite() + "</widget>");
  // Here lifetime_max is 100, so the last phase is short, and the same 10 s cap applies.
  Ref<THideBrokenLinkParticleSystem> p = Find<THideBrokenLinkParticleSystem>("p");
  for (int i = 0; i < 100 && !p->IsDead(); ++i) window_->Update(100);
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(p->FullEmission, 0);
}

}  // namespace
}  // namespace vc::ctest
