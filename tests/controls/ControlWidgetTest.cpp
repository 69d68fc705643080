/*
 * Tests TControlWidget controls loaded from XML into the fixture's 400 x 300 window. They cover
 * how the yes-flags are read, hit testing of bounds and children, how mouse kinds become the four
 * mouse operations, and how a press or Tab moves the focus. TLogControl, registered as
 * "log_control" in SetUp, writes each mouse operation and each focus call to the shared log. Tests
 * then compare TakeLog() against the expected lines in order. Each TakeLog call empties the log,
 * so a check sees only what happened since the previous call.
 */
#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Logs the four mouse operations and the focus calls.
class TLogControl : public TControlWidget {
 public:
  using TControlWidget::SetPressed;
  bool MouseMove(int32_t x, int32_t y, uint32_t shift) override {
    Note(Name + " move " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(shift));
    return true;
  }
  bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) override {
    // The base MouseDown runs first so the log can show whether it handled the press. The value
    // returned is Answer instead, which lets a test make the control report a press as unhandled.
    const bool base = TControlWidget::MouseDown(x, y, shift, button);
    Note(Name + " down " + std::to_string(x) + "," + std::to_string(y) + " b" +
         std::to_string(button) + (base ? " base-handled" : ""));
    return Answer;
  }
  bool MouseUp(int32_t x, int32_t y, uint32_t, int32_t button) override {
    Note(Name + " up " + std::to_string(x) + "," + std::to_string(y) + " b" +
         std::to_string(button));
    return true;
  }
  bool MouseDoubleClick(int32_t x, int32_t y, uint32_t, int32_t button) override {
    Note(Name + " double " + std::to_string(x) + "," + std::to_string(y) + " b" +
         std::to_string(button));
    return true;
  }
  void SetFocus() override {
    TControlWidget::SetFocus();
    Note("setfocus " + Name);
  }
  void KillFocus() override {
    TControlWidget::KillFocus();
    Note("killfocus " + Name);
  }
  // What MouseDown returns. Tests set it to false to watch the window treat a press as unhandled.
  bool Answer = true;
};

class ControlWidgetTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // This runs after the fixture's registrations, so the XML type "log_control" resolves to
    // TLogControl in every test of this suite.
    RegisterClass<TLogControl>("log_control");
  }
};

TEST_F(ControlWidgetTest, FlagsAreOnOnlyForExactlyYes) {
  struct Case {
    std::string Value;
    bool On;
  };
  // An empty Value leaves the three attributes out altogether. The other cases show that only
  // lowercase "yes" turns a flag on, while "Yes", "YES" and "true" leave it off.
  for (const Case& c : std::vector<Case>{
           {"", false}, {"Yes", false}, {"YES", false}, {"true", false}, {"yes", true}}) {
    const std::string v = c.Value.empty() ? "" : "=\"" + c.Value + "\"";
    // For "yes" this builds ` enabled="yes" tabstop="yes" mousestop="yes"`, so all three flags are
    // read from the same text.
    const std::string attrs =
        c.Value.empty() ? "" : " enabled" + v + " tabstop" + v + " mousestop" + v;
    LoadWindow("<widget name=\"c\" type=\"Control\" width=\"12\" height=\"7\"" + attrs + "/>");
    Ref<TControlWidget> control = Find<TControlWidget>("c");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetEnabled(), c.On) << c.Value;
    EXPECT_EQ(control->GetTabStop(), c.On) << c.Value;
    EXPECT_EQ(control->GetMouseStop(), c.On) << c.Value;
    EXPECT_EQ(control->GetWidth(), 12);
    // Saving the loaded control must write its type back as "Control" in every case.
    Ref<IHierStorageRoot> saved = CreateStorage("widget");
    saved->SaveObject(control.get());
    EXPECT_NE(saved->SaveToString().find("type=\"Control\""), std::string::npos);
  }
  // A width that is not a number loads as 0 instead of failing the load.
  LoadWindow("<widget name=\"c\" type=\"Control\" width=\"wide\" height=\"7\"/>");
  EXPECT_EQ(Find<TControlWidget>("c")->GetWidth(), 0);
}

TEST_F(ControlWidgetTest, BothEdgesAreInsideAndOnlyVisibleControlsContainPoints) {
  LoadWindow(
      "<widget name=\"c\" type=\"Control\" visible=\"yes\" mousestop=\"yes\" width=\"30\" "
      "height=\"10\" anchor_top=\"20\"/>");
  Ref<TControlWidget> c = Find<TControlWidget>("c");
  c->SetLeft(10.5);  // rounds to 11
  // With left 11 and width 30 the right edge is 41; with top 20 and height 10 the bottom is 30.
  EXPECT_EQ(c->GetBoundsRect(), (TRect{11, 20, 41, 30}));
  struct Case {
    int X, Y;
    bool Inside;
  };
  // Both far edges (41, 30) count as inside, and one pixel beyond them (42 or 31) does not. Left
  // of the near edge (10) is outside too.
  for (const Case& p : std::vector<Case>{
           {11, 20, true}, {41, 30, true}, {10, 25, false}, {42, 25, false}, {20, 31, false}})
    EXPECT_EQ(c->ContainsPoint(p.X, p.Y), p.Inside) << p.X << "," << p.Y;
  // Once the control is hidden, neither ContainsPoint nor WidgetAtPoint finds it, even at a point
  // inside its bounds.
  c->SetVisible(false);
  EXPECT_FALSE(c->ContainsPoint(20, 25));
  EXPECT_FALSE(c->WidgetAtPoint(20, 25));
}

TEST_F(ControlWidgetTest, ChildrenAreHitEvenWhenTheControlStopsNoMouse) {
  LoadWindow(
      "<widget name=\"outer\" type=\"Control\" visible=\"yes\" anchor_left=\"100\" "
      "anchor_top=\"50\" width=\"80\" height=\"40\"><widgets>"
      "<widget name=\"inner\" type=\"Control\" visible=\"yes\" mousestop=\"yes\" "
      "anchor_left=\"5\" anchor_top=\"5\" width=\"10\" height=\"10\"/>"
      "</widgets></widget>");
  // Inner spans 105..115 by 55..65 (outer's 100, 50 plus 5, 5), so (110, 60) hits it although
  // outer has no mousestop.
  Ref<IWidget> hit = Find<TControlWidget>("outer")->WidgetAtPoint(110, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetName(), "inner");
  // (170, 80) lies inside outer (100..180 by 50..90) but outside inner, and outer does not stop
  // the mouse.
  EXPECT_FALSE(Find<TControlWidget>("outer")->WidgetAtPoint(170, 80))
      << "the control itself is no mouse stop";
  Find<TControlWidget>("outer")->SetMouseStop(true);
  EXPECT_EQ(Find<TControlWidget>("outer")->WidgetAtPoint(170, 80)->GetName(), "outer");
}

TEST_F(ControlWidgetTest, MouseKindsBecomeTheFourOperationsWithClientPoints) {
  LoadWindow(
      "<widget name=\"g\" type=\"group_widget\" visible=\"yes\" mousestop=\"yes\" "
      "anchor_left=\"100\" anchor_top=\"50\"><widgets>"
      "<widget name=\"c\" type=\"log_control\" visible=\"yes\" mousestop=\"yes\" "
      "width=\"50\" height=\"50\"/></widgets></widget>");
  // The group sits at (100, 50), so it is the origin that screen points are turned into client
  // points against.
  Ref<IWidget> c = Find<TVisualGroupWidget>("g")->GetChildren()->FindWidget(Variant("c"));
  struct Case {
    int Kind;
    std::string Logged;
  };
  // Screen point (107, 58) minus the group origin gives client 7,8. A move logs the shift value 5.
  // Kinds 11-13 use button 0, 14-16 button 2 and 17-19 button 1. Kinds 9 and 20 are refused with
  // nothing logged. No down line says base-handled, so the base MouseDown left these presses
  // unhandled.
  const std::vector<Case> cases = {
      {10, "c move 7,8 5"},
      {11, "c down 7,8 b0"},
      {12, "c up 7,8 b0"},
      {13, "c double 7,8 b0"},
      {14, "c down 7,8 b2"},
      {15, "c up 7,8 b2"},
      {16, "c double 7,8 b2"},
      {17, "c down 7,8 b1"},
      {18, "c up 7,8 b1"},
      {19, "c double 7,8 b1"},
      {9, ""},
      {20, ""},
  };
  for (const Case& k : cases) {
    const bool handled = c->HandleMouse(k.Kind, 107, 58, 5);
    const Lines logged = TakeLog();
    EXPECT_EQ(handled, !k.Logged.empty()) << k.Kind;
    EXPECT_EQ(logged, k.Logged.empty() ? Lines{} : Lines{k.Logged}) << k.Kind;
  }
}

TEST_F(ControlWidgetTest, APressFocusesOnlyTabStopControlsAndStaysUnhandled) {
  LoadWindow(
      "<widget name=\"plain\" type=\"log_control\" visible=\"yes\" mousestop=\"yes\" "
      "width=\"10\" height=\"10\"/>"
      "<widget name=\"stop\" type=\"log_control\" visible=\"yes\" mousestop=\"yes\" "
      "tabstop=\"yes\" anchor_left=\"20\" width=\"10\" height=\"10\"/>");
  Find<TLogControl>("plain")->Answer = false;
  Find<TLogControl>("stop")->Answer = false;
  // "plain" has no tabstop, so the press reaches it but sets no focus. The press stays unhandled
  // because Answer is false.
  EXPECT_FALSE(window_->MouseEvent(mkDown, 5, 5, 0));
  EXPECT_FALSE(window_->GetFocusedWidget());
  EXPECT_EQ(TakeLog(), (Lines{"plain down 5,5 b0"}));
  // For a tab-stop control the focus is set before MouseDown runs: "setfocus stop" precedes "stop
  // down". The press is still unhandled.
  EXPECT_FALSE(window_->MouseEvent(mkDown, 25, 5, 0));
  EXPECT_EQ(window_->GetFocusedWidget().get(),
            static_cast<IWidget*>(Find<TLogControl>("stop").get()));
  EXPECT_EQ(TakeLog(), (Lines{"setfocus stop", "stop down 25,5 b0"}));
  // A held secondary button arrives as button 1. Since "stop" already has the focus, no second
  // setfocus is logged.
  EXPECT_FALSE(window_->MouseEvent(mkSecondaryHeld, 25, 5, 0));
  EXPECT_EQ(TakeLog(), (Lines{"stop down 25,5 b1"})) << "focused already: no second focus";
}

TEST_F(ControlWidgetTest, TabMovesForwardThroughTabStopChildrenThenLeaves) {
  LoadWindow(
      "<widget name=\"box\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"><widgets>"
      "<widget name=\"one\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\" z=\"1\"/>"
      "<widget name=\"two\" type=\"log_control\" visible=\"yes\" z=\"2\"/>"
      "<widget name=\"three\" type=\"log_control\" tabstop=\"yes\" z=\"3\"/>"
      "<widget name=\"four\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\" z=\"4\"/>"
      "</widgets></widget>"
      "<widget name=\"next\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"/>");
  window_->SetFocusedWidget(Find<TLogControl>("box").get());
  // Drops the "setfocus box" line so only Tab's effects are compared.
  TakeLog();
  // A Tab key-down gives the focus to the first tab-stop child "one" but reports the key
  // unhandled.
  EXPECT_FALSE(window_->KeyEvent(kkDown, 9, 0));
  EXPECT_EQ(TakeLog(), (Lines{"setfocus one"}));
  // A Tab press moves past "two" (no tabstop) and "three" (not visible) to "four".
  EXPECT_TRUE(window_->KeyEvent(kkPressed, 9, 0));
  EXPECT_EQ(TakeLog(), (Lines{"killfocus one", "setfocus four"}));
  // Past the last tab-stop child the box itself loses the focus and keeps no focused child, and
  // the window focuses "next".
  EXPECT_TRUE(window_->KeyEvent(kkPressed, 9, 0));
  EXPECT_EQ(TakeLog(), (Lines{"killfocus four", "killfocus box", "setfocus next"}))
      << "after the last tab-stop child the window moves on";
  EXPECT_FALSE(Find<TLogControl>("box")->GetFocusedChild());
}

TEST_F(ControlWidgetTest, TabInAControlWithoutTabStopChildrenIsLeftToTheWindow) {
  LoadWindow(
      "<widget name=\"box\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"><widgets>"
      "<widget name=\"plain\" type=\"log_control\" visible=\"yes\"/></widgets></widget>"
      "<widget name=\"next\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"/>");
  Ref<TLogControl> box = Find<TLogControl>("box");
  window_->SetFocusedWidget(box.get());
  TakeLog();
  // With no tab-stop child the box refuses Tab, so the window's own KeyEvent moves the focus on.
  EXPECT_FALSE(box->HandleKey(kkPressed, 9, 0));
  EXPECT_TRUE(window_->KeyEvent(kkPressed, 9, 0));
  EXPECT_EQ(TakeLog(), (Lines{"killfocus box", "setfocus next"}));
}

TEST_F(ControlWidgetTest, KillFocusAndReleaseLinksDropTheFocusedChild) {
  LoadWindow(
      "<widget name=\"box\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"><widgets>"
      "<widget name=\"one\" type=\"log_control\" visible=\"yes\" tabstop=\"yes\"/>"
      "</widgets></widget>");
  Ref<TLogControl> box = Find<TLogControl>("box");
  box->SetFocus();
  // A key-down while focused gives the box a focused child, which the assertion below needs before
  // KillFocus is tested.
  box->HandleKey(kkDown, 'a', 0);
  ASSERT_TRUE(box->GetFocusedChild());
  box->KillFocus();
  EXPECT_FALSE(box->GetFocusedChild());
  EXPECT_FALSE(box->GetFocused());
  box->SetFocus();
  box->HandleKey(kkDown, 'a', 0);
  // ReleaseLinks drops the focused child just as KillFocus does.
  box->ReleaseLinks();
  EXPECT_FALSE(box->GetFocusedChild());
  // SetPressed is made public by the using-declaration in TLogControl. ReleaseMouse must clear the
  // pressed state.
  box->SetPressed(true);
  box->ReleaseMouse();
  EXPECT_FALSE(box->GetPressed());
}

}  // namespace
}  // namespace vc::ctest
