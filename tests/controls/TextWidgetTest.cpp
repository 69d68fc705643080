#include <string>
#include <vector>

#include "engine/MultiLanguages.h"
#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Glyph widths: A 10, B 9, C 20, D 11, i 3, space 5; heights A 12, B 8, C 10, D 12, i 12,
// space 12; T is 10 x 20. The font has no "z" and no carriage return.
class TextWidgetTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    engine_->Resources["font"] = SyntheticFont({{u'A', 10, 12},
                                                {u'B', 9, 8},
                                                {u'C', 20, 10},
                                                {u'D', 11, 12},
                                                {u'i', 3, 12},
                                                {u' ', 5, 12},
                                                {u'T', 10, 20}});
  }
  Ref<TTextWidget> Text(int width, int height, const std::string& attributes) {
    LoadWindow(
        "<widget name=\"t\" type=\"text_widget\" visible=\"yes\" resourcename=\"font\" "
        "width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" " + attributes +
        "/>");
    return Find<TTextWidget>("t");
  }
  // "x,y" of each glyph's top-left corner, "-" for a hidden one.
  static std::vector<std::string> PlacesOf(TTextWidget* widget) {
    std::vector<std::string> out;
    for (const TSymbolInfo& s : widget->GetSymbols())
      out.push_back(s.Visible ? std::to_string(s.Rect.Left) + "," + std::to_string(s.Rect.Top)
                              : "-");
    return out;
  }
};

using Places = std::vector<std::string>;

TEST_F(TextWidgetTest, OneLineAlignments) {
  struct Case {
    std::string Attributes;
    Places Expected;
  };
  // "CAD" is 41 wide in a widget of 100 x 30; the tallest glyph is 12.
  const std::vector<Case> cases = {
      {"", {"0,0", "20,0", "30,0"}},
      {"textalign=\"bogus\" textvertalign=\"bogus\"", {"0,0", "20,0", "30,0"}},
      {"textalign=\"center\"", {"29,0", "49,0", "59,0"}},
      {"textalign=\"right\"", {"59,0", "79,0", "89,0"}},
      {"textvertalign=\"middle\"", {"0,9", "20,9", "30,9"}},
      {"textvertalign=\"bottom\"", {"0,18", "20,18", "30,18"}},
  };
  for (const Case& c : cases) {
    Ref<TTextWidget> t = Text(100, 30, "text=\"CAD\" " + c.Attributes);
    ASSERT_TRUE(t);
    EXPECT_EQ(PlacesOf(t.get()), c.Expected) << c.Attributes;
  }
}

TEST_F(TextWidgetTest, OneLineHidesEverythingFromTheFirstGlyphThatDoesNotFit) {
  Ref<TTextWidget> t = Text(25, 20, "text=\"ABzCi\"");
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,0", "10,0", "-", "-", "-"}));
  EXPECT_EQ(t->GetSymbols()[3].Index, 4);
  EXPECT_EQ(t->GetSymbols()[3].Character, u"C");
}

// A text too wide for its widget ends in three dots after the characters that fit with them;
// one that fits, or a font without a dot, lays out as without "ellipsis".
TEST_F(TextWidgetTest, EllipsisEndsACutTextWithDotsInsideTheWidget) {
  engine_->Resources["dotted"] = SyntheticFont({{u'C', 20, 10}, {u'A', 10, 12}, {u'.', 2, 12}});
  struct Case {
    std::string Attributes;
    Places Expected;
    std::vector<int> Dots;  // the left of each dot
  };
  // "CCCCCC" is 120 wide in 100: four C and the dots (6) fit.
  const std::vector<Case> cases = {
      {"text=\"CCCCCC\"", {"0,0", "20,0", "40,0", "60,0", "-", "-"}, {80, 82, 84}},
      {"text=\"CCCCCC\" textalign=\"center\"",
       {"7,0", "27,0", "47,0", "67,0", "-", "-"},
       {87, 89, 91}},
      {"text=\"CCCCCC\" textalign=\"right\"",
       {"14,0", "34,0", "54,0", "74,0", "-", "-"},
       {94, 96, 98}},
      // Exactly the width: nothing is cut.
      {"text=\"CCCCC\"", {"0,0", "20,0", "40,0", "60,0", "80,0"}, {}},
      {"text=\"CA\" textalign=\"center\"", {"35,0", "55,0"}, {}},
      // Room for one A before the dots, not for two.
      {"text=\"CCCCAAA\"", {"0,0", "20,0", "40,0", "60,0", "80,0", "-", "-"}, {90, 92, 94}},
  };
  for (const Case& c : cases) {
    Ref<TTextWidget> t = Text(100, 20, "resourcename=\"dotted\" ellipsis=\"yes\" " + c.Attributes);
    ASSERT_TRUE(t);
    EXPECT_EQ(PlacesOf(t.get()), c.Expected) << c.Attributes;
    std::vector<int> dots;
    for (const TRect& r : t->GetEllipsis()) {
      dots.push_back(r.Left);
      EXPECT_LE(r.Right, 100) << c.Attributes;
    }
    EXPECT_EQ(dots, c.Dots) << c.Attributes;
  }
  // The test font has no dot: the text is cut as without the key.
  Ref<TTextWidget> t = Text(25, 20, "text=\"ABC\" ellipsis=\"yes\"");
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,0", "10,0", "-"}));
  EXPECT_TRUE(t->GetEllipsis().empty());
  // The dots are drawn, and go when the text becomes short enough.
  t = Text(50, 20, "resourcename=\"dotted\" ellipsis=\"yes\" text=\"CCC\"");
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(60, 20);
  window_->Draw(target.get());
  EXPECT_EQ(target->GetPixel(39, 5), (TRGBQuad{255, 200, 0, 0})) << "the second C";
  EXPECT_EQ(target->GetPixel(41, 5), (TRGBQuad{255, 200, 0, 0})) << "a dot";
  EXPECT_EQ(target->GetPixel(46, 5), TRGBQuad{}) << "after the dots";
  t->SetProperty("text", Variant(std::u16string(u"CC")));
  EXPECT_TRUE(t->GetEllipsis().empty());
  EXPECT_EQ(t->GetProperty("text").AsWideString(), u"CC");
}

TEST_F(TextWidgetTest, FixedWidthCentresEachGlyphInItsCell) {
  Ref<TTextWidget> t = Text(100, 20, "text=\"BA\" usefixedwidth=\"yes\" fixedwidth=\"20\"");
  EXPECT_EQ(PlacesOf(t.get()), (Places{"5,0", "25,0"})) << "cells at 0 and 20";
  EXPECT_EQ(t->GetTextWidth(u"BAz"), 40);
  // A fixed width that does not read switches fixed width off.
  t = Text(100, 20, "text=\"BA\" usefixedwidth=\"yes\" fixedwidth=\"wide\"");
  EXPECT_FALSE(t->GetProperty("usefixedwidth").AsBool());
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,0", "9,0"}));
}

TEST_F(TextWidgetTest, MultiLineBreaks) {
  struct Case {
    const char* Why;
    int Width, Height;
    std::string Text;
    Places Expected;
    const char* Font = "font";
  };
  const std::vector<Case> cases = {
      // Just wide enough for "AB", the space and one more letter: breaks at the space.
      {"word wrap", 33, 100, "AB BA", {"0,0", "10,0", "-", "0,12", "9,12"}},
      {"cut word", 25, 100, "AAAA", {"0,0", "10,0", "0,12", "10,12"}},
      {"glyph wider than the widget", 15, 100, "CA", {"0,0", "0,12"}},
      {"carriage return", 100, 100, "A\rB", {"0,0", "-", "0,12"}},
      {"lines below the height", 50, 20, "A\rA\rA", {"0,0", "-", "0,12", "-", "-"}},
      // A space without a glyph is still a place to break.
      {"space without a glyph", 25, 100, "A BA", {"0,0", "-", "0,12", "9,12"}, "nospace"},
  };
  engine_->Resources["nospace"] = SyntheticFont({{u'A', 10, 12}, {u'B', 9, 8}});
  for (const Case& c : cases) {
    Ref<TTextWidget> t = Text(c.Width, c.Height, "multiline=\"yes\"");
    t->SetProperty("resourcename", Variant(c.Font));
    t->SetProperty("text", Variant(Utf8DecodeStr(c.Text)));
    EXPECT_EQ(PlacesOf(t.get()), c.Expected) << c.Why;
  }
}

TEST_F(TextWidgetTest, MultiLineVerticalAlignmentMovesTheBlock) {
  Ref<TTextWidget> t = Text(50, 100, "multiline=\"yes\" textlineheight=\"24\"");
  t->SetProperty("text", Variant(u"T\rT\rT"));
  t->SetProperty("textvertalign", Variant("middle"));
  // (100 - 20 - 24 x 2) div 2 = 16
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,16", "-", "0,40", "-", "0,64"}));
  t->SetProperty("textvertalign", Variant("bottom"));
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,32", "-", "0,56", "-", "0,80"}));
  t->SetProperty("textalign", Variant("right"));
  EXPECT_EQ(t->GetSymbols()[0].Rect, (TRect{40, 32, 50, 52}));
}

TEST_F(TextWidgetTest, SymbolPositionsAndMeasures) {
  LoadWindow(
      "<widget name=\"t\" type=\"text_widget\" visible=\"yes\" resourcename=\"font\" "
      "anchor_left=\"7\" anchor_top=\"3\" width=\"100\" height=\"20\" text=\"AzB\"/>");
  Ref<TTextWidget> t = Find<TTextWidget>("t");
  TRect rect{1, 2, 3, 4};
  EXPECT_TRUE(t->GetSymbolPosition(3, rect));
  EXPECT_EQ(rect, (TRect{17, 3, 26, 11}));
  rect = TRect{1, 2, 3, 4};
  for (int index : {0, 2, 4, -1}) {
    EXPECT_FALSE(t->GetSymbolPosition(index, rect)) << index;
    EXPECT_EQ(rect, (TRect{1, 2, 3, 4}));
  }
  EXPECT_EQ(t->GetTextWidth(u"AzB"), 19);
  EXPECT_EQ(t->GetTextHeight(u"zBA"), 12);
  EXPECT_EQ(t->GetTextHeight(u"zz"), 0);
}

TEST_F(TextWidgetTest, DrawsEachGlyphFromThePictureOfTheFontThatHasIt) {
  Ref<TFontSubstituteResource> chain = Create<TFontSubstituteResource>();
  chain->Fonts.Add("first", SyntheticFont({{u'A', 2, 2}}, 200));
  chain->Fonts.Add("second", SyntheticFont({{u'A', 2, 2}, {u'X', 3, 2}}, 100));
  engine_->Resources["chain"] = chain;
  LoadWindow(
      "<widget name=\"t\" type=\"text_widget\" visible=\"yes\" resourcename=\"chain\" "
      "anchor_left=\"1\" anchor_top=\"1\" width=\"20\" height=\"5\" text=\"AXA\"/>"
      "<widget name=\"f\" type=\"text_widget\" visible=\"yes\" resourcename=\"font\" "
      "anchor_top=\"10\" width=\"20\" height=\"20\" text=\"B\" drawmode=\"fillcolor\" "
      "fillcolor=\"$FF00FF00\"/>");
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(30, 30);
  window_->Draw(target.get());
  EXPECT_EQ(target->GetPixel(1, 1), (TRGBQuad{255, 200, 0, 0}));
  EXPECT_EQ(target->GetPixel(3, 2), (TRGBQuad{255, 100, 0, 0})) << "X from the second font";
  EXPECT_EQ(target->GetPixel(6, 1), (TRGBQuad{255, 200, 0, 0}));
  EXPECT_EQ(target->GetPixel(8, 1), TRGBQuad{});
  EXPECT_EQ(target->GetPixel(0, 10), (TRGBQuad{255, 0, 255, 0}));
  EXPECT_EQ(target->GetPixel(8, 17), (TRGBQuad{255, 0, 255, 0}));
  EXPECT_EQ(target->GetPixel(9, 10), TRGBQuad{});
}

TEST_F(TextWidgetTest, WithoutAFontTheLayoutStaysAndNothingIsMeasuredOrDrawn) {
  engine_->Resources["image"] = SheetImage(10, 10);
  Ref<TTextWidget> t = Text(100, 20, "text=\"AB\"");
  const Places before = PlacesOf(t.get());
  for (const char* name : {"missing", "image"}) {
    t->SetProperty("resourcename", Variant(name));
    t->SetProperty("text", Variant(u"BBBB"));
    EXPECT_EQ(PlacesOf(t.get()), before) << name;
    EXPECT_EQ(t->GetTextWidth(u"AB"), 0) << name;
    EXPECT_EQ(t->GetTextHeight(u"AB"), 0) << name;
    Ref<TSurface> target = Create<TSurface>();
    target->SetSize(30, 30);
    EXPECT_NO_THROW(window_->Draw(target.get()));
    EXPECT_EQ(target->GetPixel(0, 0), TRGBQuad{}) << name;
  }
  // A widget never attached lays nothing out until it reaches its font.
  Ref<TTextWidget> loose = Create<TTextWidget>();
  loose->SetProperty("text", Variant(u"AB"));
  EXPECT_TRUE(loose->GetSymbols().empty());
}

// A window is laid out at start-up, often before the fonts of the later resources are loaded.
TEST_F(TextWidgetTest, AFontLoadedAfterTheLayoutIsUsedWhenItArrives) {
  Ref<TTextWidget> t = Text(100, 20, "resourcename=\"later\" text=\"AB\"");
  EXPECT_TRUE(t->GetSymbols().empty());
  engine_->Resources["later"] = engine_->Resources["font"];
  TRect rect;
  ASSERT_TRUE(t->GetSymbolPosition(2, rect));
  EXPECT_EQ(rect.Right - rect.Left, 9);
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(30, 30);
  window_->Draw(target.get());
  EXPECT_EQ(PlacesOf(t.get()), (Places{"0,0", "10,0"}));
}

TEST_F(TextWidgetTest, LoadedTextIsTranslatedAndPropertiesAreNot) {
  Ref<TTextWidget> t = Text(100, 20, "text=\"A%no such key%B\"");
  EXPECT_EQ(t->GetProperty("text").AsWideString(), u"AB");
  t->SetProperty("text", Variant(u"A%x%"));
  EXPECT_EQ(t->GetProperty("text").AsWideString(), u"A%x%");
  t->SetProperty("text_utf8", Variant("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(t->GetProperty("text").AsWideString(), u"\u00E9t\u00E9");
  EXPECT_EQ(t->GetProperty("text_utf8").AsString(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(t->GetSymbols().size(), 3u) << "every setter lays the text out again";
  t->SetProperty("multiline", Variant("not a boolean"));
  EXPECT_FALSE(t->GetProperty("multiline").AsBool());
}

}  // namespace
}  // namespace vc::ctest
