// fontgen: bakes a bitmap font from a TrueType face into a PNG atlas and the "resource" element
// (type "FontResource") that describes its glyph rectangles.
//
//   fontgen --font FILE.ttf --size PX [--bold] [--outline N] [--color RRGGBB[,RRGGBB]]
//           [--cell PX] [--chars RANGES] [--file PATH] --png OUT.png --xml OUT.xml NAME
//
// The glyphs are white unless a colour is given; two colours run from the top of the cell to
// its bottom.
//
// Text is laid out without a baseline or kerning: every glyph is a cell of one common height,
// as wide as its advance, with the glyph drawn at its place inside the cell. --cell widens every
// narrower cell to PX, the glyph in its middle: a text measured in such a font has each glyph's
// rectangle on its whole fixed-width cell.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NumberText.h"
#include "foundation/SimpleXML.h"
#include "tools/ToolMain.h"

namespace vc {
namespace {

constexpr int kGutter = 2;  // transparent pixels around every cell, so filtered blits never bleed
constexpr int kMinSize = 4;
constexpr int kMaxSize = 256;
constexpr int kMaxOutline = 16;
constexpr int kMaxCode = 0xFFFF;  // glyphs are looked up by one 16-bit code unit

struct Options {
  std::string fontPath;
  int size = 0;
  bool bold = false;
  int outline = 0;
  int cell = 0;  // the least cell width: a narrower glyph is centred in it
  uint32_t top = 0xFFFFFF, bottom = 0xFFFFFF;  // glyph colours at the cell's top and bottom
  std::string chars = "32-126,160-255";
  std::string file;  // path of the PNG as the resource names it; default: the PNG's file name
  std::string pngPath;
  std::string xmlPath;
  std::string name;
};

struct Glyph {
  int code = 0;
  int width = 0;               // cell width: the advance, plus the outline on both sides
  std::vector<uint8_t> cover;  // width x cell height coverage of the glyph itself
  int left = 0, top = 0;       // place in the atlas
};

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

int ParseInt(std::string_view text, const char* what) {
  int32_t value = 0;
  if (!vc::TryParseInt32(text, value))
    Fail(std::string("bad ") + what + " '" + std::string(text) + "'");
  return value;
}

// Six hexadecimal digits, RRGGBB.
uint32_t ParseColour(std::string_view text) {
  int64_t value = 0;
  const bool digits = text.size() == 6 && text.find_first_of("+-") == std::string_view::npos;
  if (!digits || !vc::TryParseInt64("$" + std::string(text), value, vc::TNumberSyntax::nsStrict,
                                    vc::TIntegerBase::ibDecimalOrHex))
    Fail("bad colour '" + std::string(text) + "'");
  return uint32_t(value);
}

// "32-126,160-255,8364": decimal codes and inclusive ranges. Control characters have no glyph
// and are left out; surrogate halves are no characters.
std::vector<int> ParseChars(std::string_view text) {
  std::vector<bool> wanted(kMaxCode + 1, false);
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(pos, comma - pos);
    if (item.empty()) Fail("bad --chars '" + std::string(text) + "'");
    size_t dash = item.find('-');
    int first = ParseInt(item.substr(0, dash), "character code");
    int last =
        dash == std::string_view::npos ? first : ParseInt(item.substr(dash + 1), "character code");
    if (first < 0 || last > kMaxCode || first > last)
      Fail("bad character range '" + std::string(item) + "' (codes 0-65535, first <= last)");
    for (int c = first; c <= last; ++c) wanted[c] = true;
    pos = comma + 1;
  }
  std::vector<int> codes;
  for (int c = 0; c <= kMaxCode; ++c) {
    bool control = c < 32 || (c >= 127 && c < 160);
    bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (wanted[c] && !control && !surrogate) codes.push_back(c);
  }
  return codes;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool haveSize = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("option " + std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--font") {
      o.fontPath = value();
    } else if (arg == "--size") {
      o.size = ParseInt(value(), "--size");
      haveSize = true;
    } else if (arg == "--bold") {
      o.bold = true;
    } else if (arg == "--outline") {
      o.outline = ParseInt(value(), "--outline");
    } else if (arg == "--cell") {
      o.cell = ParseInt(value(), "--cell");
    } else if (arg == "--color") {
      const std::string text = value();
      const size_t comma = text.find(',');
      o.top = ParseColour(std::string_view(text).substr(0, comma));
      o.bottom = comma == std::string::npos ? o.top
                                            : ParseColour(std::string_view(text).substr(comma + 1));
    } else if (arg == "--chars") {
      o.chars = value();
    } else if (arg == "--file") {
      o.file = value();
    } else if (arg == "--png") {
      o.pngPath = value();
    } else if (arg == "--xml") {
      o.xmlPath = value();
    } else if (o.name.empty()) {
      o.name = arg;
    } else {
      Fail("more than one font name given");
    }
  }
  if (o.fontPath.empty() || !haveSize || o.pngPath.empty() || o.xmlPath.empty() || o.name.empty())
    Fail("--font, --size, --png, --xml and a name are required");
  if (o.size < kMinSize || o.size > kMaxSize)
    Fail("--size must be " + std::to_string(kMinSize) + "-" + std::to_string(kMaxSize));
  if (o.outline < 0 || o.outline > kMaxOutline)
    Fail("--outline must be 0-" + std::to_string(kMaxOutline));
  if (o.cell < 0 || o.cell > kMaxSize * 4) Fail("--cell must be 0-" + std::to_string(kMaxSize * 4));
  if (o.file.empty()) o.file = std::filesystem::path(o.pngPath).filename().string();
  return o;
}

int Ceil26(FT_Pos v) {
  return static_cast<int>((v + 63) >> 6);
}
int Floor26(FT_Pos v) {
  return static_cast<int>(v >> 6);
}

class FontBaker {
 public:
  explicit FontBaker(const Options& o) : o_(o) {
    if (FT_Init_FreeType(&ft_.library)) Fail("cannot start FreeType");
    if (FT_New_Face(ft_.library, o.fontPath.c_str(), 0, &ft_.face))
      Fail("cannot open font '" + o.fontPath + "'");
    if (!FT_IS_SCALABLE(ft_.face)) Fail("font '" + o.fontPath + "' has no outlines");
    if (FT_Set_Pixel_Sizes(ft_.face, 0, o.size)) Fail("cannot set size " + std::to_string(o.size));
    // Synthetic bold as FreeType's own emboldening does it: the outline grows 1/24 em wider
    // and taller.
    emboldenStrength_ =
        o.bold ? FT_MulFix(ft_.face->units_per_EM, ft_.face->size->metrics.y_scale) / 24 : 0;
  }
  FontBaker(const FontBaker&) = delete;
  FontBaker& operator=(const FontBaker&) = delete;

  // Renders every wanted character that the face has. The cell height is the font's ascender
  // minus its descender, widened where a glyph (an accented capital, say) reaches beyond them,
  // so that no ink is cut off.
  std::vector<Glyph> Bake(const std::vector<int>& codes, int& cellHeight, int& missing) {
    struct Rendered {
      int code, advance, left, top, width, rows;
      std::vector<uint8_t> pixels;
    };
    std::vector<Rendered> rendered;
    int ascent = Ceil26(ft_.face->size->metrics.ascender);
    int descent = -Floor26(ft_.face->size->metrics.descender);
    missing = 0;
    FT_UInt spaceIndex = FT_Get_Char_Index(ft_.face, 32);
    for (int code : codes) {
      FT_UInt index = FT_Get_Char_Index(ft_.face, code);
      if (index == 0 && code == 160) index = spaceIndex;  // a no-break space looks like a space
      if (index == 0) {
        ++missing;
        continue;
      }
      Rendered r{code, 0, 0, 0, 0, 0, {}};
      Render(index, r.advance, r.left, r.top, r.width, r.rows, r.pixels);
      if (code == 32 || code == 160) r.advance = std::max(r.advance, std::max(1, o_.size / 4));
      if (r.rows > 0) {
        ascent = std::max(ascent, r.top);
        descent = std::max(descent, r.rows - r.top);
      }
      rendered.push_back(std::move(r));
    }
    int n = o_.outline;
    cellHeight = ascent + descent + 2 * n;
    std::vector<Glyph> glyphs;
    for (const Rendered& r : rendered) {
      Glyph g;
      g.code = r.code;
      g.width = std::max(r.advance + 2 * n, o_.cell);
      const int pad = (g.width - r.advance - 2 * n) / 2;
      g.cover.assign(static_cast<size_t>(g.width) * cellHeight, 0);
      // Keep ink that pokes out of the advance (a 'j' hanging left) inside the cell; only ink
      // wider than the advance itself is cut.
      int x0 = std::max(0, std::min(r.left, r.advance - r.width));
      int y0 = ascent - r.top;
      for (int y = 0; y < r.rows; ++y) {
        for (int x = 0; x < r.width; ++x) {
          int cx = x0 + x, cy = y0 + y;
          if (cx < 0 || cx >= r.advance || cy < 0 || cy >= ascent + descent) continue;
          g.cover[static_cast<size_t>(cy + n) * g.width + cx + n + pad] = r.pixels[y * r.width + x];
        }
      }
      glyphs.push_back(std::move(g));
    }
    return glyphs;
  }

 private:
  void Render(FT_UInt index, int& advance, int& left, int& top, int& width, int& rows,
              std::vector<uint8_t>& pixels) {
    if (FT_Load_Glyph(ft_.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT))
      Fail("cannot load glyph " + std::to_string(index));
    FT_GlyphSlot slot = ft_.face->glyph;
    FT_Pos advance26 = slot->advance.x;
    if (emboldenStrength_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Embolden(&slot->outline, emboldenStrength_);
      advance26 += emboldenStrength_;
    }
    advance = static_cast<int>((advance26 + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT))
      Fail("cannot render glyph " + std::to_string(index));
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0)
      Fail("unexpected bitmap mode for glyph " + std::to_string(index));
    left = slot->bitmap_left;
    top = slot->bitmap_top;
    width = static_cast<int>(bm.width);
    rows = static_cast<int>(bm.rows);
    pixels.assign(static_cast<size_t>(width) * rows, 0);
    for (int y = 0; y < rows; ++y) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width, src, width);
    }
  }

  const Options& o_;
  // Released by a member of its own, so a constructor that fails half-way still frees it.
  struct Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
      if (face) FT_Done_Face(face);
      if (library) FT_Done_FreeType(library);
    }
  } ft_;
  FT_Pos emboldenStrength_ = 0;
};

// Rows of cells, left to right; the atlas is the narrowest power-of-two width (64 at least)
// whose packed height does not exceed it, and exactly as tall as the rows need.
void Pack(std::vector<Glyph>& glyphs, int cellHeight, int& atlasWidth, int& atlasHeight) {
  auto layout = [&](int width, bool place) {
    int x = kGutter, y = kGutter;
    for (Glyph& g : glyphs) {
      if (x + g.width + kGutter > width && x > kGutter) {
        x = kGutter;
        y += cellHeight + kGutter;
      }
      if (place) g.left = x, g.top = y;
      x += g.width + kGutter;
    }
    return y + cellHeight + kGutter;
  };
  int widest = 0;
  for (const Glyph& g : glyphs) widest = std::max(widest, g.width);
  atlasWidth = 64;
  while (atlasWidth < widest + 2 * kGutter || layout(atlasWidth, false) > atlasWidth) {
    if (atlasWidth >= 16384) Fail("glyphs do not fit a 16384 pixel wide atlas");
    atlasWidth *= 2;
  }
  atlasHeight = layout(atlasWidth, true);
}

// Straight (not premultiplied) RGBA: the glyph is white with its coverage as alpha; an outline
// is black, grown from the coverage by N pixels with a soft one-pixel rim, and lies under it.
std::vector<uint8_t> Compose(const std::vector<Glyph>& glyphs, int cellHeight, int outline,
                             int atlasWidth, int atlasHeight, uint32_t top = 0xFFFFFF,
                             uint32_t bottom = 0xFFFFFF) {
  std::vector<uint8_t> rgba(static_cast<size_t>(atlasWidth) * atlasHeight * 4, 0);
  const uint8_t background = outline > 0 ? 0 : 255;
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = background;

  std::vector<uint8_t> weight;  // disc of the outline, 0-255 by distance
  int span = 2 * outline + 1;
  if (outline > 0) {
    weight.resize(static_cast<size_t>(span) * span);
    for (int dy = -outline; dy <= outline; ++dy)
      for (int dx = -outline; dx <= outline; ++dx) {
        double w = outline + 0.5 - std::sqrt(double(dx * dx + dy * dy));
        weight[(dy + outline) * span + dx + outline] =
            static_cast<uint8_t>(std::clamp<long>(std::lround(w * 255.0), 0, 255));
      }
  }

  std::vector<uint8_t> grown;
  for (const Glyph& g : glyphs) {
    auto cover = [&](int x, int y) {
      bool inside = x >= 0 && x < g.width && y >= 0 && y < cellHeight;
      return inside ? int(g.cover[static_cast<size_t>(y) * g.width + x]) : 0;
    };
    grown.assign(g.cover.size(), 0);
    // Spread each covered pixel over the disc. A fully covered pixel whose four neighbours are
    // fully covered too adds nothing: a fully covered edge pixel is never farther away.
    for (int y = 0; y < cellHeight && outline > 0; ++y) {
      for (int x = 0; x < g.width; ++x) {
        int c = cover(x, y);
        if (c == 0) continue;
        if (c == 255 && cover(x - 1, y) == 255 && cover(x + 1, y) == 255 &&
            cover(x, y - 1) == 255 && cover(x, y + 1) == 255)
          continue;
        for (int dy = -outline; dy <= outline; ++dy) {
          int ty = y + dy;
          if (ty < 0 || ty >= cellHeight) continue;
          for (int dx = -outline; dx <= outline; ++dx) {
            int tx = x + dx;
            if (tx < 0 || tx >= g.width) continue;
            int w = weight[(dy + outline) * span + dx + outline];
            uint8_t& o = grown[static_cast<size_t>(ty) * g.width + tx];
            o = static_cast<uint8_t>(std::max<int>(o, (c * w + 127) / 255));
          }
        }
      }
    }
    for (int y = 0; y < cellHeight; ++y) {
      for (int x = 0; x < g.width; ++x) {
        int glyphA = cover(x, y);
        int outlineA = grown[static_cast<size_t>(y) * g.width + x];
        // The glyph's colour over the black outline, kept as straight colour and alpha.
        int a = glyphA + (outlineA * (255 - glyphA) + 127) / 255;
        uint8_t* p = &rgba[(static_cast<size_t>(g.top + y) * atlasWidth + g.left + x) * 4];
        for (int ch = 0; ch < 3; ++ch) {
          const int shift = 16 - 8 * ch;
          const int t = int(top >> shift & 0xFF), b = int(bottom >> shift & 0xFF);
          const int colour = cellHeight > 1 ? t + (b - t) * y / (cellHeight - 1) : t;
          p[ch] = static_cast<uint8_t>(a > 0 ? (glyphA * colour + a / 2) / a : background);
        }
        p[3] = static_cast<uint8_t>(a);
      }
    }
  }
  return rgba;
}

void WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot write '" + path + "'");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    Fail("out of memory writing '" + path + "'");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    Fail("cannot write '" + path + "'");
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) Fail("cannot write '" + path + "'");
}

void WriteXml(const Options& o, const std::vector<Glyph>& glyphs, int cellHeight) {
  std::string xml = "<resource name=\"" + XmlEscape(o.name) + "\" file=\"" + XmlEscape(o.file) +
                    "\" type=\"FontResource\" format=\"png\">\n  <symbols>\n";
  for (const Glyph& g : glyphs) {
    xml += "    <symbol scancode=\"" + std::to_string(g.code) + "\" left=\"" +
           std::to_string(g.left) + "\" top=\"" + std::to_string(g.top) + "\" width=\"" +
           std::to_string(g.width) + "\" height=\"" + std::to_string(cellHeight) + "\"/>\n";
  }
  xml += "  </symbols>\n</resource>\n";
  std::ofstream out(o.xmlPath, std::ios::binary);
  out << xml;
  out.close();
  if (!out) Fail("cannot write '" + o.xmlPath + "'");
}

int Run(int argc, char** argv) {
  Options o = ParseOptions(argc, argv);
  std::vector<int> codes = ParseChars(o.chars);
  int cellHeight = 0, missing = 0;
  std::vector<Glyph> glyphs;
  {
    FontBaker baker(o);
    glyphs = baker.Bake(codes, cellHeight, missing);
  }
  if (glyphs.empty()) Fail("the font has none of the wanted characters");
  if (missing > 0)
    std::fprintf(stderr, "fontgen: '%s' lacks %d of the wanted characters\n", o.fontPath.c_str(),
                 missing);
  int atlasWidth = 0, atlasHeight = 0;
  Pack(glyphs, cellHeight, atlasWidth, atlasHeight);
  WritePng(o.pngPath,
           Compose(glyphs, cellHeight, o.outline, atlasWidth, atlasHeight, o.top, o.bottom),
           atlasWidth, atlasHeight);
  WriteXml(o, glyphs, cellHeight);
  return 0;
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{
      "fontgen",
      "fontgen --font FILE.ttf --size PX [--bold] [--outline N] [--cell PX] [--chars RANGES]\n"
      "               [--file PATH] --png OUT.png --xml OUT.xml NAME\n",
      {{"--font", true},
       {"--size", true},
       {"--bold"},
       {"--outline", true},
       {"--cell", true},
       {"--color", true},
       {"--chars", true},
       {"--file", true},
       {"--png", true},
       {"--xml", true}}};
  return vc::tool::ToolMain(argc, argv, spec, [&](const auto&) { return vc::Run(argc, argv); });
}
