/*
 * Tests the animation, blink and image widgets, loaded from window XML through the ControlTest
 * fixture and driven with Update, Draw and property setters. RunSteps checks the shared timeline
 * after each step: its state (Start, Animation, CycleDelay, Stop), whether it runs, and the
 * current frame. Blink tests read the transparency level over the same timeline. Image tests check
 * copy rectangles, fill masks and fitted scaling pixel by pixel. The file also covers missing
 * resources, bad attribute text and a save-load-save round trip.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Fixture whose helpers each load a one-widget window, replacing any window loaded before.
class ResourceWidgetTest : public ControlTest {
 protected:
  // A 64 x 10 animation reading the resource "sheet"; tests that draw frames register that
  // resource before calling this.
  Ref<TAnimationWidget> Animation(const std::string& attributes) {
    LoadWindow(
        "<widget name=\"a\" type=\"animation_widget\" visible=\"yes\" width=\"64\" "
        "height=\"10\" resourcename=\"sheet\" " +
        attributes + "/>");
    return Find<TAnimationWidget>("a");
  }
  Ref<TBlinkWidget> Blink(const std::string& attributes) {
    LoadWindow(
        "<widget name=\"b\" type=\"blink_widget\" visible=\"yes\" width=\"4\" "
        "height=\"4\" " +
        attributes + "/>");
    return Find<TBlinkWidget>("b");
  }
  // A blank target surface, 100 x 60 unless a size is given.
  Ref<TSurface> Target(int width = 100, int height = 60) {
    Ref<TSurface> surface = Create<TSurface>();
    surface->SetSize(width, height);
    return surface;
  }
};

// One step of RunSteps: the time to advance by, then the state, frame and running flag expected
// afterwards.
struct TAnimStep {
  int32_t Dt;
  TAnimationState State;
  int32_t Frame;
  bool Running;
};

// Steps apply in order and their effects add up; `time` is the running total and is used only to
// label failures.
void RunSteps(TAnimationWidget* widget, const std::vector<TAnimStep>& steps) {
  int32_t time = 0;
  for (const TAnimStep& s : steps) {
    widget->Update(s.Dt);
    time += s.Dt;
    EXPECT_EQ(widget->GetTimeline().State, s.State) << "at " << time;
    EXPECT_EQ(widget->GetProperty("currentframe").AsInt(), s.Frame) << "at " << time;
    EXPECT_EQ(widget->GetTimeline().Running, s.Running) << "at " << time;
  }
}

// Ten frames in 1000 ms gives 100 ms per frame, so 250 ms shows frame 2 and 999 ms shows frame 9.
// At exactly 1000 ms the pass ends and the timeline stops on the last frame. Later updates change
// nothing.
TEST_F(ResourceWidgetTest, OnePassStopsOnTheLastFrameOrTheFirst) {
  Ref<TAnimationWidget> a = Animation("framescount=\"10\" animationtime=\"1000\"");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->GetTimeline().Running) << "attached widgets run";
  RunSteps(a.get(), {{250, as_Animation, 2, true},
                     {749, as_Animation, 9, true},
                     {1, as_Stop, 9, false},
                     {500, as_Stop, 9, false}});

  // With stoponfirst the same pass ends on frame 0 instead of frame 9.
  a = Animation("framescount=\"10\" animationtime=\"1000\" stoponfirst=\"yes\"");
  RunSteps(a.get(),
           {{250, as_Animation, 2, true}, {749, as_Animation, 9, true}, {1, as_Stop, 0, false}});
}

TEST_F(ResourceWidgetTest, StartDelayAndCycleDelayCarryTheTimeLeftOver) {
  // One looping pass lasts 1000 ms and is followed by a 500 ms delay. At 1200 ms the pass has
  // ended and 200 ms of the delay have gone. At 1500 the delay is over, so the next pass begins on
  // frame 0, and 300 ms later it shows frame 3.
  Ref<TAnimationWidget> a =
      Animation("framescount=\"10\" animationtime=\"1000\" loop=\"yes\" cycledelaytime=\"500\"");
  RunSteps(a.get(), {{300, as_Animation, 3, true},
                     {300, as_Animation, 6, true},
                     {300, as_Animation, 9, true},
                     {300, as_CycleDelay, 2, true},  // 200 ms of the delay already counted
                     {300, as_Animation, 0, true},   // the next pass begins
                     {300, as_Animation, 3, true}});

  // The 200 ms start delay ends 100 ms into the second step, and that leftover 100 ms already
  // counts toward the pass (frame 1). The pass then ends at 200 + 1000 = 1200 ms.
  a = Animation("framescount=\"10\" animationtime=\"1000\" startdelaytime=\"200\"");
  RunSteps(a.get(), {{100, as_Start, 0, true},
                     {200, as_Animation, 1, true},  // 100 ms carried into the pass
                     {800, as_Animation, 9, true},
                     {100, as_Stop, 9, false}});
}

TEST_F(ResourceWidgetTest, RestartSequenceReplaysAStoppedAnimation) {
  Ref<TAnimationWidget> a = Animation("framescount=\"10\" animationtime=\"1000\"");
  RunSteps(a.get(), {{999, as_Animation, 9, true}, {1, as_Stop, 9, false}});
  // How screens restart an animation.
  a->SetProperty("currenttime", Variant(0));
  a->SetProperty("loop", Variant(true));
  EXPECT_EQ(a->GetTimeline().State, as_Start);
  EXPECT_TRUE(a->GetTimeline().Running);
  // A zero-length update with loop on moves it to CycleDelay on frame 0. That delay has no length,
  // so the next 300 ms already reaches frame 3 of a new pass.
  a->Update(0);
  EXPECT_EQ(a->GetTimeline().State, as_CycleDelay);
  EXPECT_EQ(a->GetProperty("currentframe").AsInt(), 0);
  a->SetProperty("loop", Variant(false));
  RunSteps(a.get(),
           {{300, as_Animation, 3, true}, {600, as_Animation, 9, true}, {100, as_Stop, 9, false}});
}

// Built with Create and loaded straight from XML, outside any window, so Update leaves the
// timeline in Start on frame 0.
TEST_F(ResourceWidgetTest, AnUnattachedAnimationDoesNotRun) {
  Ref<TAnimationWidget> a = Create<TAnimationWidget>();
  a->LoadFromStorage(Xml("<widget framescount=\"10\" animationtime=\"1000\"/>").get());
  a->Update(500);
  EXPECT_EQ(a->GetTimeline().State, as_Start);
  EXPECT_EQ(a->GetProperty("currentframe").AsInt(), 0);
  // The "type" property reads back empty here, yet saving still writes the widget's type name.
  EXPECT_EQ(a->GetProperty("type").AsStringDef(""), "");
  Ref<IHierStorageRoot> saved = CreateStorage("widget");
  saved->SaveObject(a.get());
  EXPECT_NE(saved->SaveToString().find("type=\"animation_widget\""), std::string::npos);
}

TEST_F(ResourceWidgetTest, FramesRunAlongRowsOfTheSheet) {
  // The expected colours read as (255, source column, source row, 7) of the sheet.
  engine_->Resources["sheet"] = SheetImage(200, 40);
  Ref<TAnimationWidget> a = Animation(
      "framescount=\"10\" animationtime=\"1000\" resourcewidth=\"200\" resourceleft=\"3\" "
      "resourcetop=\"5\"");
  a->SetProperty("currentframe", Variant(4));
  Ref<TSurface> target = Target();
  a->Draw(target.get(), 10, 20);
  // 3 frames a row: frame 4 is the second of the second row.
  EXPECT_EQ(target->GetPixel(10, 20), (TRGBQuad{255, 3 + 64, 5 + 10, 7}));
  // The frame's bottom-right pixel: the draw offset plus 63 and 9 lands at (73, 29), and the
  // source plus 63 and 9 gives column 130 and row 24.
  EXPECT_EQ(target->GetPixel(73, 29), (TRGBQuad{255, 3 + 64 + 63, 5 + 19, 7}));
  // One column past the 64-wide frame nothing is drawn.
  EXPECT_EQ(target->GetPixel(74, 20), TRGBQuad{});
}

TEST_F(ResourceWidgetTest, ZeroDurationsAndWidthsNeverDivide) {
  engine_->Resources["sheet"] = SheetImage(200, 40);
  // With no animationtime the pass has zero length. The timeline stops on frame 0 without dividing
  // by zero, even when looped.
  Ref<TAnimationWidget> a = Animation("framescount=\"10\" resourcewidth=\"200\"");
  for (int i = 0; i < 3; ++i) a->Update(100);
  EXPECT_EQ(a->GetTimeline().State, as_Stop);
  EXPECT_EQ(a->GetProperty("currentframe").AsInt(), 0);
  a->SetProperty("loop", Variant(true));
  for (int i = 0; i < 3; ++i) a->Update(100);
  EXPECT_EQ(a->GetProperty("currentframe").AsInt(), 0);
  Ref<TSurface> target = Target();
  a->Draw(target.get(), 0, 0);
  EXPECT_EQ(target->GetPixel(0, 0), TRGBQuad{}) << "no animation time: no frames";

  // A zero widget width gives zero-width frames, and drawing still neither divides by zero nor
  // paints.
  a = Animation("framescount=\"10\" animationtime=\"1000\" resourcewidth=\"200\" width=\"0\"");
  a->Update(500);
  a->Draw(target.get(), 0, 0);
  EXPECT_EQ(target->GetPixel(0, 0), TRGBQuad{}) << "no frame width: no frames";
}

// The level rises from start to peak over firstperiod and falls to end over secondperiod. 255 x
// 250 / 500 = 127.5 is expected as 127 on the way up, and 255 - 127 = 128 on the way down.
TEST_F(ResourceWidgetTest, BlinkLevelsOverTime) {
  Ref<TBlinkWidget> b = Blink(
      "firstperiod=\"500\" secondperiod=\"500\" start_transparentlevel=\"0\" "
      "peak_transparentlevel=\"255\" end_transparentlevel=\"0\"");
  ASSERT_TRUE(b);
  const std::vector<std::pair<int32_t, int>> steps = {
      {0, 0}, {250, 127}, {250, 255}, {250, 128}, {250, 128}};
  for (auto [dt, level] : steps) {
    b->Update(dt);
    EXPECT_EQ(b->GetTransparentLevel(), level) << "time " << b->GetProperty("currenttime").AsInt();
  }
  EXPECT_EQ(b->GetTimeline().State, as_Stop);
  EXPECT_FALSE(b->GetTimeline().Running);

  // Absent attributes fall back to other values: secondperiod takes firstperiod's 500 and the end
  // level takes the start level. With stoponfirst the pass finishes at the start level of 0.
  b = Blink(
      "firstperiod=\"500\" start_transparentlevel=\"0\" peak_transparentlevel=\"255\" "
      "stoponfirst=\"yes\"");
  EXPECT_EQ(b->GetProperty("secondperiod").AsInt(), 500) << "secondperiod absent: firstperiod";
  EXPECT_EQ(b->GetProperty("end_transparentlevel").AsInt(), 0)
      << "end level absent: the start level";
  b->Update(750);
  EXPECT_EQ(b->GetTransparentLevel(), 128);
  b->Update(250);
  EXPECT_EQ(b->GetTransparentLevel(), 0);
  EXPECT_EQ(b->GetTimeline().State, as_Stop);
}

TEST_F(ResourceWidgetTest, BlinkDelaysLoopAndRestart) {
  // A 50 ms start delay, then 100 ms rising from 10 to 210 and 100 ms falling to 60, then a 40 ms
  // delay before each new pass.
  Ref<TBlinkWidget> b = Blink(
      "firstperiod=\"100\" secondperiod=\"100\" start_transparentlevel=\"10\" "
      "peak_transparentlevel=\"210\" end_transparentlevel=\"60\" startdelaytime=\"50\" "
      "cycledelaytime=\"40\" loop=\"yes\"");
  // The level after each step; the time left over at a change of state is carried on.
  const std::vector<std::tuple<int32_t, TAnimationState, int>> steps = {
      {30, as_Start, 10},        // inside the start delay
      {60, as_Animation, 90},    // 40 ms into the pass
      {175, as_CycleDelay, 40},  // past the pass: 15 ms into the delay, level of t = 15
      {10, as_CycleDelay, 10},
      {20, as_Animation, 20}};  // 5 ms into the next pass
  for (auto [dt, state, level] : steps) {
    b->Update(dt);
    EXPECT_EQ(b->GetTimeline().State, state) << "dt " << dt;
    EXPECT_EQ(b->GetTransparentLevel(), level) << "dt " << dt;
  }

  b->SetProperty("loop", Variant(false));
  b->Update(500);
  EXPECT_EQ(b->GetTimeline().State, as_Stop);
  // The restart sequence: the time back to 0, loop on for one update, then off again.
  b->SetProperty("currenttime", Variant(0));
  b->SetProperty("loop", Variant(true));
  b->Update(0);
  EXPECT_EQ(b->GetTimeline().State, as_Start);
  b->SetProperty("loop", Variant(false));
  b->Update(60);
  EXPECT_EQ(b->GetTimeline().State, as_Animation);
  EXPECT_EQ(b->GetTransparentLevel(), 30);
}

// A zero firstperiod jumps to the peak on the first non-zero update. At 200 ms the fall is halfway
// through its 400 ms, and 200 - 150 / 2 gives 125.
TEST_F(ResourceWidgetTest, BlinkWithZeroPeriodsGoesStraightToTheSlopeEnd) {
  Ref<TBlinkWidget> b = Blink(
      "firstperiod=\"0\" secondperiod=\"400\" start_transparentlevel=\"10\" "
      "peak_transparentlevel=\"200\" end_transparentlevel=\"50\"");
  b->Update(0);
  EXPECT_EQ(b->GetTransparentLevel(), 10);
  b->Update(1);
  EXPECT_EQ(b->GetTransparentLevel(), 200) << "no first slope: at the peak at once";
  b->Update(199);
  EXPECT_EQ(b->GetTransparentLevel(), 125);

  // With both periods zero and looping, updates neither divide by zero nor leave the end level.
  b = Blink(
      "firstperiod=\"0\" secondperiod=\"0\" start_transparentlevel=\"10\" "
      "peak_transparentlevel=\"200\" end_transparentlevel=\"50\" loop=\"yes\"");
  for (int i = 0; i < 3; ++i) b->Update(30);
  EXPECT_EQ(b->GetTransparentLevel(), 50);
}

TEST_F(ResourceWidgetTest, ImageCopiesItsRectangleOrFillsItsShape) {
  // The sheet's pixels read as (255, column, row, 7), so each copied pixel shows where in the
  // source it came from.
  engine_->Resources["sheet"] = SheetImage(50, 50);
  // A mask: opaque left half, clear right half.
  Ref<TSurface> mask = Create<TSurface>();
  // Pixels of the right half are never set, so only the 4 x 4 left half is opaque.
  mask->SetUseAlphaChannel(true);
  mask->SetSize(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) mask->SetPixel(x, y, TRGBQuad{255, 1, 1, 1});
  Ref<TImageResource> shape = Create<TImageResource>();
  shape->Surface = mask;
  engine_->Resources["shape"] = shape;
  LoadWindow(
      "<widget name=\"copy\" type=\"image_widget\" visible=\"yes\" anchor_left=\"5\" "
      "anchor_top=\"6\" width=\"4\" height=\"3\" resourcename=\"sheet\" resourceleft=\"20\" "
      "resourcetop=\"30\"/>"
      "<widget name=\"fill\" type=\"image_widget\" visible=\"yes\" anchor_left=\"40\" "
      "width=\"8\" height=\"4\" resourcename=\"shape\" drawmode=\"fillcolor\" "
      "fillcolor=\"$FF11AB20\"/>");
  Ref<TImageWidget> fill = Find<TImageWidget>("fill");
  // The fill colour is kept as a 32-bit ARGB value and reads back unchanged as a 64-bit integer
  // property; drawmode "fillcolor" reads as 1.
  EXPECT_EQ(fill->GetFillColor(), 0xFF11AB20u);
  EXPECT_EQ(fill->GetProperty("fillcolor").AsInt64(), 0xFF11AB20LL);
  EXPECT_EQ(fill->GetProperty("drawmode").AsInt(), 1);
  Ref<TSurface> target = Target();
  window_->Draw(target.get());
  // The copy widget at (5, 6) shows the source rectangle starting at (20, 30), so target (8, 8) is
  // source (23, 32). Column 9 is past its width of 4.
  EXPECT_EQ(target->GetPixel(5, 6), (TRGBQuad{255, 20, 30, 7}));
  EXPECT_EQ(target->GetPixel(8, 8), (TRGBQuad{255, 23, 32, 7}));
  EXPECT_EQ(target->GetPixel(9, 6), TRGBQuad{});
  // The fill paints its colour only where the mask is opaque, which is columns 40 to 43.
  EXPECT_EQ(target->GetPixel(40, 0), (TRGBQuad{255, 0x11, 0xAB, 0x20}));
  EXPECT_EQ(target->GetPixel(43, 3), (TRGBQuad{255, 0x11, 0xAB, 0x20}));
  EXPECT_EQ(target->GetPixel(44, 0), TRGBQuad{}) << "outside the image's shape";

  // "width" moves the copy rectangle's right edge with it.
  Ref<TImageWidget> copy = Find<TImageWidget>("copy");
  copy->SetProperty("width", Variant(10));
  // The copy rectangle is recomputed from resourceleft and resourcetop as 20 + 10 wide by 30 + 3
  // high.
  EXPECT_EQ(copy->GetCopyRect(), (TRect{20, 30, 30, 33}));
  copy->SetProperty("drawmode", Variant("nonsense"));
  EXPECT_EQ(copy->GetDrawMode(), dm_CopyRect) << "a failed setter keeps the value";
}

// A picture made at another size than its place: with "fit" the whole of it is drawn, shrunk
// or grown to the widget with its proportions and centred; each target pixel is the average
// of the area it covers.
TEST_F(ResourceWidgetTest, FitDrawsTheWholePictureScaledIntoTheWidget) {
  // Red left half, blue right half, a grey column where they meet.
  auto halves = [](int width, int height, uint8_t red) {
    Ref<TImageResource> image = SheetImage(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image->Surface->SetPixel(
            x, y, x < width / 2 ? TRGBQuad{255, red, 0, 0} : TRGBQuad{255, 0, 0, 200});
    return image;
  };
  // The big picture shrinks by min(20/40, 20/30) = 0.5 to 20 x 15 and is centred with (20 - 15) /
  // 2 = 2 rows above it. The small one grows by min(30/10, 20/10) = 2 to 20 x 20 and is centred
  // with (30 - 20) / 2 = 5 columns to its left.
  engine_->Resources["big"] = halves(40, 30, 250);
  engine_->Resources["small"] = halves(10, 10, 250);
  LoadWindow(
      "<widget name=\"shrunk\" type=\"image_widget\" visible=\"yes\" width=\"20\" "
      "height=\"20\" resourcename=\"big\" fit=\"yes\"/>"
      "<widget name=\"grown\" type=\"image_widget\" visible=\"yes\" anchor_left=\"30\" "
      "width=\"30\" height=\"20\" resourcename=\"small\" fit=\"yes\"/>"
      "<widget name=\"cut\" type=\"image_widget\" visible=\"yes\" anchor_left=\"70\" "
      "width=\"20\" height=\"20\" resourcename=\"big\"/>");
  Ref<TSurface> target = Target();
  window_->Draw(target.get());
  const TRGBQuad red{255, 250, 0, 0}, blue{255, 0, 0, 200}, green{255, 0, 180, 0}, none{};
  struct Probe {
    int X, Y;
    TRGBQuad Colour;
    const char* What;
  };
  for (const Probe& p :
       {// 40 x 30 into 20 x 20: 20 x 15 from row 2.
        Probe{0, 1, none, "above the shrunk picture"}, Probe{0, 2, red, "its top left"},
        Probe{9, 9, red, "the last red column"}, Probe{10, 9, blue, "the first blue one"},
        Probe{19, 16, blue, "its bottom right"}, Probe{19, 17, none, "below it"},
        // 10 x 10 into 30 x 20: 20 x 20 from column 5.
        Probe{34, 0, none, "left of the grown picture"}, Probe{35, 0, red, "its left"},
        Probe{44, 19, red, "the last red column"}, Probe{45, 19, blue, "the first blue one"},
        Probe{54, 10, blue, "its right"}, Probe{55, 10, none, "right of it"},
        // Without the key the image's corner is copied as it is.
        Probe{89, 19, red, "the copied corner"}}) {
    EXPECT_EQ(target->GetPixel(p.X, p.Y), p.Colour) << p.What << " at " << p.X << "," << p.Y;
  }
  // Shrinking averages: a target pixel over two red and two blue source columns is between.
  engine_->Resources["big"] = halves(41, 30, 250);
  target = Target();
  window_->Draw(target.get());
  const TRGBQuad middle = target->GetPixel(9, 8);
  EXPECT_GT(middle.R, 0);
  EXPECT_LT(middle.R, 250);
  EXPECT_GT(middle.B, 0) << "a picture put in the place of another is fitted anew";
  // A picture rewritten in place, row by row, is fitted anew too.
  Ref<TImageResource> small = halves(10, 10, 250);
  engine_->Resources["small"] = small;
  // Drawing once before the rewrite means the widget has already fitted the old pixels, and the
  // second draw must notice that the same resource's scanlines changed.
  window_->Draw(target.get());
  for (int y = 0; y < 10; ++y) std::fill_n(small->Surface->GetScanLine(y), 10, green);
  window_->Draw(target.get());
  EXPECT_EQ(target->GetPixel(35, 0), green);
  EXPECT_EQ(target->GetPixel(54, 10), green);
  Ref<TImageWidget> shrunk = Find<TImageWidget>("shrunk");
  EXPECT_TRUE(shrunk->GetFit());
  EXPECT_FALSE(Find<TImageWidget>("cut")->GetFit());
}

// One widget names an unregistered resource and the other a resource that is not an image. Neither
// update nor draw may throw, and nothing is painted.
TEST_F(ResourceWidgetTest, MissingOrWrongResourcesDrawNothing) {
  Ref<TResource> notAnImage = Create<TResource>();
  engine_->Resources["sound"] = notAnImage;
  LoadWindow(
      "<widget name=\"missing\" type=\"image_widget\" visible=\"yes\" width=\"4\" height=\"4\" "
      "resourcename=\"nothing\"/>"
      "<widget name=\"wrong\" type=\"animation_widget\" visible=\"yes\" width=\"4\" "
      "height=\"4\" resourcename=\"sound\" framescount=\"2\" animationtime=\"10\" "
      "resourcewidth=\"8\"/>");
  Ref<TSurface> target = Target();
  EXPECT_NO_THROW(window_->Update(5));
  EXPECT_NO_THROW(window_->Draw(target.get()));
  EXPECT_EQ(target->GetPixel(0, 0), TRGBQuad{});
}

TEST_F(ResourceWidgetTest, BadNumbersKeepTheirDefaultsAndTheRestLoads) {
  LoadWindow(
      "<widget name=\"img\" type=\"image_widget\" visible=\"yes\" width=\"4\" height=\"4\" "
      "resourceleft=\"abc\" resourcetop=\"5\" fillcolor=\"zz\"/>"
      "<widget name=\"anim\" type=\"animation_widget\" visible=\"yes\" framescount=\"x\" "
      "animationtime=\"300\"/>"
      "<widget name=\"blink\" type=\"blink_widget\" visible=\"yes\" firstperiod=\"?\" "
      "secondperiod=\"?\" start_transparentlevel=\"300\" cycledelaytime=\"40\"/>"
      "<widget name=\"after\" type=\"image_widget\" visible=\"yes\"/>");
  Ref<TImageWidget> img = Find<TImageWidget>("img");
  ASSERT_TRUE(img);
  // "abc" leaves resourceleft at 0 while resourcetop 5 still loads, so with the 4 x 4 size the
  // rectangle is (0, 5) to (4, 9).
  EXPECT_EQ(img->GetCopyRect(), (TRect{0, 5, 4, 9}));
  EXPECT_EQ(img->GetFillColor(), 0u);
  Ref<TAnimationWidget> anim = Find<TAnimationWidget>("anim");
  EXPECT_EQ(anim->GetProperty("framescount").AsInt(), 0);
  EXPECT_EQ(anim->GetProperty("animationtime").AsInt(), 300);
  Ref<TBlinkWidget> blink = Find<TBlinkWidget>("blink");
  // Unparsable periods become 1. A start level of 300 keeps only its low byte, 300 & 0xFF = 44,
  // and cycledelaytime still loads after the bad attributes.
  EXPECT_EQ(blink->GetProperty("firstperiod").AsInt(), 1);
  EXPECT_EQ(blink->GetProperty("secondperiod").AsInt(), 1);
  EXPECT_EQ(blink->GetProperty("start_transparentlevel").AsInt(), 300 & 0xFF);
  EXPECT_EQ(blink->GetTimeline().CycleDelayTime, 40);
  EXPECT_TRUE(Find<TImageWidget>("after"));
}

// Saving, loading the text into a new window and saving again must give identical text, so every
// attribute survives the round trip.
TEST_F(ResourceWidgetTest, SavedWidgetsLoadBackTheSame) {
  LoadWindow(
      "<widget name=\"anim\" type=\"animation_widget\" visible=\"yes\" width=\"16\" "
      "height=\"8\" resourcename=\"sheet\" resourceleft=\"2\" resourcetop=\"3\" "
      "framescount=\"6\" resourcewidth=\"48\" resourceheight=\"16\" animationtime=\"600\" "
      "startdelaytime=\"10\" cycledelaytime=\"20\" loop=\"yes\" stoponfirst=\"yes\"/>"
      "<widget name=\"blink\" type=\"blink_widget\" visible=\"yes\" firstperiod=\"30\" "
      "secondperiod=\"70\" start_transparentlevel=\"1\" peak_transparentlevel=\"2\" "
      "end_transparentlevel=\"3\" drawmode=\"fillcolor\" fillcolor=\"$80FF0000\"/>");
  Ref<IHierStorageRoot> saved = CreateStorage("window");
  saved->SaveObject(window_.get());
  const std::string first = saved->SaveToString();
  Ref<TWindow> again = Create<TWindow>();
  again->LoadFromStorage(Xml(first).get());
  Ref<IHierStorageRoot> resaved = CreateStorage("window");
  resaved->SaveObject(again.get());
  EXPECT_EQ(resaved->SaveToString(), first);
  EXPECT_NE(first.find("type=\"animation_widget\""), std::string::npos);
  // The fill colour is written as a signed 32-bit decimal: 0x80FF0000 is 2164195328, and minus
  // 2^32 that is -2130771968.
  EXPECT_NE(first.find("fillcolor=\"-2130771968\""), std::string::npos) << first;
}

}  // namespace
}  // namespace vc::ctest
