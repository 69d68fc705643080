/*
 * Checks the control that reveals a text widget letter by letter. Setting InitVizualization hides
 * the text widget and fills letters_group from the two factories. Each laid-out glyph gets a text
 * widget named by its 1-based position and a transparent_scenario fade, and fade k starts at
 * startdelaytime + (k-1) x letterdelaytime. Once the clock passes startdelaytime + letters x
 * letterdelaytime, or on a click, the control shows the text widget, hides and empties the group,
 * enters vs_Complete and posts event 7. A later click posts event 8.
 */
#include "controls/TextVisualization.h"

#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

class TextVizTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Every glyph is 5 x 8, so letter k sits 5 x (k-1) from the left; a character outside this
    // set, such as Z, is not laid out.
    std::vector<std::tuple<char16_t, int, int>> glyphs;
    for (char16_t c : std::u16string(u"abcdeHlo<&\"x")) glyphs.emplace_back(c, 5, 8);
    engine_->Resources["font"] = SyntheticFont(glyphs);
  }
  // The control "v" holding a text widget of `text` (a letter the font lacks is not laid out)
  // and the letters group; each letter's fade lasts 50 ms.
  Ref<TControlTextVizualization> Viz(const std::string& text, const std::string& attributes) {
    // The 50 ms fade factory makes a letter's level 255 x elapsed / 50, truncated, so 25 ms into a
    // fade gives 127.
    LoadWindow(
        "<widget name=\"v\" type=\"control_text_vizualization\" visible=\"yes\" "
        "mousestop=\"yes\" enabled=\"yes\" width=\"200\" height=\"50\" " +
        attributes +
        "><widgets><widget name=\"txt\" type=\"text_widget\" visible=\"yes\" "
        "resourcename=\"font\" width=\"200\" height=\"20\" text=\"" +
        text +
        "\"/><widget name=\"letters_group\" type=\"group_widget\"/></widgets>"
        "<widgetfactories><widgetfactory name=\"vizualization_letter\" type=\"WidgetFactory\">"
        "<widgetstring>&lt;widget name='%name%' type='text_widget' visible='yes' "
        "resourcename='font' anchor_left='%anchor_left%' anchor_top='%anchor_top%' "
        "width='%width%' height='%height%' text='%text%'/&gt;</widgetstring></widgetfactory>"
        "<widgetfactory name=\"transparent_widget\" type=\"WidgetFactory\"><widgetstring>"
        "&lt;widget name='%name%' type='transparent_scenario' start_trans_level='0' "
        "end_trans_level='255' timetolive='50'/&gt;</widgetstring></widgetfactory>"
        "</widgetfactories></widget>");
    return Find<TControlTextVizualization>("v");
  }
  Ref<IWidgetCollection> Letters(TControlTextVizualization* v) {
    return v->LettersGroup->GetChildren();
  }
  // The levels of the letter widgets "1", "2" ... in order.
  std::vector<int> Levels(TControlTextVizualization* v, int count) {
    std::vector<int> out;
    for (int k = 1; k <= count; ++k) {
      Ref<IWidget> letter = Letters(v)->FindWidget(Variant(std::to_string(k)));
      // -1 marks a position that got no letter widget.
      out.push_back(letter ? letter->GetTransparentLevel() : -1);
    }
    return out;
  }
  IWidget* TextWidget(TControlTextVizualization* v) {
    return v->GetChildren()->FindWidget(Variant("txt")).get();
  }
};

TEST_F(TextVizTest, LettersAppearInOrderAfterTheStartDelayAndCompleteOnce) {
  Ref<TControlTextVizualization> v = Viz("Hello", "startdelaytime=\"500\" letterdelaytime=\"100\"");
  ASSERT_TRUE(v);
  v->SetProperty("InitVizualization", Variant(1));
  EXPECT_EQ(v->State, vs_Vizualization);
  EXPECT_FALSE(TextWidget(v.get())->GetVisible());
  EXPECT_TRUE(v->LettersGroup->GetVisible());
  // Five letters of "Hello" plus one fade each.
  ASSERT_EQ(Letters(v.get())->GetCount(), 10) << "a letter and its fade for each";
  // Each letter sits where the text widget draws it.
  Ref<IWidget> third = Letters(v.get())->FindWidget(Variant("3"));
  // The third letter has two 5-wide glyphs before it, so its left is 10.
  EXPECT_EQ(third->GetLeft(), 10);
  EXPECT_EQ(third->GetProperty("text").AsWideString(), u"l");
  EXPECT_TRUE(Letters(v.get())->Contains("appear_letter_0_3"));

  struct Step {
    int32_t Dt;
    std::vector<int> Levels;
  };
  // Fades start at 500, 600, 700, 800 and 900 ms and take 50 ms.
  const std::vector<Step> steps = {
      {500, {0, 0, 0, 0, 0}},         {25, {127, 0, 0, 0, 0}},
      {100, {255, 127, 0, 0, 0}},     {100, {255, 255, 127, 0, 0}},
      {100, {255, 255, 255, 127, 0}}, {100, {255, 255, 255, 255, 127}},
  };
  int32_t time = 0;
  for (const Step& s : steps) {
    v->Update(s.Dt);
    time += s.Dt;
    EXPECT_EQ(Levels(v.get(), 5), s.Levels) << "at " << time;
  }
  // The end is 500 + 5 x 100 = 1000 ms.
  EXPECT_EQ(TakeLog(), Lines{}) << "not complete before 1000 ms have passed";
  v->Update(75);  // 1000 ms: not yet past
  EXPECT_EQ(TakeLog(), Lines{});
  // Only once the clock passes 1000, at 1001, does the control complete.
  v->Update(1);
  EXPECT_EQ(TakeLog(), Lines{"event v 7 0"});
  EXPECT_EQ(v->State, vs_Complete);
  EXPECT_TRUE(TextWidget(v.get())->GetVisible());
  EXPECT_FALSE(v->LettersGroup->GetVisible());
  EXPECT_EQ(Letters(v.get())->GetCount(), 0);
  v->Update(100);
  EXPECT_EQ(TakeLog(), Lines{}) << "event 7 only once";
}

TEST_F(TextVizTest, AClickCompletesAtOnceAndALaterClickPostsEvent8) {
  Ref<TControlTextVizualization> v = Viz("abc", "startdelaytime=\"500\" letterdelaytime=\"100\"");
  EXPECT_FALSE(v->MouseUp(1, 1, 0, mbLeftButton)) << "nothing to do before a start";
  v->SetProperty("InitVizualization", Variant(true));
  // At 520 ms the first fade is under way. The down and up at 10,10 fall inside the control's 200
  // x 50 area and complete it at once.
  v->Update(520);
  window_->MouseEvent(mkDown, 10, 10, 0);
  window_->MouseEvent(mkUp, 10, 10, 0);
  EXPECT_EQ(TakeLog(), Lines{"event v 7 0"});
  EXPECT_TRUE(TextWidget(v.get())->GetVisible());
  EXPECT_EQ(Letters(v.get())->GetCount(), 0);
  window_->MouseEvent(mkDown, 10, 10, 0);
  window_->MouseEvent(mkUp, 10, 10, 0);
  EXPECT_EQ(TakeLog(), Lines{"event v 8 0"});
  v->Update(2000);
  EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(TextVizTest, LettersThatAreNotLaidOutAddNoDelayAndMarkupShowsAsLetters) {
  // "Z" has no glyph: three letters and three delays.
  Ref<TControlTextVizualization> v =
      Viz("a&lt;Z&amp;&quot;", "startdelaytime=\"0\" letterdelaytime=\"100\"");
  v->SetProperty("InitVizualization", Variant(1));
  EXPECT_EQ(v->EndTime, 400);
  EXPECT_EQ(Letters(v.get())->GetCount(), 8);
  EXPECT_FALSE(Letters(v.get())->Contains("3"));
  EXPECT_EQ(Letters(v.get())->FindWidget(Variant("2"))->GetProperty("text").AsWideString(), u"<");
  EXPECT_EQ(Letters(v.get())->FindWidget(Variant("4"))->GetProperty("text").AsWideString(), u"&");
  EXPECT_EQ(Letters(v.get())->FindWidget(Variant("5"))->GetProperty("text").AsWideString(), u"\"");

  // A second start removes the first run's letters before building new ones.
  v->Update(30);
  // Restarting at clock 30 sets EndTime to 30 + 400 = 430, so the end is counted from the current
  // clock.
  v->SetProperty("InitVizualization", Variant(1));
  EXPECT_EQ(Letters(v.get())->GetCount(), 8);
  EXPECT_EQ(v->EndTime, 430);
}

// Without a txt child, starting does nothing: the state stays vs_None and no event is posted, even
// after 1000 ms.
TEST_F(TextVizTest, WithoutTextWidgetsNothingStarts) {
  LoadWindow(
      "<widget name=\"v\" type=\"control_text_vizualization\" visible=\"yes\"><widgets>"
      "<widget name=\"letters_group\" type=\"group_widget\"/></widgets></widget>");
  Ref<TControlTextVizualization> v = Find<TControlTextVizualization>("v");
  v->SetProperty("InitVizualization", Variant(1));
  v->Update(1000);
  EXPECT_EQ(v->State, vs_None);
  EXPECT_EQ(TakeLog(), Lines{});
}

}  // namespace
}  // namespace vc::ctest
