// Bitmap fonts: glyph tables, lookups by character, font substitutes and the surface that goes
// with each glyph; a font baked by fontgen loads through the same path.

#include "engine/EngineFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineRegistry.h"
#include "tests/engine/ResourceFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

extern char** environ;

namespace vc {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using testing::TTestOwner;
using testing::WriteRgbaPng;

// Each test gets two PNG files in its owner's file map before any resource is loaded: a.png is 16
// by 8 and b.png is 32 by 8, each a single colour. Those widths are what GetWidth later reports
// for the fonts built on them.
class FontsTest : public ::testing::Test {
 protected:
  // Registration runs once for the whole suite, before any test loads text that names the
  // FontResource, FontSubstituteResource or ImageResource types.
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
  }
  void SetUp() override {
    owner->Files["a.png"] = WriteRgbaPng(16, 8, [](int, int) { return 0xFFAA0000u; });
    owner->Files["b.png"] = WriteRgbaPng(32, 8, [](int, int) { return 0xFF00BB00u; });
  }
  // Wraps the given resource elements in an <r><content> root and loads them synchronously into
  // the owner's resource collection, so every resource exists when Load returns.
  void Load(const std::string& resources) {
    LoadResourcesFromText("<r><content>" + resources + "</content></r>", "fonts", lm_Synchronous,
                          owner.get(), owner->Resources.get(), nullptr);
  }
  Ref<IFontResource> Font(const std::string& name) {
    return QueryInterface<IFontResource>(owner->GetResource(name));
  }

  // A fresh owner is made for each test, so neither files nor resources carry over between tests.
  Ref<TTestOwner> owner = Create<TTestOwner>();
};

// Of the eight entries in the first table, four survive: the first 65, 068, 32 and 8364. The
// second 65 is a duplicate, 66 has no height, 67 has a left that is no number and the last has no
// scancode. The second <symbols> table is not read at all.
TEST_F(FontsTest, GlyphTableDropsBadEntriesAndKeepsTheFirstOfACode) {
  Load(R"(<resource type="FontResource" name="f" file="a.png" format="png">
            <symbols>
              <symbol scancode="65" left="1" top="2" width="3" height="4"/>
              <symbol scancode="65" left="9" top="9" width="9" height="9"/>
              <symbol scancode="66" left="0" top="0" width="2"/>
              <symbol scancode="67" left="x" top="0" width="2" height="2"/>
              <symbol scancode="068" left="0" top="0" width="2" height="2"/>
              <symbol scancode="32" left="5" top="0" width="0" height="7"/>
              <symbol scancode="8364" left="10" top="1" width="5" height="6"/>
              <symbol left="0" top="0" width="1" height="1"/>
            </symbols>
            <symbols><symbol scancode="69" left="0" top="0" width="1" height="1"/></symbols>
          </resource>)");
  Ref<IFontResource> font = Font("f");
  ASSERT_TRUE(font);
  Ref<ISymbol> a = font->GetSymbol(u"A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetScanCode(), 65);
  // The rect is built as left, top, left+width, top+height, so 1, 2, 3, 4 gives {1, 2, 4, 6}.
  EXPECT_EQ(a->GetRect(), (TRect{1, 2, 4, 6}));
  EXPECT_EQ(a->GetWidth(), 3);
  EXPECT_EQ(a->GetHeight(), 4);
  EXPECT_EQ(font->GetSymbol(u"ABC"), a);  // the first character only
  EXPECT_FALSE(font->GetSymbol(u""));
  EXPECT_FALSE(font->GetSymbol(u"B"));  // no height
  EXPECT_FALSE(font->GetSymbol(u"C"));  // left not a number
  EXPECT_FALSE(font->GetSymbol(u"D"));  // written 068: loaded, never found
  EXPECT_FALSE(font->GetSymbol(u"E"));  // in a second table
  Ref<ISymbol> space = font->GetSymbol(u" ");
  ASSERT_TRUE(space);
  // A zero width does not drop an entry; only the faults listed above do.
  EXPECT_EQ(space->GetWidth(), 0);
  // Code point 8364 is the euro sign, and left 10, top 1, width 5, height 6 gives {10, 1, 15, 7}.
  EXPECT_EQ(font->GetSymbol(u"\u20AC")->GetRect(), (TRect{10, 1, 15, 7}));

  auto fontObject = QueryInterface<TFontResource>(font);
  EXPECT_EQ(fontObject->Symbols->GetCount(), 4);  // 65, 068, 32, 8364
  TGlyph glyph = font->GetGlyph(u"A");
  EXPECT_EQ(glyph.Symbol, a);
  // A glyph pairs the symbol with the surface of the font it came from.
  EXPECT_EQ(glyph.Surface, font->GetSurface());
  // The font's width is the width of its image, here the 16 of a.png.
  EXPECT_EQ(font->GetWidth(), 16);

  // The table outlives the picture: a font whose image is gone answers glyphs and no surface.
  fontObject->Detach();
  glyph = font->GetGlyph(u"A");
  EXPECT_EQ(glyph.Symbol, a);
  EXPECT_FALSE(glyph.Surface);
}

// Lookups are kept aside per character; any change of the table, also one that leaves the count
// as it was, is seen by the next lookup.
TEST_F(FontsTest, LookupsFollowEveryChangeOfTheTable) {
  // The symbol is named by its decimal code, and that name is what Delete(Variant("65")) matches.
  auto glyph = [](int code, TRect rect) {
    Ref<TSymbol> symbol = Create<TSymbol>();
    symbol->SetName(std::to_string(code));
    symbol->ScanCode = code;
    symbol->Rect = rect;
    return symbol;
  };
  Ref<TFontResource> font = Create<TFontResource>();
  font->Symbols->AddSymbol(glyph(65, {0, 0, 3, 4}));
  font->Symbols->AddSymbol(glyph(66, {3, 0, 6, 4}));
  ASSERT_EQ(font->GetSymbol(u"A")->GetRect(), (TRect{0, 0, 3, 4}));
  ASSERT_TRUE(font->GetSymbol(u"B"));
  EXPECT_FALSE(font->GetSymbol(u"C"));

  // Replaced under the same code: one removed, one added.
  font->Symbols->Delete(Variant("65"));
  font->Symbols->AddSymbol(glyph(65, {8, 0, 12, 5}));
  ASSERT_TRUE(font->GetSymbol(u"A"));
  EXPECT_EQ(font->GetSymbol(u"A")->GetRect(), (TRect{8, 0, 12, 5}));
  font->Symbols->Delete(Variant("66"));
  font->Symbols->AddSymbol(glyph(67, {0, 5, 2, 7}));
  EXPECT_FALSE(font->GetSymbol(u"B")) << "removed";
  EXPECT_TRUE(font->GetSymbol(u"C")) << "added";
  // The order is now 65 then 67: 66 went first, 65 was re-added after it, 66 was deleted and 67
  // added. Position 0 is therefore the new 65.
  font->Symbols->Delete(Variant(0));
  EXPECT_FALSE(font->GetSymbol(u"A")) << "removed by position";
  font->Symbols->Clear();
  EXPECT_FALSE(font->GetSymbol(u"C")) << "cleared";
}

// Round trips a symbol through text storage: scancode and rect come back, and the loaded symbol is
// not persistent.
TEST_F(FontsTest, SymbolsStoreTheirFiveAttributes) {
  Ref<TSymbol> symbol = Create<TSymbol>();
  symbol->ScanCode = 1025;
  symbol->Rect = TRect{3, 4, 10, 20};
  Ref<IHierStorageRoot> root = CreateStorage("symbol");
  root->SaveObject(symbol.get());
  Ref<TSymbol> back = Create<TSymbol>();
  back->LoadFromStorage(LoadStorageFromString(root->SaveToString()).get());
  EXPECT_EQ(back->ScanCode, 1025);
  EXPECT_EQ(back->Rect, symbol->Rect);
  EXPECT_FALSE(back->GetPersistent());
  // Unlike the font loader, which quietly drops a bad entry, loading a single symbol that has only
  // a scancode throws.
  EXPECT_THROW(back->LoadFromStorage(LoadStorageFromString("<symbol scancode=\"1\"/>").get()),
               EConvertError);
}

// Both fonts define "2", each with its own rect. "1" exists only in A and "3" only in B. "picture"
// is an image, not a font.
const char* const kTwoFonts =
    R"(<resource type="FontResource" name="A" file="a.png" format="png"><symbols>
         <symbol scancode="49" left="0" top="0" width="4" height="8"/>
         <symbol scancode="50" left="4" top="0" width="4" height="8"/>
       </symbols></resource>
       <resource type="FontResource" name="B" file="b.png" format="png"><symbols>
         <symbol scancode="50" left="20" top="0" width="6" height="8"/>
         <symbol scancode="51" left="26" top="0" width="6" height="8"/>
       </symbols></resource>
       <resource type="ImageResource" name="picture" file="a.png" format="png"/>)";

// Of the five names, only A and B become fonts of the substitute. "picture" is no font, and "none"
// and the lower-case "a" name no resource. A is found even though the attribute starts with a
// space.
TEST_F(FontsTest, ASubstituteSearchesItsFontsInOrder) {
  Load(std::string(kTwoFonts) +
       R"(<resource type="FontSubstituteResource" name="sub" fonts=" A,picture,none,B,a "/>)");
  Ref<IFontResource> sub = Font("sub");
  ASSERT_TRUE(sub);
  EXPECT_EQ(QueryInterface<TFontSubstituteResource>(sub)->Fonts.GetCount(), 2);
  // Before any lookup, the substitute has no current font, so its width is 0 and it has no
  // surface.
  EXPECT_EQ(sub->GetWidth(), 0);
  EXPECT_FALSE(sub->GetSurface());

  const Ref<ISurface> surfaceA = Font("A")->GetSurface(), surfaceB = Font("B")->GetSurface();
  // The substitute's surface and width follow the font where the last lookup stopped. Finding "2"
  // selects A, and finding "3" selects B, whose image gives the width 32.
  EXPECT_EQ(sub->GetSymbol(u"2"), Font("A")->GetSymbol(u"2"));  // in both: from the first
  EXPECT_EQ(sub->GetSurface(), surfaceA);
  EXPECT_EQ(sub->GetSymbol(u"3"), Font("B")->GetSymbol(u"3"));
  EXPECT_EQ(sub->GetSurface(), surfaceB);
  EXPECT_EQ(sub->GetWidth(), 32);
  EXPECT_FALSE(sub->GetSymbol(u"4"));
  EXPECT_EQ(sub->GetSurface(), surfaceB);  // left on the last font tried

  // A glyph comes with its own font's picture, whatever is asked next.
  TGlyph fromA = sub->GetGlyph(u"1");
  TGlyph fromB = sub->GetGlyph(u"3");
  EXPECT_EQ(fromA.Surface, surfaceA);
  EXPECT_EQ(fromA.Symbol->GetRect(), (TRect{0, 0, 4, 8}));
  EXPECT_EQ(fromB.Surface, surfaceB);
  EXPECT_FALSE(sub->GetGlyph(u"").Symbol);

  // Once detached, the substitute has no fonts left to search and no surface.
  QueryInterface<IResourceSlave>(sub)->Detach();
  EXPECT_FALSE(sub->GetSymbol(u"1"));
  EXPECT_FALSE(sub->GetSurface());
}

// A substitute resolves its font names when it is loaded, so it only finds fonts declared above
// it. Names in the list are split at commas but not trimmed.
TEST_F(FontsTest, ASubstituteFindsOnlyFontsDeclaredBeforeItAndExactNames) {
  Load(R"(<resource type="FontSubstituteResource" name="early" fonts="A"/>
          <resource type="FontSubstituteResource" name="spaced" fonts="B, A"/>)" +
       std::string(kTwoFonts) +
       R"(<resource type="FontSubstituteResource" name="spaced2" fonts="B, A"/>
          <resource type="FontSubstituteResource" name="chain" fonts="spaced2,A"/>)");
  EXPECT_FALSE(Font("early")->GetSymbol(u"1"));
  // In "B, A" only B is kept; the " A" with its leading space matches nothing. "spaced", declared
  // before both fonts, is not checked beyond being loaded.
  EXPECT_EQ(QueryInterface<TFontSubstituteResource>(Font("spaced2"))->Fonts.GetCount(), 1);
  EXPECT_FALSE(Font("spaced2")->GetSymbol(u"1"));  // " A" names no resource
  // A substitute may list a substitute; the glyph still carries its font's picture.
  TGlyph glyph = Font("chain")->GetGlyph(u"3");
  // "3" is reached through chain, then spaced2, then B, and the glyph carries B's surface.
  EXPECT_EQ(glyph.Surface, Font("B")->GetSurface());
}

// fontgen's FontResource element and PNG atlas load as a font whose glyphs lie inside the image.
TEST_F(FontsTest, AFontBakedByFontgenLoads) {
  // VC_BINARY_DIR comes from the build and points at the folder where the fontgen tool is built.
  const std::string fontgen = VC_BINARY_DIR "/tools/fontgen";
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(fontgen) || !fs::exists(face)) GTEST_SKIP() << "fontgen or DejaVu missing";
  const test::TempFolder dir("vc-fonts");
  // --file sets the name written into the generated XML, and --png sets where the atlas is
  // written. The test then stores the atlas under that --file name so the loader finds it in the
  // owner's files.
  ASSERT_EQ(RunTool(fontgen, {"--font", face, "--size", "14", "--chars", "32-126,8364", "--file",
                              "fonts/sans.png", "--png", (dir / "sans.png").string(), "--xml",
                              (dir / "sans.xml").string(), "sans"}),
            0);
  std::ifstream png(dir / "sans.png", std::ios::binary), xml(dir / "sans.xml");
  owner->Files["fonts/sans.png"] = std::string(std::istreambuf_iterator<char>(png), {});
  Load(std::string(std::istreambuf_iterator<char>(xml), {}));

  Ref<IFontResource> font = Font("sans");
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->GetSurface());
  // The range 32 to 126 is 95 characters, plus the single 8364.
  EXPECT_EQ(QueryInterface<TFontResource>(font)->Symbols->GetCount(), 95 + 1);
  // Covers a capital letter, a letter with a descender, the space, the last ASCII character and
  // the euro sign. Each must lie inside its own glyph surface and have a height above 0, even the
  // space.
  for (char16_t ch : std::u16string(u"Ag ~\u20AC")) {
    SCOPED_TRACE(int(ch));
    TGlyph glyph = font->GetGlyph(std::u16string(1, ch));
    ASSERT_TRUE(glyph.Symbol);
    const TRect r = glyph.Symbol->GetRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, glyph.Surface->GetWidth());
    EXPECT_LE(r.Bottom, glyph.Surface->GetHeight());
    EXPECT_GT(glyph.Symbol->GetHeight(), 0);
  }
  // The letter's cell holds ink.
  const TRect a = font->GetSymbol(u"A")->GetRect();
  // Counts the pixels in A's cell whose alpha is above 128; more than 5 such pixels shows the
  // letter was drawn.
  int ink = 0;
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x) ink += font->GetSurface()->GetPixel(x, y).A > 128;
  EXPECT_GT(ink, 5);
}

}  // namespace
}  // namespace vc
