/*
 * Tests for widgets that move or turn over time: a straight flight, a circular motion, a flight
 * driven by a list of parameter functions, and a rotating wrapper around a child image. Each is
 * loaded from XML as the single widget m, driven with Update(dt) and checked for position,
 * transparency level and whether it is dead. Steps carry their expected values so RunSteps can
 * check a whole run. Rotation is also checked by drawing onto surfaces and reading the pixels
 * back.
 */
#include "controls/MotionWidgets.h"

#include <cmath>
#include <string>
#include <vector>

#include "controls/RotateWidget.h"
#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

class MotionTest : public ControlTest {
 protected:
  // Loads a window from the XML and returns its widget named m, so every snippet must name its
  // widget m.
  template <class T>
  Ref<T> One(const std::string& xml) {
    LoadWindow(xml);
    return Find<T>("m");
  }
  Ref<TMoveWidget> Move(const std::string& type, const std::string& attributes) {
    return One<TMoveWidget>("<widget name=\"m\" type=\"" + type + "\" visible=\"yes\" " +
                            attributes + "/>");
  }
  // The move function widget wraps a 2 x 2 rect child and takes its functions from the given XML.
  Ref<TMoveFuncWidget> MoveFunc(const std::string& attributes, const std::string& functions) {
    return One<TMoveFuncWidget>(
        "<widget name=\"m\" type=\"move_func_widget\" visible=\"yes\" " + attributes +
        "><widgets><widget name=\"c\" type=\"rect_widget\" visible=\"yes\" width=\"2\" "
        "height=\"2\"/></widgets><functions>" +
        functions + "</functions></widget>");
  }
};

// A function that reads the named parameter, such as time, y or delta.
std::string Var(const std::string& name, const std::string& param) {
  return "<function name=\"" + name + "\" type=\"variable_function\" param_name=\"" + param +
         "\"/>";
}
std::string Value(const std::string& name, const std::string& value) {
  return "<function name=\"" + name + "\" type=\"value_function\" value=\"" + value + "\"/>";
}
// A function of the given type whose arguments are the functions nested in args.
std::string WidgetOf(const std::string& name, const std::string& type, const std::string& args) {
  return "<function name=\"" + name + "\" type=\"" + type + "\"><functions>" + args +
         "</functions></function>";
}

// The expected state after one Update of Dt ms.
struct TStep {
  int32_t Dt;
  double Left, Top;
  int Level;  // -1: not looked at
  bool Dead;
};

// time adds up the Dt values only for failure messages. Positions are compared to within 0.01, and
// levels exactly, only where Level is 0 or more.
void RunSteps(TMoveWidget* w, const std::vector<TStep>& steps) {
  int32_t time = 0;
  for (const TStep& s : steps) {
    w->Update(s.Dt);
    time += s.Dt;
    EXPECT_NEAR(w->GetLeft(), s.Left, 0.01) << "at " << time;
    EXPECT_NEAR(w->GetTop(), s.Top, 0.01) << "at " << time;
    if (s.Level >= 0) {
      EXPECT_EQ(w->GetTransparentLevel(), s.Level) << "at " << time;
    }
    EXPECT_EQ(w->IsDead(), s.Dead) << "at " << time;
  }
}

TEST_F(MotionTest, StraightFlightFadesAndDiesAfterItsTime) {
  Ref<TMoveWidget> m = Move("move_widget",
                            "startposx=\"0\" startposy=\"0\" endposx=\"100\" endposy=\"-40\" "
                            "timetolive=\"1000\" start_trans_level=\"0\" end_trans_level=\"255\"");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetTransparentLevel(), 0) << "the start level once attached";
  // After 250 of 1000 ms the widget is a quarter of the way, at (25, -10), and level 255 / 4 =
  // 63.75 shows as 63; at 500 ms, 127.5 shows as 127.
  RunSteps(m.get(), {{250, 25, -10, 63, false},
                     {250, 50, -20, 127, false},
                     {500, 100, -40, 255, true},  // at its time: the end point, and dead
                     {10, 100, -40, 255, true}});

  // A start delay waits at the start point; the flight begins at time 0.
  m = Move("move_widget",
           "startposx=\"10\" endposx=\"20\" timetolive=\"100\" currenttime=\"-50\" "
           "start_trans_level=\"300\" end_trans_level=\"abc\"");
  // A start level of 300 comes out as 44, which is 300 modulo 256, and the unreadable end level
  // gives 255.
  EXPECT_EQ(m->StartLevel, 44);
  EXPECT_EQ(m->EndLevel, 255);
  // A step past the end leaves the widget where it was.
  RunSteps(m.get(), {{30, 10, 0, 44, false}, {70, 15, 0, 149, false}, {80, 15, 0, 149, true}});
}

TEST_F(MotionTest, FlightsWithoutATimeToLiveGoToTheEndAndDie) {
  // A time to live of 0 or below sends the first Update straight to the end point and kills the
  // widget, for both kinds of motion.
  for (const char* ttl : {"0", "-5"}) {
    Ref<TMoveWidget> m =
        Move("move_widget", std::string("startposx=\"3\" endposx=\"30\" endposy=\"7\" "
                                        "end_trans_level=\"200\" timetolive=\"") +
                                ttl + "\"");
    RunSteps(m.get(), {{10, 30, 7, 200, true}});
    Ref<TMoveWidget> c =
        Move("circular_motion_widget",
             std::string("startposx=\"100\" endposy=\"100\" timetolive=\"") + ttl + "\"");
    RunSteps(c.get(), {{10, 0, 100, -1, true}});
  }
}

TEST_F(MotionTest, ArcsKeepTheStartRadiusAndCrossPiTheShortWay) {
  Ref<TMoveWidget> c = Move("circular_motion_widget",
                            "startposx=\"100\" startposy=\"0\" endposx=\"0\" endposy=\"100\" "
                            "centerx=\"0\" centery=\"0\" timetolive=\"1000\"");
  // A quarter turn of radius 100 about the origin: half way is 45 degrees, and 100 x cos 45 =
  // 70.71 on both axes.
  RunSteps(c.get(), {{500, 70.71, 70.71, -1, false}, {500, 0, 100, -1, true}});

  // The end point fixes only the final angle: its distance is not taken.
  c = Move("circular_motion_widget",
           "startposx=\"60\" startposy=\"10\" endposx=\"10\" endposy=\"300\" centerx=\"10\" "
           "centery=\"10\" timetolive=\"100\"");
  // Radius 50 about (10, 10), with the end point straight below the centre, so the widget stops at
  // (10, 60), not at (10, 300).
  RunSteps(c.get(), {{100, 10, 60, -1, true}});

  // From angle 3 to angle -3 (radians): half way is at angle pi, left of the centre.
  const int x = int(std::lround(100 * std::cos(3.0))), y = int(std::lround(100 * std::sin(3.0)));
  c = Move("circular_motion_widget", "startposx=\"" + std::to_string(x) + "\" startposy=\"" +
                                         std::to_string(y) + "\" endposx=\"" + std::to_string(x) +
                                         "\" endposy=\"" + std::to_string(-y) +
                                         "\" timetolive=\"1000\"");
  const double r = std::hypot(x, y);
  RunSteps(c.get(), {{500, -r, 0, -1, false}});
}

TEST_F(MotionTest, LongRunsDoNotWrap) {
  // time x distance is far beyond 32 bits here.
  Ref<TMoveWidget> m = Move("move_widget",
                            "startposx=\"0\" endposx=\"2000000\" timetolive=\"2000000000\" "
                            "start_trans_level=\"0\" end_trans_level=\"255\"");
  // Half of 2,000,000,000 ms gives x 1,000,000 and level 127; time x distance here is 2 x 10^15.
  RunSteps(m.get(), {{1000000000, 1000000, 0, 127, false}});
}

TEST_F(MotionTest, MoveFuncFollowsItsFunctionsAndDiesWhenDeadIsZero) {
  // x = time / 10, y = y + delta, dead = time - 50.
  Ref<TMoveFuncWidget> m =
      MoveFunc("anchor_top=\"5\"",
               WidgetOf("x", "division_function", Var("t", "time") + Value("ten", "10")) +
                   WidgetOf("y", "sum_function", Var("a", "y") + Var("b", "delta")) +
                   WidgetOf("dead", "difference_function", Var("t", "time") + Value("f", "50")));
  ASSERT_TRUE(m);
  // x = 10 x step / 10 = step; y starts at anchor_top 5 and gains delta 10 each step; dead = time
  // - 50 stays non-zero up to 40 ms.
  for (int step = 1; step <= 4; ++step) {
    m->Update(10);
    EXPECT_DOUBLE_EQ(m->GetLeft(), step);
    EXPECT_DOUBLE_EQ(m->GetTop(), 5 + 10 * step);
    EXPECT_FALSE(m->IsDead());
  }
  m->Update(10);
  EXPECT_TRUE(m->IsDead()) << "dead reached exactly 0";

  // A "dead" that is not 0 revives a widget its time to live ended in the same step.
  m = MoveFunc("timetolive=\"20\"", Value("dead", "1"));
  m->Update(30);
  EXPECT_FALSE(m->IsDead());
}

TEST_F(MotionTest, MoveFuncIgnoresValuesThatAreNotFiniteAndWaitsForItsStart) {
  // x = 100 / (time - 20): undefined at 20 ms, where the widget stays.
  Ref<TMoveFuncWidget> m =
      MoveFunc("currenttime=\"-10\" anchor_left=\"7\"",
               WidgetOf("x", "division_function",
                        Value("h", "100") + WidgetOf("d", "difference_function",
                                                     Var("t", "time") + Value("z", "20"))) +
                   WidgetOf("dead", "division_function", Value("one", "1") + Value("zero", "0")));
  // Time runs -5, 10, 20, 25. At -5 the widget waits at 7; at 10, x = 100 / (10 - 20) = -10; at 20
  // the division by 0 gives NaN and x stays put; at 25, x = 100 / 5 = 20. The dead function 1 / 0
  // is NaN throughout.
  m->Update(5);
  EXPECT_DOUBLE_EQ(m->GetLeft(), 7) << "waiting";
  m->Update(15);
  EXPECT_DOUBLE_EQ(m->GetLeft(), -10);
  m->Update(10);
  EXPECT_DOUBLE_EQ(m->GetLeft(), -10) << "NaN is ignored";
  m->Update(5);
  EXPECT_DOUBLE_EQ(m->GetLeft(), 20);
  EXPECT_FALSE(m->IsDead()) << "an undefined dead value is ignored";
}

TEST_F(MotionTest, MoveFuncSavesItsOwnTypeSoACloneIsTheSameClass) {
  // Saves to XML and builds a new widget from that text; the clone must be a TMoveFuncWidget with
  // its one function and its child.
  Ref<TMoveFuncWidget> m = MoveFunc("", Var("x", "time"));
  Ref<TXMLStorage> out = Create<TXMLStorage>();
  ASSERT_TRUE(out->CreateNew("widget"));
  m->SaveToStorage(out.get());
  Ref<IWidget> clone = CreateWidgetFromStorage(Xml(out->SaveToString()).get());
  auto* copy = dynamic_cast<TMoveFuncWidget*>(clone.get());
  ASSERT_TRUE(copy) << out->SaveToString();
  EXPECT_EQ(copy->Functions->GetCount(), 1);
  EXPECT_TRUE(copy->GetChild()) << "the decorated child comes along";
}

class RotateTest : public MotionTest {
 protected:
  // Registers a side x side sheet image as resource sheet and wraps an image widget of that size
  // in the rotate widget.
  Ref<TRotateWidget> Rotate(const std::string& attributes, int side = 4) {
    engine_->Resources["sheet"] = SheetImage(side, side);
    const std::string s = std::to_string(side);
    return One<TRotateWidget>(
        "<widget name=\"m\" type=\"rotate_widget\" visible=\"yes\" " + attributes +
        "><widgets><widget name=\"img\" type=\"image_widget\" visible=\"yes\" width=\"" + s +
        "\" height=\"" + s + "\" resourcename=\"sheet\"/></widgets></widget>");
  }
};

TEST_F(RotateTest, TheAngleRunsDownAFullTurnPerRotationTime) {
  Ref<TRotateWidget> r = Rotate("rotate=\"yes\" rotationtime=\"2000\" startangle=\"90\"");
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->GetProperty("angle").AsDouble(), 90.0) << "starts at startangle";
  // With a rotation time of 2000 ms, 500 ms is a quarter turn, taking 90 down to 0; after 2000 ms
  // in all, 90 - 360 = -270.
  r->Update(500);
  EXPECT_DOUBLE_EQ(r->Angle, 0.0);
  r->Update(1500);
  EXPECT_DOUBLE_EQ(r->Angle, -270.0);

  struct Case {
    std::string Attributes;
    double Angle;  // after 500 ms
  };
  const std::vector<Case> cases = {
      {"rotate=\"no\" startangle=\"12.5\"", 12.5},
      {"rotate=\"yes\" rotationtime=\"0\" startangle=\"30\"", 30},  // does not turn
      {"rotate=\"yes\" currenttime=\"-600\" startangle=\"30\"", 30},
      {"rotate=\"yes\" startangle=\"x1\" centerx=\"3\"", -180},  // bad angle keeps 0
      {"rotate=\"yes\" rotationtime=\"ten\"", -180},             // bad time keeps 1000
  };
  // Each case loads anew and runs 500 ms. With currenttime -600 the time is still -100 afterwards,
  // so there is no turn. A bad start angle or rotation time falls back to 0 or 1000 ms, giving 0 -
  // 360 x 500 / 1000 = -180.
  for (const Case& c : cases) {
    r = Rotate(c.Attributes);
    r->Update(500);
    EXPECT_DOUBLE_EQ(r->Angle, c.Angle) << c.Attributes;
  }
  // r is still the last case, which sets no centre.
  EXPECT_EQ(r->CenterX, 0);
  r = Rotate("startangle=\"x1\" centerx=\"3\"");
  EXPECT_EQ(r->CenterX, 3) << "the rest of the widget still loads";

  // Long runs: time x 360 is beyond 32 bits.
  r = Rotate("rotate=\"yes\" rotationtime=\"1000\"");
  // 2,000,000,000 ms is 2,000,000 turns of 1000 ms, and 2,000,000 x 360 = 720,000,000 degrees
  // down.
  r->Update(2000000000);
  EXPECT_DOUBLE_EQ(r->Angle, -720000000.0);
}

// A smooth turn takes the turned picture's own pixels where the child's picture has no
// neighbour: drawn again in the same frame, the widget must not turn its last result once more.
TEST_F(RotateTest, DrawnTwiceInAFrameShowsTheSamePicture) {
  Ref<TRotateWidget> r = Rotate("smooth=\"yes\" centerx=\"4\" centery=\"3\" startangle=\"33\"", 8);
  ASSERT_TRUE(r);
  std::vector<std::vector<TRGBQuad>> shown;
  // Three draws onto new 8 x 8 surfaces, each copied pixel by pixel so they can be compared.
  for (int i = 0; i < 3; ++i) {
    // Changing Angle before the third draw must yield a newly turned picture.
    if (i == 2) r->Angle = 50.0;  // a new angle turns anew
    Ref<TSurface> target = Create<TSurface>();
    target->SetSize(8, 8);
    r->Draw(target.get(), 0, 0);
    std::vector<TRGBQuad> pixels;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pixels.push_back(target->GetPixel(x, y));
    shown.push_back(pixels);
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
}

TEST_F(RotateTest, AQuarterTurnMovesEveryPixelCounterClockwise) {
  // A 6 x 6 sheet turned 90 degrees about its centre (3, 3).
  Ref<TRotateWidget> r = Rotate("centerx=\"3\" centery=\"3\" startangle=\"90\"", 6);
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(6, 6);
  r->Draw(target.get(), 0, 0);
  // The sheet's pixel tells where it came from: source (sx, sy) lands on (px, py) with
  // sx = k1 - py and sy = k2 + px, right turning to up on the screen.
  const TRGBQuad first = target->GetPixel(1, 1);
  // At pixel (1, 1), R = k1 - 1 and G = k2 + 1, so this solves for k1 and k2; every other inner
  // pixel must then follow the same rule.
  const int k1 = first.R + 1, k2 = first.G - 1;
  int checked = 0;
  // Only the 4 x 4 inner pixels are checked, away from the edges.
  for (int py = 1; py < 5; ++py) {
    for (int px = 1; px < 5; ++px) {
      const TRGBQuad p = target->GetPixel(px, py);
      ASSERT_EQ(p.B, 7) << px << "," << py << " is no picture pixel";
      EXPECT_EQ(p.R, k1 - py) << px << "," << py;
      EXPECT_EQ(p.G, k2 + px) << px << "," << py;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 16);
  EXPECT_EQ(r->GetTransparentLevel(), 255);

  // Frames reuse the surfaces.
  ISurface* own = r->Surface.get();
  ISurface* picture = r->ChildPicture.get();
  r->Draw(target.get(), 0, 0);
  EXPECT_EQ(r->Surface.get(), own);
  EXPECT_EQ(r->ChildPicture.get(), picture);
}

}  // namespace
}  // namespace vc::ctest
