/*
 * Tests the stochastic and Monte Carlo particle systems by loading them from window XML through
 * the ControlTest fixture, stepping them with Update and reading back particles, properties and
 * rendered pixels. The System helper builds a lone stochastic system, First reads its oldest
 * particle, and LitPixel renders the system to find where its one-pixel sprite landed. The tests
 * cover emission rates, lifetimes, fixed steps, motion, colour blending, inverted ranges, emitter
 * functions, start points sampled from another widget's shape, and repeatable output under a
 * seeded generator.
 */
#include "controls/ParticleSystems.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Fixture whose helpers each load a fresh window, so every call to System replaces the system a
// test held before.
class ParticleTest : public ControlTest {
 protected:
  // A stochastic system "p" at (20, 30) whose sprite is a 1 x 1 white rectangle; `inner` goes
  // into its element.
  Ref<TStochasticParticleSystem> System(const std::string& attributes,
                                        const std::string& inner = "") {
    // The caller's attributes are spliced into the opening tag just before ">", so they must be
    // complete XML attributes; `inner` lands ahead of the sprite's <widgets> block.
    LoadWindow(
        "<widget name=\"p\" type=\"stochastic_particle_system\" visible=\"yes\" "
        "anchor_left=\"20\" anchor_top=\"30\" " +
        attributes + ">" + inner +
        "<widgets><widget name=\"dot\" type=\"rect_widget\" visible=\"yes\" width=\"1\" "
        "height=\"1\" color=\"$FFFFFFFF\"/></widgets></widget>");
    // Tests that go on to use the system check this result with ASSERT_TRUE first.
    return Find<TStochasticParticleSystem>("p");
  }
  static TStochasticParticle& First(TParticleSystem* p) {
    // at(0) throws std::out_of_range when there are no particles, so callers first make sure one
    // was emitted; the static_cast relies on stochastic systems holding TStochasticParticle
    // objects.
    return static_cast<TStochasticParticle&>(*p->Particles.at(0));
  }
  // The one lit pixel of the system drawn at (0, 0), as (x, y); (-1, -1) when none or more.
  static TPoint LitPixel(TParticleSystem* p) {
    // A fresh 300 x 300 target drawn at offset (0, 0), so a pixel's coordinates are the system's
    // own drawing coordinates and its anchor of (20, 30) plays no part.
    Ref<TSurface> target = Create<TSurface>();
    target->SetSize(300, 300);
    p->Draw(target.get(), 0, 0);
    TPoint found{-1, -1};
    int lit = 0;
    // Only the red channel is tested, which is enough because the sprite is white.
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (target->GetPixel(x, y).R != 0) {
          found = TPoint{x, y};
          ++lit;
        }
    // Counting every lit pixel means a sprite spread over two pixels or drawn off the target gives
    // (-1, -1) rather than a misleading position.
    return lit == 1 ? found : TPoint{-1, -1};
  }
};

// Each Update emits nearest(dt x emission_count / 1000) particles: 10 x 50 / 1000 = 0.5, which
// rounds to 1. With a lifetime of 100 ms a particle survives from age 0 to age 100, so at most 11
// are alive together and the count levels off at 11 after the eleventh update.
TEST_F(ParticleTest, CountFollowsTheRateAndTheLifetimes) {
  Ref<TStochasticParticleSystem> p =
      System("emission_count=\"50\" lifetime_min=\"100\" lifetime_max=\"100\"");
  ASSERT_TRUE(p);
  std::vector<int> counts;
  for (int i = 0; i < 14; ++i) {
    window_->Update(10);
    counts.push_back(p->GetProperty("count").AsInt());
  }
  // One per 10 ms; a particle lives while its age is at most its lifetime.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11}));

  p->SetProperty("emission_count", Variant(40));  // nearest(0.4) is 0
  // No new particles at 0.4 per update, and 120 ms more ages every survivor beyond its 100 ms
  // lifetime, so none are left.
  for (int i = 0; i < 12; ++i) window_->Update(10);
  EXPECT_EQ(p->GetProperty("count").AsInt(), 0);
}

// With delta_step 30, time builds up and the system only advances in whole 30 ms steps, each
// emitting 100 x 30 / 1000 = 3 particles.
TEST_F(ParticleTest, FixedStepsEmitAtTheirOwnTimes) {
  Ref<TStochasticParticleSystem> p = System("emission_count=\"100\" delta_step=\"30\"");
  window_->Update(10);
  window_->Update(10);
  // Twenty milliseconds have built up, short of one step, so nothing is emitted yet, although
  // currenttime already reports the full 20.
  EXPECT_EQ(p->Particles.size(), 0u);
  EXPECT_EQ(p->GetProperty("currenttime").AsInt(), 20);
  window_->Update(10);
  EXPECT_EQ(p->Particles.size(), 3u) << "one step of 30 ms";
  EXPECT_EQ(p->GetProperty("currenttime").AsInt(), 50) << "back by 10, on by 30";
  window_->Update(65);  // 65 ms: two steps, 5 ms carried
  // Three from the first step plus 2 x 3 from the 65 ms update.
  EXPECT_EQ(p->Particles.size(), 9u);
  EXPECT_EQ(p->StepTime, 5);
}

// Each case checks one motion rule. 100 px/s for 500 ms downward gives 50 px, so (40, 60 + 50).
// For 250 ms leftward it gives 25 px, so (40 - 25, 60). Gravity 100 with no speed gives 100 x 1^2
// / 2 = 50 px of fall in one second.
TEST_F(ParticleTest, APathFoundByRenderingAOnePixelSprite) {
  struct Case {
    std::string Attributes;
    int32_t Dt;
    TPoint At;  // in the system's drawing coordinates
  };
  const std::vector<Case> cases = {
      // Straight down at 100 pixels per second.
      {"direction=\"90\" speed_min=\"100\" speed_max=\"100\"", 500, {40, 110}},
      // To the left.
      {"direction=\"180\" speed_min=\"100\" speed_max=\"100\"", 250, {15, 60}},
      // Gravity alone: half of g t^2.
      {"speed_min=\"0\" speed_max=\"0\" gravity_min=\"100\" gravity_max=\"100\"", 1000, {40, 110}},
  };
  for (const Case& c : cases) {
    // Zero spread and zero radius remove the randomness from the start point and direction, and
    // the 5000 ms lifetime outlasts every Dt, so the one particle is still alive when it is drawn.
    Ref<TStochasticParticleSystem> p = System(
        "emission_x=\"40\" emission_y=\"60\" emission_count=\"100\" spread=\"0\" "
        "emission_radius=\"0\" lifetime_min=\"5000\" lifetime_max=\"5000\" " +
        c.Attributes);
    // 100 per second over 10 ms gives exactly one particle.
    p->Update(10);  // emits one particle of age 0
    ASSERT_EQ(p->Particles.size(), 1u) << c.Attributes;
    // Turning emission off keeps later updates from adding sprites that would make LitPixel return
    // (-1, -1).
    p->SetProperty("emission_count", Variant(0));
    EXPECT_EQ(LitPixel(p.get()), (TPoint{40, 60})) << "starts at the emission point";
    p->Update(c.Dt);
    EXPECT_EQ(LitPixel(p.get()), c.At) << c.Attributes;
  }
}

// The colour blends from color_start to color_end in step with age over lifetime. TRGBQuad lists
// alpha first, and at age 500 of 1000 both alpha and red sit halfway from 255 to 0, expected as
// 128.
TEST_F(ParticleTest, ColoursMoveTowardTheEndColourOverTheLifetime) {
  Ref<TStochasticParticleSystem> p = System(
      "emission_count=\"100\" lifetime_min=\"1000\" lifetime_max=\"1000\" "
      "color_start=\"$FFFF0000\" color_end=\"$00000000\" alfa_end=\"0\"");
  p->Update(10);
  p->SetProperty("emission_count", Variant(0));
  p->Update(500);
  EXPECT_EQ(First(p.get()).Color, (TRGBQuad{128, 128, 0, 0}));
  p->Update(500);
  // At an age exactly equal to the lifetime the particle still lives and shows the end colour.
  EXPECT_EQ(First(p.get()).Color, (TRGBQuad{0, 0, 0, 0})) << "at the end of its life";
  p->Update(1);
  EXPECT_TRUE(p->Particles.empty()) << "gone once older than its lifetime";

  // A lifetime of 0 shows the end colour at once.
  p = System(
      "emission_count=\"100\" lifetime_min=\"0\" lifetime_max=\"0\" color_end=\"$FF123456\"");
  p->Update(10);
  // A lifetime of 0 is handled without dividing by it: a particle of age 0 is not yet older than
  // its lifetime, so it stays and already shows color_end.
  p->Update(0);
  ASSERT_EQ(p->Particles.size(), 1u);
  EXPECT_EQ(First(p.get()).Color, RGBQuadFromARGB(0xFF123456));

  // "alfa_start" replaces the alpha of "color_start".
  p = System("color_start=\"$FF11AB20\" alfa_start=\"$80\" color_end=\"junk\"");
  // The alpha byte $80 overrides the FF alpha written in color_start, while the RGB part 11AB20 is
  // kept.
  EXPECT_EQ(p->ColorStart, RGBQuadFromARGB(0x8011AB20));
  EXPECT_EQ(p->ColorEnd, RGBQuadFromARGB(0xFF000000)) << "bad text gives 0, then alfa_end $FF";
}

// Each range has its minimum above its maximum or a negative width. The test expects every
// particle to take the minimum with no random part: speed 50 and lifetime 300. 1000 per second
// over 10 ms gives 10 particles.
TEST_F(ParticleTest, NegativeRangesDrawNothingAndDoNotFault) {
  Ref<TStochasticParticleSystem> p = System(
      "emission_count=\"1000\" speed_min=\"50\" speed_max=\"10\" lifetime_min=\"300\" "
      "lifetime_max=\"-5\" spread=\"-20\" emission_radius=\"-3\" color_variation=\"-4\" "
      "direction=\"10\"");
  p->Update(10);
  ASSERT_EQ(p->Particles.size(), 10u);
  for (const auto& particle : p->Particles) {
    const auto& q = static_cast<const TStochasticParticle&>(*particle);
    EXPECT_EQ(q.Speed, 50);
    EXPECT_EQ(q.Lifetime, 300);
    EXPECT_EQ(q.Direction, 20) << "10 + 0 - (-20 div 2)";
  }
}

// The emitter's "x" function adds the variables x (the current emission_x, 5) and delta (the
// update's 10 ms), giving 15. "emission" divides a single value of 1, giving 1.
TEST_F(ParticleTest, EmitterFunctionsMoveThePointAndSetTheRate) {
  Ref<TStochasticParticleSystem> p =
      System("emission_x=\"5\" emission_count=\"100\" spread=\"0\" speed_min=\"0\" speed_max=\"0\"",
             "<functions><function name=\"x\" type=\"sum_function\">"
             "<functions><function name=\"a\" type=\"variable_function\" param_name=\"x\"/>"
             "<function name=\"b\" type=\"variable_function\" param_name=\"delta\"/></functions>"
             "</function><function name=\"emission\" type=\"division_function\"><functions>"
             "<function name=\"a\" type=\"value_function\" value=\"1\"/></functions></function>"
             "</functions>");
  ASSERT_TRUE(p);
  p->Update(10);
  EXPECT_EQ(p->EmissionX, 15);
  EXPECT_EQ(p->EmissionCount, 1) << "1 / (nothing) is 1: a quotient of one argument";
  // Emission uses the function's rate of 1 rather than the attribute's 100, which would have given
  // 10 x 100 / 1000 = 1 particle, so the functions are applied before particles are emitted in the
  // same update.
  EXPECT_EQ(p->Particles.size(), 0u) << "nearest(10 x 1 / 1000) is 0";
}

// The picture's first channel is alpha, and pixels of alpha 19 must be skipped while those of
// alpha 20 are used. Only the ten diagonal pixels qualify.
TEST_F(ParticleTest, MonteCarloStartsOnlyOnTheOpaquePixelsOfItsWidget) {
  // A 10 x 10 picture with alpha 19 everywhere but on its diagonal, which has alpha 20.
  Ref<TSurface> shape = Create<TSurface>();
  shape->SetUseAlphaChannel(true);
  shape->SetSize(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      shape->SetPixel(x, y, TRGBQuad{uint8_t(x == y ? 20 : 19), 9, 9, 9});
  Ref<TImageResource> image = Create<TImageResource>();
  image->Surface = shape;
  image->Width = image->Height = 10;
  // Registering the image under "shape" lets the image widget's resourcename find it when the
  // window loads.
  engine_->Resources["shape"] = image;

  LoadWindow(
      "<widget name=\"src\" type=\"image_widget\" visible=\"yes\" anchor_left=\"100\" "
      "anchor_top=\"50\" width=\"10\" height=\"10\" resourcename=\"shape\"/>"
      "<widget name=\"p\" type=\"montecarlo_particle_system\" visible=\"yes\" "
      "emission_count=\"10000\" speed_min=\"0\" speed_max=\"0\"><widgets><widget name=\"dot\" "
      "type=\"rect_widget\" visible=\"yes\" width=\"1\" height=\"1\"/></widgets></widget>");
  Ref<TMonteCarloParticleSystem> p = Find<TMonteCarloParticleSystem>("p");
  p->Update(10);
  // Until the "widget" property names a shape, no particles are made.
  EXPECT_TRUE(p->Particles.empty()) << "no shape yet";
  p->SetProperty("widget",
                 Variant(Ref<IUnknown>(window_->GetWidgets()->FindWidget(Variant("src")))));
  p->Update(10);
  // 10000 per second over 10 ms asks for 100 particles. The bounds expect some, but not all, of
  // them to land on a diagonal pixel.
  ASSERT_GT(p->Particles.size(), 10u);
  EXPECT_LT(p->Particles.size(), 100u) << "most of the 8 tries miss the diagonal";
  for (const auto& particle : p->Particles) {
    const auto& q = static_cast<const TStochasticParticle&>(*particle);
    // The source widget is anchored at (100, 50) and the system at the origin, so subtracting
    // those anchors gives the pixel inside the picture, and on the diagonal its x equals its y.
    EXPECT_EQ(q.StartX - 100, q.StartY - 50) << "on the diagonal, in screen coordinates";
    EXPECT_EQ(q.StartColor.A, 20) << "the pixel's alpha";
  }
}

// Particles start where the shape stands on the screen whatever frames the system and the shape
// lie in: a system on a board beside the scene that holds the picture, and a system moved onto
// the group that holds it.
TEST_F(ParticleTest, MonteCarloStartsOnItsShapeFromAnotherFrame) {
  // Each row gives the anchors of the scene group, of the board group that holds the system, and
  // of the system itself. The first row puts the board 100 px to the right of the scene, the
  // second puts the system exactly over the scene, and the third uses a negative offset.
  const struct {
    int sceneX, sceneY, boardX, boardY, systemX, systemY;
  } table[] = {{0, 0, 100, 0, 0, 0}, {60, 70, 0, 0, 60, 70}, {5, 8, 30, 40, -7, 9}};
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.sceneX << "," << row.sceneY << " " << row.boardX << ","
                                    << row.boardY << " " << row.systemX << "," << row.systemY);
    const auto at = [](int x, int y) {
      return "anchor_left=\"" + std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\"";
    };
    LoadWindow("<widget name=\"scene\" type=\"group_widget\" visible=\"yes\" " +
               at(row.sceneX, row.sceneY) +
               "><widgets><widget name=\"src\" type=\"rect_widget\" visible=\"yes\" " + at(10, 20) +
               " width=\"6\" height=\"4\" color=\"$FFFFFFFF\"/></widgets></widget>"
               "<widget name=\"board\" type=\"group_widget\" visible=\"yes\" " +
               at(row.boardX, row.boardY) +
               "><widgets><widget name=\"p\" type=\"montecarlo_particle_system\" visible=\"yes\" " +
               at(row.systemX, row.systemY) +
               " emission_count=\"100000\" speed_min=\"0\" speed_max=\"0\"><widgets><widget "
               "name=\"dot\" type=\"rect_widget\" visible=\"yes\" width=\"1\" height=\"1\"/>"
               "</widgets></widget></widgets></widget>");
    Ref<IWidget> board = window_->GetWidgets()->FindWidget(Variant("board"));
    Ref<IWidget> scene = window_->GetWidgets()->FindWidget(Variant("scene"));
    Ref<TMonteCarloParticleSystem> p(
        dynamic_cast<TMonteCarloParticleSystem*>(board->GetChildren()->Find("p").get()));
    ASSERT_TRUE(p);
    p->SetProperty("widget", Variant(Ref<IUnknown>(scene->GetChildren()->Find("src"))));
    p->Update(10);
    ASSERT_FALSE(p->Particles.empty());
    std::set<std::pair<int, int>> covered;
    for (const auto& particle : p->Particles) {
      const auto& q = static_cast<const TStochasticParticle&>(*particle);
      // StartX is in the frame the system sits in, so adding the board and system anchors turns it
      // into a screen position. Subtracting the shape's screen origin (its scene plus its own
      // anchor of 10, 20) gives the pixel inside the 6 x 4 rectangle.
      const int x = row.boardX + row.systemX + q.StartX - (row.sceneX + 10);
      const int y = row.boardY + row.systemY + q.StartY - (row.sceneY + 20);
      EXPECT_TRUE(x >= 0 && x < 6 && y >= 0 && y < 4) << x << "," << y << " off the shape";
      covered.insert({x, y});
    }
    // 100000 per second over 10 ms asks for 1000 particles spread over 6 x 4 = 24 pixels, enough
    // to expect all of them to be hit.
    EXPECT_EQ(covered.size(), 24u) << "every pixel of the shape is reached";
    // Each row's window is released before the next iteration loads a new one.
    window_->ReleaseLinks();
    window_ = nullptr;
  }
}

TEST_F(ParticleTest, TheSameSeedRendersTheSameFrames) {
  const auto frames = [this](uint32_t seed) {
    // Reseeding the engine's shared generator before loading the system means every random draw,
    // from radius through colour variation to lifetime and gravity, starts from the same point.
    engine_->Generator.Seed(seed);
    Ref<TStochasticParticleSystem> p = System(
        "emission_x=\"100\" emission_y=\"100\" emission_count=\"300\" emission_radius=\"20\" "
        "color_variation=\"50\" color_end=\"$FF00FF00\" lifetime_min=\"200\" "
        "gravity_max=\"50\"");
    std::vector<std::vector<uint32_t>> out;
    for (int frame = 0; frame < 5; ++frame) {
      window_->Update(16);
      Ref<TSurface> target = Create<TSurface>();
      target->SetSize(300, 300);
      window_->Draw(target.get());
      std::vector<uint32_t> pixels;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) pixels.push_back(ARGBFromRGBQuad(target->GetPixel(x, y)));
      out.push_back(std::move(pixels));
    }
    // Releasing the window after each run lets the next call to frames start from a new system.
    window_->ReleaseLinks();
    return out;
  };
  const auto first = frames(77);
  EXPECT_EQ(first, frames(77));
  // A different seed is expected to change at least one pixel in the five frames.
  EXPECT_NE(first, frames(78));
}

}  // namespace
}  // namespace vc::ctest
