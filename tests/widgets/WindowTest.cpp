/*
 * Checks how TWindow routes mouse and key input, keeps mouse capture and focus, loads its
 * rectangle and sound lists, and draws its widgets. Each test loads a window from XML through the
 * fixture, drives it with MouseEvent, KeyEvent, focus calls or Draw, and compares the probes' log,
 * taken with TakeLog, or the drawn pixels with what is expected. Probe log lines come in call
 * order, so the tests also pin the order of calls. Every test ends with ReleaseLinks on its
 * windows.
 */
#include <gtest/gtest.h>

#include "tests/widgets/WidgetFixtures.h"

namespace vc::test {
namespace {

using WindowTest = WidgetTest;

// Looks the name up in the window's widget collection and casts; the Ref is null when the widget
// found is not a probe.
Ref<TProbeWidget> Find(TWindow* window, const std::string& name) {
  return Ref<TProbeWidget>(
      dynamic_cast<TProbeWidget*>(window->GetWidgets()->FindWidget(Variant(name)).get()));
}

// The window spans x 100..300 and y 50..150 on screen. 'low' covers 100..150 by 50..100, top1 and
// top2 both cover 110..130 by 60..80 at z 5, 'glass' covers everything at z 9 but is no mouse
// stop, and 'hidden' is a mouse stop that is not visible.
const char* kMouseWindow =
    "<window left='100' top='50' width='200' height='100'><widgets>"
    "<widget name='low' type='probe_widget' visible='yes' mousestop='yes' width='50' height='50'/>"
    "<widget name='top1' type='probe_widget' visible='yes' mousestop='yes' z='5'"
    " anchor_left='10' anchor_top='10' width='20' height='20'/>"
    "<widget name='top2' type='probe_widget' visible='yes' mousestop='yes' z='5'"
    " anchor_left='10' anchor_top='10' width='20' height='20'/>"
    "<widget name='glass' type='probe_widget' visible='yes' z='9' width='200' height='100'/>"
    "<widget name='hidden' type='probe_widget' mousestop='yes' z='9' width='200' height='100'/>"
    "<widget name='plain' type='group_widget' visible='yes' z='10' anchor_left='150'>"
    "<widgets><widget name='walled' type='probe_widget' visible='yes' mousestop='yes'"
    " width='40' height='40'/></widgets></widget>"
    "</widgets></window>";

TEST_F(WindowTest, MouseGoesToTheTopmostStoppingWidgetUnderThePoint) {
  Ref<TWindow> window = LoadWindow(kMouseWindow);
  struct Case {
    int x, y;
    bool handled;
    const char* log;
  };
  // Coordinates are screen coordinates and reach the probe unchanged; mkDown appears in the log as
  // 11. At 115,65 the glass, hidden and low widgets also lie under the point, yet only top2 is
  // called.
  const Case cases[] = {
      {115, 65, true, "mouse top2 11 115,65"},  // equal z: the later one is on top
      {105, 55, true, "mouse low 11 105,55"},
      {150, 100, true, "mouse low 11 150,100"},  // the widget's right and bottom edges
      {300, 150, false, nullptr},                // the window's edge, but no widget there
      {301, 150, false, nullptr},                // outside the window
      {260, 60, false, nullptr},                 // inside a plain group only
  };
  // Each case checks both the answer and that exactly one probe, or none, was called.
  for (const Case& c : cases) {
    EXPECT_EQ(window->MouseEvent(mkDown, c.x, c.y, 0), c.handled) << c.x << "," << c.y;
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(log, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{})
        << c.x << "," << c.y;
  }
  window->ReleaseLinks();
}

TEST_F(WindowTest, CaptureTakesEveryEventUntilReleasedHiddenOrGone) {
  Ref<TWindow> window = LoadWindow(kMouseWindow);
  Ref<TProbeWidget> low = Find(window.get(), "low"), top1 = Find(window.get(), "top1");
  window->SetMouseCapture(low.get());
  // While low holds the capture, a move outside the window still reaches low with its raw
  // coordinates and counts as handled; mkMove is logged as 10.
  EXPECT_TRUE(window->MouseEvent(mkMove, 5, 5, 0));  // outside the window
  // Moving the capture to another widget calls ReleaseMouse on the old holder.
  window->SetMouseCapture(top1.get());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mouse low 10 5,5", "releasemouse low"}));
  // Hiding releases the capture holder and leaves no capture.
  window->Hide();
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"releasemouse top1"});
  EXPECT_FALSE(window->GetMouseCapture());

  // A capture or focus whose widget died and left the tree is dropped, not called.
  window->SetMouseCapture(top1.get());
  window->SetFocusedWidget(top1.get());
  top1->SetDead(true);
  // The update is where the dead widget is noticed; TakeLog then throws away the update lines.
  window->Update(1);
  TakeLog();
  EXPECT_FALSE(window->GetMouseCapture());
  EXPECT_FALSE(window->GetFocusedWidget());
  // (0,0) lies outside the window, so with no capture nothing is called and the answer is false.
  EXPECT_FALSE(window->MouseEvent(mkDown, 0, 0, 0));
  EXPECT_TRUE(TakeLog().empty());
  // The same for a widget taken out of the collection by hand and released.
  window->SetMouseCapture(low.get());
  window->GetWidgets()->Delete(Variant("low"));
  // The capture was set while low was still in the tree; after its removal and release a click
  // outside the window reaches nobody.
  low->ReleaseLinks();
  EXPECT_FALSE(window->MouseEvent(mkDown, 0, 0, 0));
  EXPECT_TRUE(TakeLog().empty());
  window->ReleaseLinks();
}

// a and c are visible tab stops, b is a tab stop but hidden and d is visible but no tab stop, so
// Tab cycles between a and c only.
const char* kTabWindow =
    "<window width='100' height='100'><widgets>"
    "<widget name='a' type='probe_widget' visible='yes' tabstop='yes'/>"
    "<widget name='b' type='probe_widget' tabstop='yes'/>"  // hidden: skipped
    "<widget name='c' type='probe_widget' visible='yes' tabstop='yes'/>"
    "<widget name='d' type='probe_widget' visible='yes'/>"
    "</widgets></window>";

std::string Focus(TWindow* w) {
  Ref<IWidget> f = w->GetFocusedWidget();
  return f ? f->GetName() : "-";
}

TEST_F(WindowTest, TabMovesAlongVisibleTabStopsAndWraps) {
  Ref<TWindow> window = LoadWindow(kTabWindow);
  // The first key focuses the first visible tab stop, which gets it; Tab then moves on.
  EXPECT_TRUE(window->KeyEvent(kkPressed, 9, 0));
  // The new focus gets setfocus before it sees the key, and because it answers false the window
  // kills its focus and moves on to c.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"setfocus a", "key a 9", "killfocus a", "setfocus c"}));
  struct Step {
    int kind;
    uint32_t key;
    const char* focus;
  };
  // From c, Tab wraps to a and back; kkDown and kkUp of Tab, and a pressed key 65, leave the focus
  // where it is.
  const Step steps[] = {{kkPressed, 9, "a"}, {kkPressed, 9, "c"},  {kkDown, 9, "c"},
                        {kkUp, 9, "c"},      {kkPressed, 65, "c"}, {kkPressed, 9, "a"}};
  for (const Step& s : steps) {
    window->KeyEvent(s.kind, s.key, 0);
    EXPECT_EQ(Focus(window.get()), s.focus) << s.kind << " " << s.key;
  }
  // A widget that handles Tab itself keeps the focus.
  Find(window.get(), "a")->KeyAnswer = true;
  // With KeyAnswer true, a reports Tab as handled, so the window keeps the focus on it.
  EXPECT_TRUE(window->KeyEvent(kkPressed, 9, 0));
  EXPECT_EQ(Focus(window.get()), "a");
  window->ReleaseLinks();
}

TEST_F(WindowTest, OneTabStopKeepsTheFocusAndNoneAnswersFalse) {
  Ref<TWindow> single = LoadWindow(
      "<window><widgets><widget name='only' type='probe_widget' visible='yes' tabstop='yes'/>"
      "<widget name='other' type='probe_widget' visible='yes'/></widgets></window>");
  // FocusFirstTabStop sets the focus beforehand, and its log lines are discarded.
  single->FocusFirstTabStop();
  TakeLog();
  EXPECT_TRUE(single->KeyEvent(kkPressed, 9, 0));
  // With one tab stop, Tab wraps to the same widget, which still gets killfocus and then setfocus.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"key only 9", "killfocus only", "setfocus only"}));

  Ref<TWindow> none = LoadWindow(
      "<window><widgets><widget name='x' type='probe_widget'"
      " visible='yes'/></widgets></window>");
  // With no tab stop nothing holds the focus, so neither key reaches x and both answers are false.
  EXPECT_FALSE(none->KeyEvent(kkPressed, 9, 0));
  EXPECT_FALSE(none->KeyEvent(kkDown, 65, 0));
  EXPECT_TRUE(TakeLog().empty());
  single->ReleaseLinks();
  none->ReleaseLinks();
}

TEST_F(WindowTest, TabFindsTheFocusedWidgetByIdentity) {
  // A nested widget shares its name with the first top-level tab stop: Tab from it starts
  // from the beginning, not from the namesake's place.
  Ref<TWindow> window = LoadWindow(
      "<window><widgets>"
      "<widget name='a' type='probe_widget' visible='yes' tabstop='yes'/>"
      "<widget name='b' type='probe_widget' visible='yes' tabstop='yes'/>"
      "<widget name='g' type='group_widget' visible='yes'><widgets>"
      "<widget name='a' type='probe_widget' visible='yes'/></widgets></widget>"
      "</widgets></window>");
  Ref<IWidget> group = window->GetWidgets()->FindWidget(Variant("g"));
  Ref<IWidget> nested = group->GetChildren()->FindWidget(Variant("a"));
  window->SetFocusedWidget(nested.get());
  EXPECT_TRUE(window->KeyEvent(kkPressed, 9, 0));
  // Ref comparison checks identity: the focus must be the top-level 'a', not the nested namesake.
  EXPECT_TRUE(window->GetFocusedWidget() == window->GetWidgets()->FindWidget(Variant("a")));
  window->ReleaseLinks();
}

TEST_F(WindowTest, FocusCallsFollowTheirContracts) {
  Ref<TWindow> window = LoadWindow(kTabWindow);
  Ref<TProbeWidget> a = Find(window.get(), "a"), c = Find(window.get(), "c");
  window->SetFocusedWidget(a.get());
  window->SetFocusedWidget(a.get());
  window->DropFocusedWidget();
  window->SetFocusedWidget(c.get());
  window->ClearFocus();
  // Setting the widget that already has the focus still logs killfocus then setfocus;
  // DropFocusedWidget logs releasemouse instead of killfocus, so setting c afterwards kills no
  // earlier focus; ClearFocus sends killfocus.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"setfocus a", "killfocus a", "setfocus a",
                                                 "releasemouse a", "setfocus c", "killfocus c"}));
  window->ReleaseLinks();
}

TEST_F(WindowTest, BadSizeKeepsTheNumbersReadBeforeIt) {
  // width='wide' cannot be read: left and top, read earlier, stay 3 and 4, and neither the width
  // nor the later height 9 is applied, so the rect is the empty {3, 4, 3, 4}.
  Ref<TWindow> window = LoadWindow(
      "<window left='3' top='4' width='wide' height='9'><sounds><sound name='s'/>"
      "</sounds><musics/></window>");
  EXPECT_EQ(window->GetRect(), (TRect{3, 4, 3, 4}));
  EXPECT_TRUE(window->GetSounds());
  EXPECT_FALSE(window->GetMusics());  // an empty list makes no collection
  window->ReleaseLinks();
}

TEST_F(WindowTest, WindowFromXmlRendersAtChosenPixels) {
  Ref<TWindow> window = LoadWindow(
      "<window left='4' top='2' width='32' height='24'><widgets>"
      "<widget name='back' type='rect_widget' visible='yes' width='32' height='24'"
      " color='$FF102030'/>"
      "<widget name='over' type='rect_widget' visible='yes' z='2' anchor_left='3'"
      " width='4' height='4' color='$FFFF0000'/>"
      "<widget name='under' type='rect_widget' visible='yes' z='1' anchor_left='4'"
      " width='4' height='4' color='$FF00FF00'/>"
      "<widget name='off' type='rect_widget' width='32' height='24' z='9' color='$FFFFFFFF'/>"
      "<widget name='g' type='group_widget' visible='yes' z='3' anchor_left='20'"
      " anchor_top='10'><widgets><widget name='blue' type='rect_widget' visible='yes'"
      " anchor_left='1' anchor_top='1' width='2' height='2' color='$FF0000FF'"
      " transparentlevel='128'/></widgets></widget>"
      "</widgets></window>");
  // The 40 by 30 surface is larger than the window, which covers x 4..35 and y 2..25; the test
  // expects pixels outside it to stay zero.
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(40, 30);
  window->Draw(s.get());
  struct Case {
    int x, y;
    TRGBQuad colour;
  };
  // 'over' (z 2) covers x 7..10 and 'under' (z 1) x 8..11, both at y 2..5, so red wins where they
  // overlap and green shows only at column 11. 'off' is not visible, so its white never appears.
  // The blue square sits at the group offset (20,10) plus (1,1) inside the window: x 25..26, y
  // 13..14.
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}},         // left of and above the window
      {4, 2, {255, 16, 32, 48}},    // the background's corner
      {35, 25, {255, 16, 32, 48}},  // its last pixel
      {36, 26, {0, 0, 0, 0}},       // one past it
      {7, 2, {255, 255, 0, 0}},     // red on top of green
      {10, 5, {255, 255, 0, 0}},    // red's last pixel
      {11, 5, {255, 0, 255, 0}},    // green shows beside it
      {25, 13, {255, 8, 16, 151}},  // half blue over the background
      {27, 15, {255, 16, 32, 48}},  // past the blue square
  };
  for (const Case& c : cases) {
    const TRGBQuad p = s->GetPixel(c.x, c.y);
    EXPECT_EQ(p.R, c.colour.R) << c.x << "," << c.y;
    EXPECT_EQ(p.G, c.colour.G) << c.x << "," << c.y;
    // Blue is checked to within 1 because it comes from blending at level 128: 48 of the
    // background and 255 of the blue, each weighted by about a half, give about 151, while red and
    // green halve 16 and 32 to 8 and 16.
    EXPECT_NEAR(p.B, c.colour.B, 1) << c.x << "," << c.y;
  }
  // 4 + 2.5 lands on 7 (halves go up), 4 - 2.5 on 2.
  window->GetWidgets()->FindWidget(Variant("over"))->SetLeft(2.5);
  window->GetWidgets()->FindWidget(Variant("under"))->SetLeft(-2.5);
  window->Draw(s.get());
  // After the move 'over' spans x 7..10 and 'under' x 2..5; (7,20) is below both squares, (6,2)
  // falls between them, and (2,2) shows that 'under' is drawn past the window's left edge at 4,
  // while (1,2) stays empty.
  EXPECT_EQ(s->GetPixel(7, 20).R, 16);
  EXPECT_EQ(s->GetPixel(7, 2).R, 255);
  EXPECT_EQ(s->GetPixel(5, 2).G, 255);
  EXPECT_EQ(s->GetPixel(6, 2).R, 16);
  EXPECT_EQ(s->GetPixel(1, 2).G, 0);
  EXPECT_EQ(s->GetPixel(2, 2).G, 255);
  window->ReleaseLinks();
}

}  // namespace
}  // namespace vc::test
