/*
 * Exercises the button control end to end: each test loads a window holding button "b" and a
 * second button "o" from widget XML, then drives it through the window with mouse moves and mouse
 * events. Results are checked two ways. Look reports which of the three state images are visible.
 * TakeLog returns the log lines (sounds, events, actions and errors) left since its previous call,
 * so tests call it just before the step they check, dropping what loading or pressing wrote.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// The three state images the button switches between; as loaded, only the normal one is visible.
const char* const kImages =
    "<widget name=\"image_normal\" type=\"image_widget\" visible=\"yes\"/>"
    "<widget name=\"image_selected\" type=\"image_widget\"/>"
    "<widget name=\"image_disabled\" type=\"image_widget\"/>";

class ButtonTest : public ControlTest {
 protected:
  // A button "b" at (10, 10) of 50 x 20 with the click sound; the other button "o" at (100, 10).
  Ref<TButtonControl> Load(const std::string& attributes, const std::string& images = kImages) {
    LoadWindow(
        "<widget name=\"b\" type=\"ButtonControl\" visible=\"yes\" mousestop=\"yes\" "
        "anchor_left=\"10\" anchor_top=\"10\" width=\"50\" height=\"20\" " +
        attributes +
        "><sounds><sound name=\"sound_buttonclick\" resourcename=\"click\"/></sounds>"
        "<widgets>" +
        images +
        "</widgets></widget>"
        "<widget name=\"o\" type=\"ButtonControl\" visible=\"yes\" enabled=\"yes\" "
        "mousestop=\"yes\" anchor_left=\"100\" anchor_top=\"10\" width=\"50\" height=\"20\"/>");
    return Find<TButtonControl>("b");
  }
  // The state images shown, each with "(paused)" when it does not run.
  static std::string Look(TButtonControl* button) {
    std::string out;
    for (const char* name : {"image_normal", "image_selected", "image_disabled"}) {
      Ref<IWidget> image = button->GetChildren()->FindWidget(Variant(name));
      if (!image) continue;
      // Adding 6 skips the "image_" prefix, so "image_selected" is written as "selected".
      if (image->GetVisible()) out += std::string(out.empty() ? "" : " ") + (name + 6);
      // A shown image must run and a hidden one must be paused; equal visibility and pause flags
      // mean one of them is off, and the marker makes the comparison fail.
      if (image->GetVisible() == image->IsPaused()) out += " (" + std::string(name) + " wrong)";
    }
    return out;
  }
  void MouseAt(int x, int y) {
    // The new position is delivered through the window's update, which is how every hover check
    // here reaches the button.
    engine_->Mouse = TPoint{x, y};
    window_->Update(10);
  }
};

// The button spans x 10 to 60 and y 10 to 30, so (30, 20) is inside, (300, 200) outside, and (60,
// 30) is the corner tested as inside.
TEST_F(ButtonTest, LooksFollowEnabledHoverAndPress) {
  Ref<TButtonControl> b = Load("enabled=\"yes\"");
  ASSERT_TRUE(b);
  EXPECT_EQ(Look(b.get()), "normal");
  MouseAt(30, 20);
  EXPECT_EQ(Look(b.get()), "selected");
  EXPECT_EQ(b->GetButtonState(), bs_Selected);
  window_->MouseEvent(mkDown, 30, 20, 0);
  EXPECT_EQ(Look(b.get()), "selected") << "pressed";
  MouseAt(300, 200);
  EXPECT_EQ(Look(b.get()), "normal") << "pressed, the mouse gone: the highlight follows it";
  window_->MouseEvent(mkUp, 300, 200, 0);
  MouseAt(60, 30);
  EXPECT_EQ(Look(b.get()), "selected") << "the bottom-right corner is inside";
  b->SetEnabled(false);
  EXPECT_EQ(Look(b.get()), "disabled");
  EXPECT_EQ(b->GetButtonState(), bs_Disable);
  b->SetEnabled(true);
  EXPECT_EQ(Look(b.get()), "selected");
}

TEST_F(ButtonTest, MissingImagesFallBackToTheNormalOne) {
  // Without enabled="yes" the button loads disabled; with only image_normal present it stays the
  // one shown, and a child that is no state image, "label", keeps its own visibility.
  Ref<TButtonControl> b = Load("",
                               "<widget name=\"image_normal\" type=\"image_widget\"/>"
                               "<widget name=\"label\" type=\"image_widget\" visible=\"yes\"/>");
  EXPECT_EQ(Look(b.get()), "normal") << "disabled: no image_disabled";
  b->SetEnabled(true);
  MouseAt(30, 20);
  EXPECT_EQ(Look(b.get()), "normal") << "hover: no image_selected";
  EXPECT_TRUE(b->GetChildren()->FindWidget(Variant("label"))->GetVisible());

  // With no state image at all, Look returns an empty string whatever the state.
  b = Load("enabled=\"yes\"", "<widget name=\"label\" type=\"image_widget\" visible=\"yes\"/>");
  MouseAt(30, 20);
  EXPECT_EQ(Look(b.get()), "");
  EXPECT_TRUE(b->GetChildren()->FindWidget(Variant("label"))->GetVisible());
}

TEST_F(ButtonTest, PressAndReleaseInsideAndOutside) {
  struct Case {
    const char* Why;
    TPoint Press, Release;
    bool PressHandled;
    Lines Expected;
  };
  // The press plays the click, and only a release inside "b" plays it a second time and sends the
  // event "b 1 0"; releasing outside or over "o" logs the press sound alone.
  const std::vector<Case> cases = {
      {"click",
       {30, 20},
       {40, 25},
       true,
       {"sound sound_buttonclick", "sound sound_buttonclick", "event b 1 0"}},
      {"release outside", {30, 20}, {200, 200}, true, {"sound sound_buttonclick"}},
      {"release on the other button", {30, 20}, {120, 20}, true, {"sound sound_buttonclick"}},
  };
  for (const Case& c : cases) {
    Ref<TButtonControl> b = Load("enabled=\"yes\"");
    // Drops the lines written by loading so that only this press and release are compared.
    TakeLog();
    EXPECT_EQ(window_->MouseEvent(mkDown, c.Press.X, c.Press.Y, 0), c.PressHandled) << c.Why;
    EXPECT_TRUE(b->GetPressed()) << c.Why;
    EXPECT_EQ(window_->GetMouseCapture().get(), static_cast<IWidget*>(b.get())) << c.Why;
    // With the capture, the release reaches the button wherever it happens.
    EXPECT_TRUE(window_->MouseEvent(mkUp, c.Release.X, c.Release.Y, 0)) << c.Why;
    EXPECT_FALSE(b->GetPressed()) << c.Why;
    EXPECT_FALSE(window_->GetMouseCapture()) << c.Why;
    EXPECT_EQ(TakeLog(), c.Expected) << c.Why;
  }
}

TEST_F(ButtonTest, PressesThatDoNothing) {
  Ref<TButtonControl> b = Load("");
  TakeLog();
  EXPECT_FALSE(window_->MouseEvent(mkDown, 30, 20, 0)) << "disabled";
  EXPECT_FALSE(window_->MouseEvent(mkUp, 30, 20, 0));
  b->SetEnabled(true);
  EXPECT_FALSE(window_->MouseEvent(mkSecondaryHeld, 30, 20, 0)) << "not the left button";
  EXPECT_FALSE(window_->MouseEvent(mkUp, 30, 20, 0)) << "a release without a press";
  EXPECT_EQ(TakeLog(), Lines{});
  EXPECT_FALSE(window_->GetMouseCapture());
}

TEST_F(ButtonTest, CaptureTakenAwayEndsThePress) {
  Ref<TButtonControl> b = Load("enabled=\"yes\"");
  window_->MouseEvent(mkDown, 30, 20, 0);
  TakeLog();
  // Handing the capture to "o" must end the press of "b", so the later release at the same point
  // neither acts nor leaves "b" pressed.
  window_->SetMouseCapture(Find<TButtonControl>("o").get());
  EXPECT_FALSE(b->GetPressed());
  window_->ReleaseMouseCapture();
  // Whether the release is handled is left open; the check is only that it does not leave "b"
  // pressed.
  EXPECT_FALSE(window_->MouseEvent(mkUp, 30, 20, 0) && b->GetPressed());
  EXPECT_EQ(TakeLog(), Lines{});
}

// An action that throws is told once through the engine's report, and the press still ends.
TEST_F(ButtonTest, AnActionThatThrowsReachesTheReportOnce) {
  Ref<TButtonControl> b = Load("enabled=\"yes\"");
  screen_->OnEvent = [](IWidget*, int32_t, int32_t) { throw std::runtime_error("no handler"); };
  // Two rounds with the same throwing handler: the first logs the click and the error, the second
  // only the click.
  for (int i = 0; i < 2; ++i) {
    window_->MouseEvent(mkDown, 30, 20, 0);
    TakeLog();
    EXPECT_TRUE(window_->MouseEvent(mkUp, 30, 20, 0));
    EXPECT_FALSE(b->GetPressed());
    EXPECT_FALSE(window_->GetMouseCapture());
    EXPECT_EQ(TakeLog(),
              i == 0 ? (Lines{"sound sound_buttonclick", "error in action of button b: no handler"})
                     : Lines{"sound sound_buttonclick"});
  }
}

TEST_F(ButtonTest, DisabledBetweenPressAndReleaseStillActs) {
  Ref<TButtonControl> b = Load("enabled=\"yes\"");
  window_->MouseEvent(mkDown, 30, 20, 0);
  b->SetEnabled(false);
  TakeLog();
  EXPECT_TRUE(window_->MouseEvent(mkUp, 30, 20, 0));
  // The action still runs although the button was disabled after the press, while the look already
  // shows disabled.
  EXPECT_EQ(TakeLog(), (Lines{"sound sound_buttonclick", "event b 1 0"}));
  EXPECT_EQ(Look(b.get()), "disabled");
}

TEST_F(ButtonTest, Actions) {
  struct Case {
    std::string Attributes;
    Lines Expected;
  };
  // Action types match in any case; GSParams splits at the backslash and shows as upper-case keys,
  // and "nil" means no parameters. Without a screen name nothing is shown; https and mailto links
  // open, file, javascript and empty ones log nothing; close sends the plain event.
  const std::vector<Case> cases = {
      {"actiontype=\"ShowGameScreen\" gamescreenname=\"game\" GSParams=\"level=3\\mode=relax\"",
       {"show game LEVEL=3 MODE=relax"}},
      {"actiontype=\"showgamescreen\" gamescreenname=\"game\"", {"show game nil"}},
      {"actiontype=\"showgamescreen\" GSParams=\"level=3\"", {}},
      {"actiontype=\"URL\" url=\"https://example.org/a?b=c\"", {"open https://example.org/a?b=c"}},
      {"actiontype=\"url\" url=\"mailto:someone@example.org\"",
       {"open mailto:someone@example.org"}},
      {"actiontype=\"url\" url=\"file:///etc/passwd\"", {}},
      {"actiontype=\"url\" url=\"javascript:alert(1)\"", {}},
      {"actiontype=\"url\" url=\"\"", {}},
      {"actiontype=\"close\"", {"event b 1 0"}},
  };
  for (const Case& c : cases) {
    Load("enabled=\"yes\" " + c.Attributes);
    window_->MouseEvent(mkDown, 30, 20, 0);
    TakeLog();
    window_->MouseEvent(mkUp, 30, 20, 0);
    Lines expected = {"sound sound_buttonclick"};
    // The release's click sound always comes first, then the case's own lines.
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(TakeLog(), expected) << c.Attributes;
  }
}

TEST_F(ButtonTest, AButtonWithoutASoundOrAScreenIsQuiet) {
  LoadWindow(
      "<widget name=\"b\" type=\"ButtonControl\" visible=\"yes\" enabled=\"yes\" "
      "mousestop=\"yes\" width=\"50\" height=\"20\"/>");
  // With no game and no sound declared, a click logs only the event, and a show-game action then
  // logs nothing at all.
  screen_->Game = nullptr;
  EXPECT_TRUE(window_->MouseEvent(mkDown, 5, 5, 0));
  EXPECT_TRUE(window_->MouseEvent(mkUp, 5, 5, 0));
  EXPECT_EQ(TakeLog(), (Lines{"event b 1 0"}));
  Find<TButtonControl>("b")->SetActionType("showgamescreen");
  Find<TButtonControl>("b")->SetGameScreenName("game");
  window_->MouseEvent(mkDown, 5, 5, 0);
  EXPECT_TRUE(window_->MouseEvent(mkUp, 5, 5, 0));
  EXPECT_EQ(TakeLog(), Lines{});
}

}  // namespace
}  // namespace vc::ctest
