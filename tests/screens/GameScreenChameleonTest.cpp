// The chameleon level timer of the game window: tongue and frame at chosen times, the minute
// warnings, the attention sound, eye blinks and bonus mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/ChameleonControl.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

// Starts the loose resources and takes the chameleon control from `GS_Game`. `heard_` remembers
// how far `Played` has read the recorded audio calls.
class ChameleonTest : public DataSetFixture {
 public:
  void SetUp() override {
    DataSetFixture::SetUp();
    // An `ASSERT` failing in `SetUp` skips the test body.
    ASSERT_NO_FATAL_FAILURE(Start(LooseResources()));
    Tick();
    auto* screen =
        dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant("GS_Game")).get());
    ASSERT_TRUE(screen);
    control_ = Ref<TVellichordChameleonControl>(
        dynamic_cast<TVellichordChameleonControl*>(screen->FindWidget("chameleon_control").get()));
    ASSERT_TRUE(control_);
    ASSERT_GT(control_->TongueFullWidth, 0) << "the data's tongue";
    // The data's animation span: the last 30000 ms of a level.
    EXPECT_EQ(control_->StartAnimationTime, 30000);
  }
  void TearDown() override {
    // The reference is released before the base `TearDown` finalizes the engine.
    control_ = nullptr;
    DataSetFixture::TearDown();
  }

  Ref<IWidget> Child(const std::string& name) {
    return control_->GetChildren()->FindWidget(Variant(name));
  }
  // The write goes through the property table, so a bad value ends up as an engine report, as the
  // degenerate-times test takes.
  void Set(const Variant& ms) { control_->SetProperty("ChameleonCurrentTime", ms); }
  // The samples played since the last look, by handle, one line each.
  std::string Played() {
    std::string out;
    for (size_t i = heard_; i < audio_.Calls.size(); ++i)
      if (audio_.Calls[i].rfind("PlaySample ", 0) == 0)
        out += audio_.Calls[i].substr(11, audio_.Calls[i].find(' ', 11) - 11) + "\n";
    // Moving `heard_` to the end means each call is returned once only.
    heard_ = audio_.Calls.size();
    return out;
  }
  // What playing one of the control's sounds looks like in the calls.
  std::string Sample(const std::string& name) {
    // Earlier calls are flushed, so only this sound's line is returned.
    Played();
    control_->PlaySound(name);
    return Played();
  }

  Ref<TVellichordChameleonControl> control_;
  size_t heard_ = 0;
};

TEST_F(ChameleonTest, TheTongueShrinksToNothingAndTheAnimationTakesOverTheLastSeconds) {
  // Set to 200 to give round numbers. With a level of 240000 and an animation time of 30000, the
  // tongue spans 210000 ms, so 135000 left gives (135000 − 30000) / 210000 × 200 = 100.
  control_->TongueFullWidth = 200;
  control_->SetProperty("ChameleonLevelTime", Variant(240000));
  Ref<IWidget> tongue = Child("image_tongue"), tip = Child("image_tip_tongue");
  Ref<IWidget> animation = Child("animation_chameleon");
  const int32_t frames = animation->GetProperty("framescount").AsInt();
  ASSERT_GT(frames, 1);

  struct Case {
    Variant left;
    int32_t width;  // -1: the animation shows
    int32_t frame;
  };
  const Case cases[] = {{Variant(240000), 200, 0},
                        {Variant(135000), 100, 0},
                        {Variant(30000), 0, 0},
                        {Variant(29999), -1, 0},
                        {Variant(15000), -1, frames / 2 - 1},
                        {Variant(0), -1, frames - 1},
                        {Variant(-500), -1, frames - 1},
                        {Variant(135000), 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left.AsString());
    Set(c.left);
    // A negative time is stored as 0, which is why -500 shows the last frame, as 0 does.
    EXPECT_EQ(control_->CurrentTime, std::max(0, c.left.AsInt()));
    EXPECT_EQ(tongue->GetVisible(), c.width >= 0);
    EXPECT_EQ(animation->GetVisible(), c.width < 0);
    if (c.width >= 0) {
      EXPECT_EQ(control_->TongueWidth, c.width);
      // The tip is placed at the tongue's left plus the tongue's width.
      EXPECT_EQ(int(tip->GetLeft()), int(tongue->GetLeft()) + c.width);
    } else {
      EXPECT_EQ(animation->GetProperty("currentframe").AsInt(), c.frame);
    }
  }
}

TEST_F(ChameleonTest, DegenerateTimesKeepTheLastWidthAndFrameAndBadValuesAreIgnored) {
  control_->SetProperty("ChameleonLevelTime", Variant(240000));
  Set(Variant(135000));
  const int32_t width = control_->TongueWidth;
  // A level no longer than the animation: nothing to share out.
  control_->SetProperty("ChameleonLevelTime", Variant(30000));
  Set(Variant(40000));
  EXPECT_EQ(control_->TongueWidth, width);
  // More time left than the level has: the tongue stays at its full width.
  control_->SetProperty("ChameleonLevelTime", Variant(60000));
  Set(Variant(90000));
  EXPECT_EQ(control_->TongueWidth, control_->TongueFullWidth);

  Set(Variant(1000));
  Ref<IWidget> animation = Child("animation_chameleon");
  const int32_t frame = animation->GetProperty("currentframe").AsInt();
  // With no animation span, the frame keeps its earlier value.
  control_->SetProperty("ChameleonStartAnimationTime", Variant(0));
  Set(Variant(0));
  EXPECT_EQ(animation->GetProperty("currentframe").AsInt(), frame);

  // Non-numeric strings leave the values as they were: `CurrentTime` stays 0 from the previous
  // write, and the level stays 60000.
  Set(Variant("soon"));
  EXPECT_EQ(control_->CurrentTime, 0);
  control_->SetProperty("ChameleonLevelTime", Variant("long"));
  EXPECT_EQ(control_->GetProperty("ChameleonLevelTime").AsInt(), 60000);
  // Ignored, but told: each bad write reaches the engine's report.
  const std::vector<std::string> reports = TakePropertyWriteReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("ChameleonCurrentTime"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("ChameleonLevelTime"), std::string::npos) << reports[1];
}

TEST_F(ChameleonTest, MinuteWarningsSoundBelowThreeMinutesNamingTheOldMinutes) {
  control_->SetProperty("ChameleonLevelTime", Variant(300000));
  // Each sound's handle is learned by playing it once.
  const std::string time1 = Sample("sound_time1"), time2 = Sample("sound_time2"),
                    time3 = Sample("sound_time3");
  ASSERT_FALSE(time1.empty());
  struct Case {
    int32_t from, to;
    std::string heard;
  };
  // A warning sounds only when a step crosses 180000, 120000 or 60000 going down, and it is named
  // by the minute being left. 185000 to 180000 crosses nothing. 200000 to 100000 crosses two marks
  // but sounds once, as time3.
  const Case cases[] = {{250000, 185000, ""},    {185000, 180000, ""}, {180001, 179999, time3},
                        {120000, 119999, time2}, {59000, 58000, ""},   {61000, 59000, time1},
                        {200000, 100000, time3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Set(Variant(c.from));
    Played();
    // The blink is hidden before each step, so its visibility afterwards shows whether the warning
    // raised it.
    Child("blink_chameleon")->SetVisible(false);
    Set(Variant(c.to));
    EXPECT_EQ(Played(), c.heard);
    EXPECT_EQ(Child("blink_chameleon")->GetVisible(), !c.heard.empty());
  }
}

TEST_F(ChameleonTest, AttentionSoundsOncePerPlayingAndBonusModeIsSilent) {
  control_->SetProperty("ChameleonLevelTime", Variant(120000));
  Set(Variant(40000));
  const std::string attention = Sample("sound_attention");
  // An update as long as the sound lets the sample play out before the changes below.
  control_->Update(TVellichordChameleonControl::kAttentionSoundTime);
  Played();
  // Ten writes from 29000 to 28100, all inside the last 30 s.
  for (int t = 29000; t > 28000; t -= 100) Set(Variant(t));
  EXPECT_EQ(Played(), attention) << "asked for on every change, started once";
  control_->Update(TVellichordChameleonControl::kAttentionSoundTime);
  Set(Variant(27000));
  EXPECT_EQ(Played(), attention) << "again once it has played out";

  // Bonus mode drains the time silently, but the tongue and frames follow it.
  control_->SetProperty("ChameleonBonusMode", Variant(true));
  Set(Variant(50000));
  control_->Update(TVellichordChameleonControl::kAttentionSoundTime);
  // Zeroed so the final check can show that no blink started in bonus mode.
  control_->BlinkTimer = 0;
  Played();
  Ref<IWidget> animation = Child("animation_chameleon");
  for (int t = 50000; t >= 0; t -= 1000) {
    Set(Variant(t));
    // Each 1000 ms step of time left is matched by 1000 ms of updates.
    control_->Update(1000);
  }
  EXPECT_EQ(Played(), "");
  EXPECT_EQ(control_->BlinkTimer, 0) << "no blinks";
  EXPECT_EQ(animation->GetProperty("currentframe").AsInt(),
            animation->GetProperty("framescount").AsInt() - 1);
}

TEST_F(ChameleonTest, TheEyeBlinksAfterARandomPauseOfOneToSixSeconds) {
  Ref<IWidget> eye = Child("animation_chameleon_eye");
  for (int i = 0; i < 20; ++i) {
    const int32_t pause = control_->BlinkTimeout;
    // An update of exactly the pause does not blink; the single millisecond after it does.
    control_->Update(pause);
    EXPECT_EQ(control_->BlinkTimer, pause) << "not before the pause is over";
    eye->SetProperty("loop", Variant(true));
    control_->Update(1);
    EXPECT_EQ(control_->BlinkTimer, 0);
    EXPECT_FALSE(eye->GetProperty("loop").AsBool()) << "the blink plays once";
    // Each new pause is drawn between 1000 and 5999 ms.
    EXPECT_GE(control_->BlinkTimeout, 1000);
    EXPECT_LE(control_->BlinkTimeout, 5999);
  }
}

}  // namespace
}  // namespace vc::datatest
