/*
 * Tests for the hover label and the counting number label, each loaded into a fresh window through
 * the ControlTest fixture from a small XML snippet with named children. The hover label swaps
 * which of its two image children is visible as the mouse comes and goes. The number label moves
 * its shown value toward a set target over calls to Update and writes the digits into its first
 * child's text. Checks read back the children's visibility or text, the event log and saved
 * storage.
 */
#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

class LabelTest : public ControlTest {
 protected:
  // Each call loads a new window, so a test can call it again to start over; of the two images
  // only image_normal is declared visible.
  Ref<TLabelControl> Label(const std::string& attributes) {
    LoadWindow(
        "<widget name=\"l\" type=\"LabelControl\" visible=\"yes\" width=\"50\" height=\"20\" " +
        attributes +
        "><widgets><widget name=\"image_normal\" type=\"image_widget\" visible=\"yes\"/>"
        "<widget name=\"image_selected\" type=\"image_widget\"/></widgets></widget>");
    return Find<TLabelControl>("l");
  }
  // Joins the names of the visible image children in a fixed order, so one visible image reads as
  // its own name and both would read as the two names run together.
  static std::string Shown(TLabelControl* label) {
    std::string out;
    for (const char* name : {"image_normal", "image_selected"})
      if (label->GetChildren()->FindWidget(Variant(name))->GetVisible()) out += name;
    return out;
  }
  // A numeric label whose first child is a text widget.
  Ref<TNumLabelControl> Number(const std::string& attributes) {
    LoadWindow("<widget name=\"n\" type=\"NumLabelControl\" visible=\"yes\" " + attributes +
               "><widgets><widget name=\"digits\" type=\"text_widget\" visible=\"yes\"/>"
               "</widgets></widget>");
    return Find<TNumLabelControl>("n");
  }
  static std::u16string TextOf(TNumLabelControl* label) {
    // The text widget is found by its index 0, not by its name.
    return label->GetChildren()->FindWidget(Variant(0))->GetProperty("text").AsWideString();
  }
};

TEST_F(LabelTest, HoverLabelFollowsTheMouseWhileEnabled) {
  Ref<TLabelControl> l = Label("enabled=\"yes\"");
  EXPECT_EQ(Shown(l.get()), "image_normal");
  // (50, 20) still counts as over the 50 x 20 label, while (51, 20) below does not.
  engine_->Mouse = TPoint{50, 20};
  window_->Update(10);
  EXPECT_EQ(Shown(l.get()), "image_selected");
  EXPECT_EQ(l->GetLabelState(), ls_Selected);
  // The label refuses the click, and nothing reaches the log.
  EXPECT_FALSE(window_->MouseEvent(mkDown, 10, 10, 0)) << "takes no clicks";
  EXPECT_EQ(TakeLog(), Lines{});
  engine_->Mouse = TPoint{51, 20};
  window_->Update(10);
  EXPECT_EQ(Shown(l.get()), "image_normal");

  // Without enabled="yes" the label still records the hover but keeps image_normal shown.
  l = Label("");
  engine_->Mouse = TPoint{10, 10};
  window_->Update(10);
  EXPECT_EQ(Shown(l.get()), "image_normal") << "a disabled label keeps its image";
  EXPECT_TRUE(l->GetHover());
}

TEST_F(LabelTest, NumberCountsTowardTheTarget) {
  struct Case {
    const char* Why;
    std::string Attributes;
    long long Target;
    int32_t Dt;
    std::vector<long long> Shown;
  };
  // In the first case 1000 is covered in 1000 ms, so each 100 ms step adds 100. In the third, a
  // share of 100 over 10000 ms is only 0.2 per 20 ms step, but the least speed of 1000 per second
  // gives 20 per step, so -20, -40, -60. In the second the same 20 per step would pass the target
  // 10 and stops on it.
  const std::vector<Case> cases = {
      {"equal shares of the time left",
       "maxincrementaldurationtime=\"1000\"",
       1000,
       100,
       {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
      {"the least speed overshoots and stops at the target",
       "maxincrementaldurationtime=\"10000\" minincrementalvaluepersecond=\"1000\"",
       10,
       20,
       {10}},
      {"the least speed beats a slow share",
       "maxincrementaldurationtime=\"10000\" minincrementalvaluepersecond=\"1000\"",
       -100,
       20,
       {-20, -40, -60}},
      {"defaults show the target at once", "", -500, 16, {-500}},
      {"no time left and dt 0", "", 7, 0, {7}},
      {"no animation", "maxincrementaldurationtime=\"1000\" animation=\"no\"", 42, 10, {42}},
      {"64 bits",
       "maxincrementaldurationtime=\"1000\"",
       6000000000LL,
       500,
       {3000000000LL, 6000000000LL}},
  };
  for (const Case& c : cases) {
    Ref<TNumLabelControl> n = Number(c.Attributes);
    ASSERT_TRUE(n);
    // The value reads back as the target at once; only the shown number moves toward it.
    n->SetProperty("value", Variant(c.Target));
    EXPECT_EQ(n->GetProperty("value").AsInt64(), c.Target);
    for (long long expected : c.Shown) {
      n->Update(c.Dt);
      EXPECT_EQ(n->GetShown(), expected) << c.Why;
    }
    // The expected text is the last shown number widened char by char, which works because digits
    // and the minus sign are ASCII.
    const std::string digits = std::to_string(c.Shown.back());
    EXPECT_EQ(TextOf(n.get()), std::u16string(digits.begin(), digits.end())) << c.Why;
  }
}

TEST_F(LabelTest, SettingTheValueAgainRestartsTheTimeBudget) {
  Ref<TNumLabelControl> n = Number("maxincrementaldurationtime=\"1000\"");
  n->SetProperty("value", Variant(1000));
  // Half of the 1000 ms budget shows 500.
  n->Update(500);
  EXPECT_EQ(n->GetShown(), 500);
  // The new target 1500 leaves 1000 to cover in a fresh 1000 ms, so 500 ms more adds 500.
  n->SetProperty("value", Variant(1500));
  n->Update(500);
  EXPECT_EQ(n->GetShown(), 1000) << "half of the rest in half of a new second";
  n->SetProperty("animation", Variant(true));
  EXPECT_EQ(n->GetShown(), 1500) << "animation set on jumps to the target";
  EXPECT_EQ(TextOf(n.get()), u"1500");
  n->SetProperty("animation", Variant(false));
  // With counting off, the text follows the value on the next Update, even one of 0 ms.
  n->SetProperty("value", Variant(3));
  n->Update(0);
  EXPECT_EQ(TextOf(n.get()), u"3");
  n->SetProperty("value", Variant("many"));
  EXPECT_EQ(n->GetProperty("value").AsInt64(), 3) << "a value that does not convert is ignored";
}

TEST_F(LabelTest, NumberWithoutChildrenShowsNothing) {
  // No children at all, so there is no text widget to write into.
  LoadWindow("<widget name=\"n\" type=\"NumLabelControl\" visible=\"yes\"/>");
  Ref<TNumLabelControl> n = Find<TNumLabelControl>("n");
  n->SetProperty("value", Variant(5));
  EXPECT_NO_THROW(window_->Update(10));
  EXPECT_EQ(n->GetShown(), 5);
}

TEST_F(LabelTest, NumberSettingsLoadAndSave) {
  Ref<TNumLabelControl> n = Number(
      "maxincrementaldurationtime=\"700\" minincrementalvaluepersecond=\"30\" "
      "animation=\"No\"");
  EXPECT_TRUE(n->GetProperty("animation").AsBool()) << "only exactly \"no\" switches counting off";
  EXPECT_EQ(n->GetProperty("maxincrementaldurationtime").AsInt(), 700);
  EXPECT_EQ(n->GetProperty("minincrementalvaluepersecond").AsInt(), 30);
  n->SetProperty("animation", Variant(false));
  // Saves into a fresh storage rooted at a widget element and searches the text for each
  // attribute, so the order of attributes does not matter.
  Ref<IHierStorageRoot> saved = CreateStorage("widget");
  saved->SaveObject(n.get());
  const std::string text = saved->SaveToString();
  for (const char* part :
       {"maxincrementaldurationtime=\"700\"", "minincrementalvaluepersecond=\"30\"",
        "animation=\"no\"", "type=\"NumLabelControl\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace
}  // namespace vc::ctest
