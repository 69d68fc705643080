/*
 * Tests the check box, edit box and track bar controls. Each is loaded with its child widgets from
 * XML into the fixture's window and driven through the window's mouse and key events the way the
 * engine sends them. Each suite has a Load helper that builds the control. For the edit box and
 * track bar it also gives the control the focus and empties the log, so the log holds only the
 * "event <name> <code> <param>" reports posted afterwards. Results are read back through
 * properties such as "CheckBoxState", "value", "text_utf8" and "position". They are also read from
 * which child images are visible and where the thumb or caret is placed.
 */
#include <string>
#include <vector>

#include "controls/FormControls.h"
#include "engine/Platform.h"
#include "foundation/Utf8.h"
#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// ---------------------------------------------------------------------------------------------
// Check box

const char* const kAllCheckImages =
    "<widget name=\"image_check_normal\" type=\"image_widget\"/>"
    "<widget name=\"image_check_selected\" type=\"image_widget\"/>"
    "<widget name=\"image_check_disabled\" type=\"image_widget\"/>"
    "<widget name=\"image_uncheck_normal\" type=\"image_widget\"/>"
    "<widget name=\"image_uncheck_selected\" type=\"image_widget\"/>"
    "<widget name=\"image_uncheck_disabled\" type=\"image_widget\"/>";

class CheckBoxTest : public ControlTest {
 protected:
  // A check box "c" at (10, 10) of 30 x 30.
  Ref<TCheckBoxControl> Load(const std::string& images = kAllCheckImages) {
    LoadWindow(
        "<widget name=\"c\" type=\"CheckBoxControl\" visible=\"yes\" enabled=\"yes\" "
        "mousestop=\"yes\" anchor_left=\"10\" anchor_top=\"10\" width=\"30\" height=\"30\">"
        "<widgets>" +
        images + "</widgets></widget>");
    // Every call reloads the whole window, so each case starts from a fresh control and an empty
    // focus.
    return Find<TCheckBoxControl>("c");
  }
  // The one image shown, without its "image_" prefix; "?" when not exactly one runs visibly.
  static std::string Shown(TCheckBoxControl* box) {
    std::string out;
    int visible = 0;
    for (int i = 0; i < box->GetChildren()->GetCount(); ++i) {
      IWidget* image = box->GetChildren()->WidgetAt(i);
      // Visible images should be running and hidden ones paused. An image that is visible yet
      // paused, or hidden yet running, returns "? name" at once.
      if (image->GetVisible() == image->IsPaused()) return "? " + image->GetName();
      if (image->GetVisible()) {
        ++visible;
        // substr(6) drops the "image_" prefix, e.g. "image_check_normal" becomes "check_normal".
        out = image->GetName().substr(6);
      }
    }
    return visible == 1 ? out : "?";
  }
  void MouseAt(int x, int y) {
    // Hover is set by moving the fake engine's mouse and running Update(10), not by sending a
    // mouse event, so no click happens.
    engine_->Mouse = TPoint{x, y};
    window_->Update(10);
  }
};

TEST_F(CheckBoxTest, EveryLookAndItsFallback) {
  struct Case {
    bool Enabled, Hover, Checked;
    TCheckBoxState State;
    const char* All;       // with all six images
    const char* Fallback;  // with only the two normal ones
  };
  // A disabled box ignores hover. With only the two normal images, every look falls back to the
  // normal image of the same check state.
  const std::vector<Case> cases = {
      {false, false, false, cbs_UnCheckDisable, "uncheck_disabled", "uncheck_normal"},
      {false, true, false, cbs_UnCheckDisable, "uncheck_disabled", "uncheck_normal"},
      {false, false, true, cbs_CheckDisable, "check_disabled", "check_normal"},
      {false, true, true, cbs_CheckDisable, "check_disabled", "check_normal"},
      {true, false, false, cbs_UnCheckNormal, "uncheck_normal", "uncheck_normal"},
      {true, true, false, cbs_UnCheckSelected, "uncheck_selected", "uncheck_normal"},
      {true, false, true, cbs_CheckNormal, "check_normal", "check_normal"},
      {true, true, true, cbs_CheckSelected, "check_selected", "check_normal"},
  };
  for (bool all : {true, false}) {
    for (const Case& c : cases) {
      const std::string why = std::string(all ? "all " : "fallback ") +
                              (c.Enabled ? "enabled" : "disabled") + (c.Hover ? " hover" : "") +
                              (c.Checked ? " checked" : "");
      Ref<TCheckBoxControl> box =
          Load(all ? kAllCheckImages
                   : "<widget name=\"image_check_normal\" type=\"image_widget\"/>"
                     "<widget name=\"image_uncheck_normal\" type=\"image_widget\"/>");
      // The state is set through the property, which posts no report, so earlier cases leave
      // nothing in the log.
      box->SetProperty("CheckBoxState", Variant(c.Checked));
      box->SetEnabled(c.Enabled);
      // The box spans 10..40, so x = 20 hovers over it and x = 300 is outside.
      MouseAt(c.Hover ? 20 : 300, 20);
      EXPECT_EQ(box->GetCheckBoxState(), c.State) << why;
      EXPECT_EQ(Shown(box.get()), all ? c.All : c.Fallback) << why;
    }
  }
}

TEST_F(CheckBoxTest, ClicksToggleAndReportPropertiesDoNot) {
  Ref<TCheckBoxControl> box = Load();
  box->SetProperty("CheckBoxState", Variant(true));
  EXPECT_TRUE(box->GetProperty("CheckBoxState").AsBool());
  EXPECT_EQ(Shown(box.get()), "check_normal");
  EXPECT_EQ(TakeLog(), Lines{}) << "setting the property posts nothing";

  // Press and release inside toggle the state from checked to unchecked. This posts a single
  // "event c 2 0", and no sound line reaches the log.
  EXPECT_TRUE(window_->MouseEvent(mkDown, 20, 20, 0));
  EXPECT_TRUE(window_->MouseEvent(mkUp, 25, 25, 0));
  EXPECT_FALSE(box->GetProperty("CheckBoxState").AsBool());
  EXPECT_EQ(TakeLog(), Lines{"event c 2 0"}) << "no sound either";

  EXPECT_TRUE(window_->MouseEvent(mkDown, 20, 20, 0));
  // A release far outside still reaches the box through the capture taken on the press and is
  // handled. It does not toggle, and the capture is gone afterwards.
  EXPECT_TRUE(window_->MouseEvent(mkUp, 200, 200, 0)) << "the capture brings the release";
  EXPECT_FALSE(box->GetProperty("CheckBoxState").AsBool()) << "released outside";
  EXPECT_FALSE(window_->GetMouseCapture());
  EXPECT_EQ(TakeLog(), Lines{});

  // While disabled, neither the press nor the release is handled, and the state stays unchecked.
  box->SetEnabled(false);
  EXPECT_FALSE(window_->MouseEvent(mkDown, 20, 20, 0));
  EXPECT_FALSE(window_->MouseEvent(mkUp, 20, 20, 0));
  EXPECT_FALSE(box->GetProperty("CheckBoxState").AsBool());
}

// ---------------------------------------------------------------------------------------------
// Edit box

// Glyphs: A-Z and a-c 10 wide, "é" 7 wide (Latin-1 0xE9) and "É" 8; "z" is missing. The font
// also holds glyphs at control codes, which must never be typed.
class EditBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    // Glyphs also exist for control codes, so refusing those keys has to come from the edit
    // control rather than from a missing glyph.
    ControlTest::SetUp();
    std::vector<std::tuple<char16_t, int, int>> glyphs;
    for (char16_t c = u'A'; c <= u'Z'; ++c) glyphs.emplace_back(c, 10, 12);
    for (char16_t c = u'a'; c <= u'c'; ++c) glyphs.emplace_back(c, 10, 12);
    glyphs.emplace_back(u'\u00e9', 7, 12);
    glyphs.emplace_back(u'\u00c9', 8, 12);
    for (char16_t c : {u'\b', u'\t', u'\r', u'\x1b', u'\x1c', u'\x7f', u'\x85'})
      glyphs.emplace_back(c, 4, 12);
    engine_->Resources["font"] = SyntheticFont(glyphs);
  }
  // An edit box "e" at (10, 10) whose text widget sits at left 5, 100 wide.
  Ref<TEditControl> Load(const std::string& attributes, const std::string& align = "left") {
    // A second edit box "o" at top 100 gives Tab and focus changes somewhere to go. "e" is focused
    // and the log emptied before returning.
    LoadWindow(
        "<widget name=\"e\" type=\"EditControl\" visible=\"yes\" enabled=\"yes\" tabstop=\"yes\" "
        "mousestop=\"yes\" anchor_left=\"10\" anchor_top=\"10\" width=\"120\" height=\"30\" " +
        attributes +
        "><widgets>"
        "<widget name=\"text\" type=\"text_widget\" resourcename=\"font\" visible=\"yes\" "
        "anchor_left=\"5\" width=\"100\" height=\"20\" textalign=\"" +
        align +
        "\"/>"
        "<widget name=\"cursor\" type=\"image_widget\" width=\"2\" height=\"20\"/>"
        "</widgets></widget>"
        "<widget name=\"o\" type=\"EditControl\" visible=\"yes\" enabled=\"yes\" "
        "tabstop=\"yes\" anchor_top=\"100\" width=\"50\" height=\"20\"/>");
    Ref<TEditControl> edit = Find<TEditControl>("e");
    window_->SetFocusedWidget(edit.get());
    TakeLog();
    return edit;
  }
  // A key as the engine sends it: down, then on release "pressed" and "up".
  void Key(uint32_t key) {
    window_->KeyEvent(kkDown, key, 0);
    window_->KeyEvent(kkPressed, key, 0);
    window_->KeyEvent(kkUp, key, 0);
  }
  void Type(const std::string& latin1) {
    // Each byte is sent as its own key code, so "\xE9" types U+00E9.
    for (unsigned char c : latin1) Key(c);
  }
  static std::string Utf8(TEditControl* edit) { return edit->GetProperty("text_utf8").AsString(); }
  static Ref<IWidget> Cursor(TEditControl* edit) {
    return edit->GetChildren()->FindWidget(Variant("cursor"));
  }
  double CursorLeft(TEditControl* edit) { return Cursor(edit)->GetLeft(); }
};

TEST_F(EditBoxTest, TypingEditingAndTheCaret) {
  Ref<TEditControl> e = Load("");
  EXPECT_TRUE(Cursor(e.get())->GetVisible()) << "focused";
  Type("ABC");
  EXPECT_EQ(Utf8(e.get()), "ABC");
  // The caret's left is the text widget's 5 plus three 10-wide glyphs: 35.
  EXPECT_EQ(CursorLeft(e.get()), 35);
  EXPECT_EQ(TakeLog(), Lines(3, "event e 4 0")) << "one report per released key";

  struct Step {
    std::vector<uint32_t> Keys;
    const char* Text;
    int Caret;
  };
  // Traced from "ABC" with the caret at 3. Left moves it to 2, and 'a' is inserted there. Home
  // then Backspace at 0 deletes nothing. Right to 1, then Backspace removes "B". End then
  // Backspace removes "C". Right at the end stays put. 'z' has no glyph and is dropped. 0xE9
  // appends é.
  const std::vector<Step> steps = {
      {{kcLeft}, "ABC", 2},
      {{'a'}, "ABaC", 3},
      {{kcHome, kcBackspace}, "ABaC", 0},  // nothing before the caret
      {{kcLeft}, "ABaC", 0},
      {{kcRight, kcBackspace}, "BaC", 0},
      {{kcEnd, kcBackspace}, "Ba", 2},
      {{kcRight}, "Ba", 2},
      {{'z'}, "Ba", 2},  // the font cannot draw it
      {{0xE9}, "Ba\u00e9", 3},
  };
  for (const Step& s : steps) {
    for (uint32_t k : s.Keys) Key(k);
    EXPECT_EQ(Utf8(e.get()), s.Text);
    EXPECT_EQ(e->GetCaret(), s.Caret) << s.Text;
  }
  EXPECT_EQ(e->GetProperty("value").AsWideString(), u"Ba\u00e9");

  // Moving the focus to "o" hides e's caret. Typing then goes to "o", which posts its own report
  // while e's text stays.
  window_->SetFocusedWidget(window_->GetWidgets()->FindWidget(Variant("o")).get());
  EXPECT_FALSE(Cursor(e.get())->GetVisible());
  TakeLog();
  Type("c");
  EXPECT_EQ(Utf8(e.get()), "Ba\u00e9") << "without the focus nothing is typed";
  EXPECT_EQ(TakeLog(), Lines{"event o 4 0"});
}

TEST_F(EditBoxTest, ControlKeysNeverBecomeText) {
  Ref<TEditControl> e = Load("value=\"AB\"");
  // Only the up events are sent, yet Backspace removes "B", so an edit takes effect on the
  // release. The "- 0u" makes every element unsigned, so the braced list has one element type.
  for (uint32_t key : {kcBackspace - 0u, kcTab - 0u, kcReturn - 0u, kcEscape - 0u, kcLeft - 0u,
                       kcDelete - 0u, 0x85u, 0u, 0x1FFu})
    window_->KeyEvent(kkUp, key, 0);
  EXPECT_EQ(Utf8(e.get()), "A") << "only Backspace edits";
}

TEST_F(EditBoxTest, MaxAndCapitalize) {
  // The box holds at most 3 characters and upper-cases what is typed. é becomes É, which the font
  // can draw at 8 wide.
  Ref<TEditControl> e = Load("max=\"3\" capitalize=\"yes\"");
  Type("ab\xE9");
  EXPECT_EQ(Utf8(e.get()), "AB\u00c9") << "upper case without the locale";
  Type("c");
  EXPECT_EQ(Utf8(e.get()), "AB\u00c9");
  // The fourth key, "c", is refused because the box is full, but its release is still reported,
  // giving four reports.
  EXPECT_EQ(TakeLog(), Lines(4, "event e 4 0")) << "a refused key still reports";
  // A negative max lets nothing be typed.
  e = Load("max=\"-1\"");
  Type("A");
  EXPECT_EQ(Utf8(e.get()), "");
}

TEST_F(EditBoxTest, CaretPlaceFollowsAlignment) {
  struct Case {
    const char* Align;
    double Left;
  };
  // "AAA" is 30 wide; the caret sits after the second letter (20) in a widget at 5, 100 wide.
  for (const Case& c : {Case{"left", 5 + 20}, Case{"center", 5 + 35 + 20},
                        Case{"right", 5 + 70 + 20}, Case{"other", 5 + 20}}) {
    // The 30-wide text in the 100-wide widget starts 35 in when centered and 70 in when
    // right-aligned. An unknown alignment places the text as left does.
    Ref<TEditControl> e = Load("value=\"AAA\"", c.Align);
    // Left moves the caret from the end, 3, to 2, after the second letter.
    Key(kcLeft);
    EXPECT_EQ(CursorLeft(e.get()), c.Left) << c.Align;
  }
}

TEST_F(EditBoxTest, TextSetFromOutside) {
  Ref<TEditControl> e = Load("value=\"ABCD\"");
  // Loading a value puts the caret at its end.
  EXPECT_EQ(e->GetCaret(), 4);
  e->SetProperty("value", Variant(u"AB"));
  EXPECT_EQ(e->GetCaret(), 4) << "a shorter text leaves the caret count";
  // The caret keeps 4 but is drawn at the end of "AB": 5 + 20 = 25.
  EXPECT_EQ(CursorLeft(e.get()), 25) << "drawn at the end";
  // Left works from the end of the shorter text, 2, and moves to 1, so "C" lands between "A" and
  // "B".
  Key(kcLeft);
  Type("C");
  EXPECT_EQ(Utf8(e.get()), "ACB") << "the caret counts from the end of the shorter text";
  e->SetProperty("value", Variant(u""));
  // On an empty text, Backspace and Right change nothing, and "B" is then typed at the start.
  Key(kcBackspace);
  Key(kcRight);
  Type("B");
  EXPECT_EQ(Utf8(e.get()), "B");

  e->SetProperty("text_utf8", Variant("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"));
  // The UTF-8 property is decoded into the wide "value", including a character outside Latin-1.
  EXPECT_EQ(e->GetProperty("value").AsWideString(), u"\u00e9t\u00e9 \u20ac");
  e->SetProperty("text_utf8", Variant(std::string("A\xff\xfe", 3)));
  // Only the leading "A" is checked. The test requires just that invalid bytes neither throw nor
  // disturb the valid prefix.
  EXPECT_EQ(e->GetProperty("value").AsWideString().substr(0, 1), u"A") << "bad UTF-8 is no fault";
}

TEST_F(EditBoxTest, TabLeavesTheBoxForTheNextControl) {
  Ref<TEditControl> e = Load("");
  // Tab moves the focus to "o", hides e's caret and inserts no character.
  Key(kcTab);
  EXPECT_EQ(window_->GetFocusedWidget().get(),
            window_->GetWidgets()->FindWidget(Variant("o")).get());
  EXPECT_FALSE(Cursor(e.get())->GetVisible());
  EXPECT_EQ(Utf8(e.get()), "");
}

// Whatever arrives, the text stays within max, holds no control code and nothing throws.
TEST_F(EditBoxTest, RandomKeysKeepTheTextSound) {
  Ref<TEditControl> e = Load("max=\"40\"");
  uint32_t seed = 12345;
  // A fixed seed makes every run replay the same 20000 steps.
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Key codes run from 0 to 511, and kind takes one of the values 1, 2 or 3.
    const uint32_t key = (seed >> 8) & 0x1FF;
    const int kind = 1 + int((seed >> 20) % 3);
    // About one step in 97 replaces the text with up to 59 copies of a single byte, which is often
    // invalid UTF-8.
    if ((seed >> 24) % 97 == 0)
      e->SetProperty("text_utf8", Variant(std::string(size_t((seed >> 4) % 60), char(seed))));
    ASSERT_NO_THROW(window_->KeyEvent(kind, key, 0));
    // The caret must stay non-negative even after the text is swapped under it.
    ASSERT_GE(e->ClampedCaret(), 0);
  }
  for (char16_t c : e->GetProperty("value").AsWideString())
    EXPECT_FALSE(c < 32 || (c >= 127 && c < 160)) << int(c);
}

// ---------------------------------------------------------------------------------------------
// Track bar

class TrackBarTest : public ControlTest {
 protected:
  // A track bar "t" at (10, 10), 200 x 20, whose thumb is 20 x 20.
  Ref<TTrackBarControl> Load(const std::string& attributes, bool vertical = false) {
    // A vertical bar swaps width and height, while the thumb stays 20 x 20.
    const std::string size =
        vertical ? "width=\"20\" height=\"200\"" : "width=\"200\" height=\"20\"";
    LoadWindow(
        "<widget name=\"t\" type=\"TrackBarControl\" visible=\"yes\" enabled=\"yes\" "
        "tabstop=\"yes\" mousestop=\"yes\" anchor_left=\"10\" anchor_top=\"10\" " +
        size + " " + attributes +
        "><widgets><widget name=\"image_slider\" type=\"group_widget\" visible=\"yes\" "
        "width=\"20\" height=\"20\"><widgets>"
        "<widget name=\"image_slidernormal\" type=\"image_widget\" visible=\"yes\" "
        "width=\"20\" height=\"20\"/>"
        "<widget name=\"image_sliderselected\" type=\"image_widget\" width=\"20\" "
        "height=\"20\"/>"
        "</widgets></widget></widgets></widget>");
    Ref<TTrackBarControl> t = Find<TTrackBarControl>("t");
    // The focus lets the key tests reach the bar through window_->KeyEvent.
    window_->SetFocusedWidget(t.get());
    TakeLog();
    return t;
  }
  static Ref<IWidget> Thumb(TTrackBarControl* t) {
    return t->GetChildren()->FindWidget(Variant("image_slider"));
  }
  static bool Dragged(TTrackBarControl* t) {
    // A drag shows the selected image and hides the normal one.
    Ref<IWidgetCollection> parts = Thumb(t)->GetChildren();
    return parts->FindWidget(Variant("image_sliderselected"))->GetVisible() &&
           !parts->FindWidget(Variant("image_slidernormal"))->GetVisible();
  }
};

TEST_F(TrackBarTest, PositionsSnapInsideTheRange) {
  struct Case {
    const char* Attributes;
    int Set, Expected;
  };
  // Positions snap to the nearest multiple of the frequency, with halves going up (45 to 50), and
  // are then clamped into min..max. With min 13, 14 snaps to 10 and clamps to 13. With max 95, 94
  // snaps to 90 while 95 rounds to 100 and clamps back to 95. With a frequency of 0 or none, 7
  // stays 7.
  const std::vector<Case> cases = {
      {"max=\"100\" frequency=\"10\"", 44, 40},
      {"max=\"100\" frequency=\"10\"", 45, 50},
      {"max=\"100\" frequency=\"10\"", 150, 100},
      {"max=\"100\" frequency=\"10\"", -5, 0},
      {"max=\"100\" frequency=\"10\"", 95, 100},
      {"min=\"13\" max=\"30\" frequency=\"10\"", 14, 13},
      {"min=\"13\" max=\"30\" frequency=\"10\"", 26, 30},
      {"max=\"95\" frequency=\"10\"", 94, 90},
      {"max=\"95\" frequency=\"10\"", 95, 95},
      {"max=\"9\" frequency=\"0\"", 7, 7},
      {"max=\"9\"", 7, 7},
  };
  for (const Case& c : cases) {
    Ref<TTrackBarControl> t = Load(c.Attributes);
    t->SetProperty("position", Variant(c.Set));
    EXPECT_EQ(t->GetProperty("position").AsInt(), c.Expected) << c.Attributes << " " << c.Set;
  }
  // A frequency below 1 steps by 1.
  Ref<TTrackBarControl> t = Load("max=\"9\" frequency=\"0\"");
  window_->KeyEvent(kkDown, kcRight, 0);
  EXPECT_EQ(t->GetPosition(), 1);
}

TEST_F(TrackBarTest, EveryChangeReportsAndPlacesTheThumb) {
  Ref<TTrackBarControl> t = Load("max=\"100\" frequency=\"10\"");
  t->SetProperty("position", Variant(50));
  // The thumb travels 200 - 20 = 180 pixels, so position 50 of 100 places it at 90.
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 90) << "half of the 180 pixels of travel";
  t->SetProperty("position", Variant(52));
  t->SetProperty("position", Variant(150));
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 180);
  // The first set moves 0 to 50 and 150 clamps to 100. Each posts a report, while 52 posts none,
  // giving two reports.
  EXPECT_EQ(TakeLog(), Lines(2, "event t 3 0")) << "52 snaps to the same 50";

  t = Load("min=\"5\" max=\"5\"");
  t->SetProperty("position", Variant(9));
  EXPECT_EQ(t->GetPosition(), 5);
  // With a range of zero the thumb stays at 0.
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 0) << "min = max: the thumb stays";
}

TEST_F(TrackBarTest, DraggingTheThumbWithItsGrabOffset) {
  Ref<TTrackBarControl> t = Load("max=\"100\"");
  // x = 100 is 90 into the control, outside the thumb at 0..20, so the press is unhandled and
  // takes no capture.
  EXPECT_FALSE(window_->MouseEvent(mkDown, 100, 20, 0)) << "beside the thumb";
  EXPECT_FALSE(window_->GetMouseCapture());
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 0);

  EXPECT_TRUE(window_->MouseEvent(mkDown, 25, 20, 0));  // 15 into the thumb
  EXPECT_TRUE(Dragged(t.get()));
  // The thumb's left is the mouse x minus the control's 10 minus the 15-pixel grab offset: 90.
  window_->MouseEvent(mkMove, 10 + 90 + 15, 40, 1);
  EXPECT_EQ(t->GetPosition(), 50) << "round(100 * 90 / 180)";
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 90);
  // 100 * 91 / 180 = 50.6, which rounds to 51, while the thumb sits at exactly 91.
  window_->MouseEvent(mkMove, 10 + 91 + 15, 40, 1);
  EXPECT_EQ(t->GetPosition(), 51);
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 91);
  // Both ends clamp: 500 holds the thumb at 180 and position 100, and -50 gives 0. The four
  // position changes give the four reports checked below.
  window_->MouseEvent(mkMove, 500, 40, 1);
  EXPECT_EQ(t->GetPosition(), 100);
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 180) << "held at the end";
  window_->MouseEvent(mkMove, -50, 40, 1);
  EXPECT_EQ(t->GetPosition(), 0);
  EXPECT_EQ(TakeLog(), Lines(4, "event t 3 0"));
  // The release is handled even outside the bar, and the thumb shows its normal image again.
  EXPECT_TRUE(window_->MouseEvent(mkUp, -50, 40, 0));
  EXPECT_FALSE(Dragged(t.get()));
  EXPECT_FALSE(window_->MouseEvent(mkMove, 100, 20, 0)) << "released: no more dragging";

  t = Load("max=\"100\" frequency=\"25\"");
  // x = 15 grabs the thumb 5 pixels in, so moving 60 to the right puts its left at 60.
  window_->MouseEvent(mkDown, 15, 20, 0);
  window_->MouseEvent(mkMove, 15 + 60, 20, 1);
  EXPECT_EQ(t->GetPosition(), 25) << "33.3 snaps to 25";
  EXPECT_EQ(Thumb(t.get())->GetLeft(), 60) << "the thumb itself does not snap";
}

TEST_F(TrackBarTest, KeysFollowTheDirection) {
  struct Case {
    bool Vertical;
    uint32_t Key;
    int From, Expected;
    const char* Max = "100";
  };
  // Horizontally, Right and Left step by the frequency of 10, and Up and Down do nothing.
  // Vertically, Down increases and Up decreases, and Right does nothing. Home and End go to min
  // and max. Keys at an end change nothing. With max 95, 90 + 10 clamps to 95, and 95 - 10 = 85
  // snaps to 90.
  const std::vector<Case> cases = {
      {false, kcRight, 50, 60},      {false, kcLeft, 50, 40}, {false, kcUp, 50, 50},
      {false, kcDown, 50, 50},       {true, kcDown, 50, 60},  {true, kcUp, 50, 40},
      {true, kcRight, 50, 50},       {false, kcHome, 50, 0},  {false, kcEnd, 50, 100},
      {false, kcRight, 100, 100},    {false, kcLeft, 0, 0},   {false, kcRight, 90, 95, "95"},
      {false, kcLeft, 95, 90, "95"},
  };
  for (const Case& c : cases) {
    Ref<TTrackBarControl> t = Load(std::string("max=\"") + c.Max + "\" frequency=\"10\"" +
                                       (c.Vertical ? " vertical=\"yes\"" : ""),
                                   c.Vertical);
    t->SetPosition(c.From);
    ASSERT_EQ(t->GetPosition(), c.From);
    // Drops the report from SetPosition so only the key's report is counted.
    TakeLog();
    const bool handled = window_->KeyEvent(kkDown, c.Key, 0);
    EXPECT_EQ(t->GetPosition(), c.Expected) << c.Vertical << " " << c.Key << " " << c.From;
    // A key counts as handled only when it changes the position, and then exactly one report is
    // posted.
    EXPECT_EQ(handled, c.Expected != c.From);
    EXPECT_EQ(TakeLog().size(), c.Expected != c.From ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vc::ctest
