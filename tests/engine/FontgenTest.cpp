// Runs the built fontgen on a DejaVu face and checks the atlas and glyph table the font loader
// will read: rectangles inside the image, apart, one height, gutters clear.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

extern char** environ;

namespace vc {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunTool;

const std::string kFontgen = VC_BINARY_DIR "/tools/fontgen";
const std::string kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Symbol {
  int code, left, top, width, height;
};

struct Font {
  std::map<std::string, std::string> resource;  // attributes of the "resource" element
  std::vector<Symbol> symbols;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  const Symbol* Find(int code) const {
    for (const Symbol& s : symbols)
      if (s.code == code) return &s;
    return nullptr;
  }
  // Rows are packed RGBA with no padding, so byte offset is (y * width + x) * 4; for example,
  // pixel (3, 2) in a 10-wide image starts at byte 92.
  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

int ToInt(const std::string& text) {
  // Stays -1 when the text does not start with digits, such as for a missing attribute read back
  // as an empty string.
  int v = -1;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::map<std::string, std::string> Attributes(const std::string& tag) {
  std::map<std::string, std::string> out;
  // Captures each name="value" pair; a repeated name keeps its last value because later matches
  // overwrite the map entry.
  static const std::regex attr(R"re((\w+)="([^"]*)")re");
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attr); it != std::sregex_iterator();
       ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

class FontgenTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Bakes `name` with the extra options and reads the result back; fails the test on errors.
  Font Bake(const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "--font",           kFace, "--size", "16", "--png", Path(name + ".png"), "--xml",
        Path(name + ".xml")};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(name);
    Font font;
    int rc = RunTool(kFontgen, args, Path("stderr.txt"));
    EXPECT_EQ(rc, 0) << ReadFile(Path("stderr.txt"));
    if (rc != 0) return font;

    std::string xml = ReadFile(Path(name + ".xml"));
    std::smatch m;
    // ECMAScript ^ anchors at the start of the whole string, so the file must begin with the
    // resource tag; if the search fails, m.str() is empty and the attribute map stays empty.
    EXPECT_TRUE(std::regex_search(xml, m, std::regex("^<resource [^>]*>")));
    font.resource = Attributes(m.str());
    static const std::regex symbol("<symbol [^>]*/>");
    // Symbols are kept in file order, which the code-list comparisons in the tests rely on.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), symbol);
         it != std::sregex_iterator(); ++it) {
      auto a = Attributes(it->str());
      font.symbols.push_back({ToInt(a["scancode"]), ToInt(a["left"]), ToInt(a["top"]),
                              ToInt(a["width"]), ToInt(a["height"])});
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, Path(name + ".png").c_str()));
    // The format is set after begin_read so libpng converts whatever it read to RGBA, and
    // PNG_IMAGE_SIZE below depends on this format.
    image.format = PNG_FORMAT_RGBA;
    font.width = static_cast<int>(image.width);
    font.height = static_cast<int>(image.height);
    font.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, matching Font::Pixel.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, font.rgba.data(), 0, nullptr));
    return font;
  }

  test::TempFolder dir_{"vc-fontgen"};
};

// The rules every baked font keeps, whatever the options.
void ExpectSoundLayout(const Font& f) {
  ASSERT_FALSE(f.symbols.empty());
  // The first symbol sets the common height that every other symbol must match.
  const int height = f.symbols[0].height;
  EXPECT_GT(height, 0);
  std::vector<bool> covered(size_t(f.width) * f.height, false);
  for (const Symbol& s : f.symbols) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(s.height, height);
    EXPECT_GE(s.left, 0);
    EXPECT_GE(s.top, 0);
    EXPECT_LE(s.left + s.width, f.width);
    EXPECT_LE(s.top + s.height, f.height);
    // Out-of-bounds rectangles are skipped after being reported so the coverage index below cannot
    // leave the vector.
    if (s.left < 0 || s.top < 0 || s.left + s.width > f.width || s.top + s.height > f.height)
      continue;
    for (int y = s.top; y < s.top + s.height; ++y)
      for (int x = s.left; x < s.left + s.width; ++x) {
        // ASSERT stops at the first shared pixel instead of flooding the log with every
        // overlapping pixel.
        ASSERT_FALSE(covered[size_t(y) * f.width + x]) << "glyphs overlap at " << x << "," << y;
        covered[size_t(y) * f.width + x] = true;
      }
  }
  // Gutters and unused space stay clear, so no neighbour bleeds into a glyph.
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (!covered[size_t(y) * f.width + x]) {
        // Any uncovered pixel with non-zero alpha fails, so glyphs need fully transparent gutters
        // around them.
        ASSERT_EQ(f.Pixel(x, y)[3], 0) << x << "," << y;
      }
  // Both the ordinary space and the no-break space must exist with real width, even though they
  // draw nothing.
  for (int code : {32, 160}) {
    const Symbol* space = f.Find(code);
    ASSERT_NE(space, nullptr) << code;
    EXPECT_GT(space->width, 0) << code;
  }
}

// Returns the largest alpha inside the rectangle; 0 means the glyph is blank and 255 means at
// least one pixel is fully covered.
int MaxAlpha(const Font& f, const Symbol& s) {
  int top = 0;
  for (int y = s.top; y < s.top + s.height; ++y)
    for (int x = s.left; x < s.left + s.width; ++x) top = std::max(top, int(f.Pixel(x, y)[3]));
  return top;
}

TEST_F(FontgenTest, DefaultSetIsWhiteCoverageInTheLoaderLayout) {
  Font f = Bake("plain", {"--file", R"(data\fonts\plain.png)"});
  ASSERT_NO_FATAL_FAILURE(ExpectSoundLayout(f));
  EXPECT_EQ(f.resource["name"], "plain");
  EXPECT_EQ(f.resource["type"], "FontResource");
  EXPECT_EQ(f.resource["format"], "png");
  // The --file value is copied verbatim, backslashes included, into the file attribute.
  EXPECT_EQ(f.resource["file"], R"(data\fonts\plain.png)");

  std::vector<int> codes, expected;
  for (const Symbol& s : f.symbols) codes.push_back(s.code);
  // The default set is 95 printable ASCII codes plus 96 codes from 160 to 255, 191 in all, in
  // ascending order.
  for (int c = 32; c <= 126; ++c) expected.push_back(c);
  for (int c = 160; c <= 255; ++c) expected.push_back(c);
  EXPECT_EQ(codes, expected);

  EXPECT_EQ(MaxAlpha(f, *f.Find(32)), 0);
  EXPECT_EQ(MaxAlpha(f, *f.Find(160)), 0);
  EXPECT_GE(MaxAlpha(f, *f.Find('A')), 250);
  EXPECT_GE(MaxAlpha(f, *f.Find(0xC5)), 250);  // A with ring: taller than the capitals
  // Colour is white everywhere a glyph shows: coverage lives in alpha only.
  for (size_t i = 0; i < f.rgba.size(); i += 4)
    if (f.rgba[i + 3] > 0) {
      // The sum reaches 765 only when red, green and blue are each 255.
      ASSERT_EQ(f.rgba[i] + f.rgba[i + 1] + f.rgba[i + 2], 3 * 255);
    }
}

TEST_F(FontgenTest, OptionsKeepTheLayoutRules) {
  Font plain = Bake("plain", {});
  ASSERT_FALSE(plain.symbols.empty());
  // Without --file, the attribute is the PNG's file name alone, not its full path.
  EXPECT_EQ(plain.resource["file"], "plain.png");
  const Symbol a = *plain.Find('A');

  Font bold = Bake("bold", {"--bold"});
  ASSERT_NO_FATAL_FAILURE(ExpectSoundLayout(bold));
  EXPECT_GT(bold.Find('A')->width, a.width);
  EXPECT_GT(bold.Find('l')->width, plain.Find('l')->width);

  Font outlined = Bake("outlined", {"--outline", "2"});
  ASSERT_NO_FATAL_FAILURE(ExpectSoundLayout(outlined));
  // An outline of 2 adds 2 pixels on each side, so an 'A' 10 wide becomes 14.
  EXPECT_EQ(outlined.Find('A')->width, a.width + 4);
  EXPECT_EQ(outlined.Find('A')->height, a.height + 4);
  const Symbol& o = *outlined.Find('A');
  bool darkRim = false;
  for (int y = o.top; y < o.top + o.height; ++y)
    for (int x = o.left; x < o.left + o.width; ++x) {
      const uint8_t* p = outlined.Pixel(x, y);
      // A dark rim pixel is fully opaque with a red channel below 40.
      darkRim = darkRim || (p[3] == 255 && p[0] < 40);
    }
  EXPECT_TRUE(darkRim) << "the outline is dark and opaque";

  // Control characters get no glyph even when asked for.
  Font some = Bake("some", {"--chars", "0-40,65,127-161"});
  ASSERT_NO_FATAL_FAILURE(ExpectSoundLayout(some));
  std::vector<int> codes;
  for (const Symbol& s : some.symbols) codes.push_back(s.code);
  // Codes 0–31 and 127–159 are dropped from the requested ranges, so only 32–40, 65, 160 and 161
  // remain.
  EXPECT_EQ(codes, (std::vector<int>{32, 33, 34, 35, 36, 37, 38, 39, 40, 65, 160, 161}));
}

TEST_F(FontgenTest, SameInputGivesSameBytes) {
  Bake("one", {"--outline", "1", "--bold"});
  // The first outputs are copied aside because the second bake reuses the same name and overwrites
  // them.
  fs::copy_file(Path("one.png"), Path("first.png"));
  fs::copy_file(Path("one.xml"), Path("first.xml"));
  Bake("one", {"--outline", "1", "--bold"});
  EXPECT_EQ(ReadFile(Path("one.png")), ReadFile(Path("first.png")));
  EXPECT_EQ(ReadFile(Path("one.xml")), ReadFile(Path("first.xml")));
}

TEST_F(FontgenTest, BadArgumentsFailWithAMessage) {
  const std::string png = Path("x.png"), xml = Path("x.xml");
  // Covers a missing font file, zero size, a size with a suffix, a reversed range, an empty list
  // item, a code of 70000, a negative outline, no resource name, an output directory that does not
  // exist, and an option with no value.
  const std::vector<std::vector<std::string>> cases = {
      {"--font", Path("missing.ttf"), "--size", "16", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "0", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16px", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16", "--chars", "90-65", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16", "--chars", "32,,40", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16", "--chars", "70000", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16", "--outline", "-1", "--png", png, "--xml", xml, "x"},
      {"--font", kFace, "--size", "16", "--png", png, "--xml", xml},
      {"--font", kFace, "--size", "16", "--png", Path("no/such/dir.png"), "--xml", xml, "x"},
      {"--font", kFace, "--size"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(RunTool(kFontgen, args, Path("stderr.txt")), 1);
    // Every failure must exit with 1 and write a message prefixed "fontgen: "; stderr.txt is
    // overwritten by each run, so each check reads only its own case.
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("fontgen: "), std::string::npos);
  }
}

}  // namespace
}  // namespace vc
