// PNG of every colour type, JPEG and jpng into surfaces; size limits; truncated and hostile files;
// image resources over an owner that serves files from memory.

#include "engine/ImageDecoders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/EngineRegistry.h"
#include "tests/engine/ResourceFixtures.h"

namespace vc {
namespace {

using testing::PngSpec;
using testing::TTestOwner;
using testing::WriteJpeg;
using testing::WritePng;
using testing::WriteRgbaPng;
using testing::WriteSolidJpeg;

// Wraps the byte-range decoder so a test can pass a whole encoded file held in a std::string.
Ref<ISurface> Png(const std::string& file) {
  return DecodePng(file.data(), file.size());
}
Ref<ISurface> Jpeg(const std::string& file) {
  return DecodeJpeg(file.data(), file.size());
}

// Reads the surface row by row, left to right within each row. Each pixel is packed as $AARRGGBB,
// so a whole image compares against PngCase::Expected in one EXPECT_EQ.
std::vector<uint32_t> Pixels(ISurface* surface) {
  std::vector<uint32_t> out;
  for (int y = 0; y < surface->GetHeight(); ++y)
    for (int x = 0; x < surface->GetWidth(); ++x)
      out.push_back(ARGBFromRGBQuad(surface->GetPixel(x, y)));
  return out;
}

// Alpha must match exactly, while each colour channel may differ by up to tolerance to absorb JPEG
// rounding. TRGBQuad is built in A, R, G, B order throughout.
bool Near(TRGBQuad a, TRGBQuad b, int tolerance) {
  return a.A == b.A && std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}

struct PngCase {
  const char* Name;
  PngSpec Spec;
  std::vector<uint32_t> Expected;  // $AARRGGBB, rows top-down
};

// Fills the fields every case needs; palette, transparency key and interlace are set on the
// returned spec afterwards. Samples hold one value per channel per pixel in row order, at the
// spec's bit depth.
PngSpec Spec(int w, int h, int colourType, int depth, std::vector<uint16_t> samples) {
  PngSpec s;
  s.Width = w;
  s.Height = h;
  s.ColourType = colourType;
  s.Depth = depth;
  s.Samples = std::move(samples);
  return s;
}

// Each expected value keeps the high byte of a 16-bit sample rather than rounding it. So rgb16's
// 0xABFF gives 0xAB and rgba16's 0x7F80 gives 0x7F, and a rounding decoder would fail. Low depths
// are scaled to full range: grey4's 5 becomes 5 * 17 = 0x55 and grey1's 1 becomes 0xFF.
std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  cases.push_back({"rgba8",
                   Spec(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40, 250, 251, 252, 0}),
                   {0x280A141E, 0x00FAFBFC}});
  cases.push_back({"rgb8",
                   Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 200, 100, 50}),
                   {0xFF010203, 0xFFC86432}});
  cases.push_back({"grey8", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77}), {0xFF000000, 0xFF4D4D4D}});
  cases.push_back({"greyalpha8",
                   Spec(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 128, 255, 0}),
                   {0x805A5A5A, 0x00FFFFFF}});
  cases.push_back({"grey1",
                   Spec(3, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0, 1}),
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  cases.push_back({"grey4", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 4, {15, 5}), {0xFFFFFFFF, 0xFF555555}});
  cases.push_back(
      {"rgb16", Spec(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x1234, 0xABFF, 0x00FF}), {0xFF12AB00}});
  cases.push_back({"rgba16",
                   Spec(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFF00, 0x0101, 0x7F80, 0x80FF}),
                   {0x80FF017F}});
  cases.push_back(
      {"greyalpha16", Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x4321, 0xEE00}), {0xEE434343}});

  // The alpha list is shorter than the palette, so palette entries past its end must come out with
  // alpha 255.
  PngCase palette{"palette8+trns",
                  Spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}),
                  {0x00FF0000, 0x8000FF00, 0xFF0000FF}};
  palette.Spec.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  palette.Spec.PaletteAlpha = {0, 128};  // the third entry stays opaque
  cases.push_back(palette);

  PngCase palette2{"palette2",
                   Spec(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {3, 2, 1, 0}),
                   {0xFF0A0B0C, 0xFF070809, 0xFF040506, 0xFF010203}};
  palette2.Spec.Palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  cases.push_back(palette2);

  PngCase rgbKey{
      "rgb8+key", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {9, 9, 9, 9, 9, 8}), {0x00090909, 0xFF090908}};
  rgbKey.Spec.ColourKey = true;
  rgbKey.Spec.Key.red = rgbKey.Spec.Key.green = rgbKey.Spec.Key.blue = 9;
  cases.push_back(rgbKey);

  // The key is compared against the full 16-bit sample. 0x1001 shares the high byte 0x10 with the
  // key, yet it stays opaque.
  PngCase greyKey{"grey16+key",
                  Spec(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x1000, 0x1001}),
                  {0x00101010, 0xFF101010}};
  greyKey.Spec.ColourKey = true;
  greyKey.Spec.Key.gray = 0x1000;
  cases.push_back(greyKey);

  // Interlaced: every one of the seven passes must land in the right place.
  PngCase interlaced{"rgba8-interlaced", Spec(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}), {}};
  interlaced.Spec.Interlace = true;
  // Makes 81 pixels. v = i * 3 peaks at 240, so v + 2 stays below 256, and alpha 255 - i never
  // drops below 175. Every pixel differs, so a pixel placed by the wrong pass changes the
  // comparison.
  for (int i = 0; i < 81; ++i) {
    const uint16_t v = uint16_t(i * 3);
    interlaced.Spec.Samples.insert(interlaced.Spec.Samples.end(),
                                   {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(255 - i)});
    interlaced.Expected.push_back(uint32_t(255 - i) << 24 | uint32_t(v) << 16 |
                                  uint32_t(v + 1) << 8 | uint32_t(v + 2));
  }
  cases.push_back(interlaced);
  return cases;
}

// Every case expects an alpha channel, even colour types without one, whose pixels then carry
// alpha 0xFF.
TEST(PngDecoder, EveryColourTypeGivesArgbPixelsFromTheHighBytes) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.Name);
    Ref<ISurface> surface = Png(WritePng(c.Spec));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetWidth(), c.Spec.Width);
    EXPECT_EQ(surface->GetHeight(), c.Spec.Height);
    EXPECT_TRUE(surface->GetUseAlphaChannel());
    EXPECT_EQ(Pixels(surface.get()), c.Expected);
  }
}

TEST(JpegDecoder, ColourGreyAndCmykGiveOpaquePixelsWithoutAlphaChannel) {
  // A tolerance of 3 allows for colour conversion and quantisation of the solid block.
  Ref<ISurface> colour = Jpeg(WriteSolidJpeg(16, 8, 200, 40, 90));
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->GetWidth(), 16);
  EXPECT_EQ(colour->GetHeight(), 8);
  EXPECT_FALSE(colour->GetUseAlphaChannel());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_TRUE(Near(colour->GetPixel(x, y), TRGBQuad{255, 200, 40, 90}, 3)) << x << "," << y;

  // A single-component ramp 0, 4, ..., 252 checks that grey expands to equal R, G and B at each
  // position.
  std::vector<uint8_t> ramp;
  for (int i = 0; i < 64; ++i) ramp.push_back(uint8_t(i * 4));
  Ref<ISurface> grey = Jpeg(WriteJpeg(64, 1, 1, ramp));
  ASSERT_TRUE(grey);
  for (int x = 0; x < 64; ++x) {
    const TRGBQuad p = grey->GetPixel(x, 0);
    EXPECT_EQ(p.A, 255);
    EXPECT_TRUE(p.R == p.G && p.G == p.B);
    EXPECT_NEAR(p.R, x * 4, 3);
  }

  // libjpeg writes an Adobe marker with CMYK, whose samples are stored inverted (255 = no ink):
  // no cyan, full magenta and yellow, no black is red.
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  Ref<ISurface> red = Jpeg(WriteJpeg(8, 8, 4, cmyk));
  ASSERT_TRUE(red);
  EXPECT_TRUE(Near(red->GetPixel(3, 3), TRGBQuad{255, 255, 0, 0}, 3));
}

TEST(JpngDecoder, MaskRedChannelBecomesAlphaAndASmallerMaskFails) {
  const std::string jpeg = WriteSolidJpeg(4, 2, 10, 200, 30);
  // Red carries the transparency; the mask's own alpha, green and blue are ignored.
  const std::string mask = WriteRgbaPng(4, 2, [](int x, int y) {
    // For x = 1 the OR sets alpha, green and blue to 0xFF; elsewhere only green is set and alpha
    // stays 0. The result's alpha can therefore equal red only if the other channels are ignored.
    // Red is x * 60 + y, for example 121 at (2, 1).
    return uint32_t(x * 60 + y) << 16 | (x == 1 ? 0xFF00FFFFu : 0x0000FF00u);
  });
  Ref<ISurface> surface = DecodeJpng(jpeg.data(), jpeg.size(), mask.data(), mask.size());
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->GetUseAlphaChannel());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(x);
      const TRGBQuad p = surface->GetPixel(x, y);
      EXPECT_EQ(p.A, x * 60 + y);
      EXPECT_TRUE(Near(p, TRGBQuad{p.A, 10, 200, 30}, 3));
    }

  // A mask larger than the picture is accepted, and the surface keeps the JPEG's 4x2 size. The
  // mask's red 0xFF gives full opacity.
  const std::string larger = WriteRgbaPng(5, 3, [](int, int) { return 0xFFFF0000u; });
  Ref<ISurface> fromLarger = DecodeJpng(jpeg.data(), jpeg.size(), larger.data(), larger.size());
  ASSERT_TRUE(fromLarger);
  EXPECT_EQ(fromLarger->GetWidth(), 4);
  EXPECT_EQ(fromLarger->GetPixel(3, 1).A, 255);

  // A mask short in only one dimension, width 3 or height 1, is refused.
  for (auto [w, h] : {std::pair{3, 2}, std::pair{4, 1}}) {
    const std::string small = WriteRgbaPng(w, h, [](int, int) { return 0xFFFF0000u; });
    EXPECT_FALSE(DecodeJpng(jpeg.data(), jpeg.size(), small.data(), small.size()));
  }
  // Each input must be of its own kind: a JPEG as the mask, or a PNG as the colour picture, gives
  // no surface.
  EXPECT_FALSE(DecodeJpng(jpeg.data(), jpeg.size(), jpeg.data(), jpeg.size()));
  EXPECT_FALSE(DecodeJpng(mask.data(), mask.size(), mask.data(), mask.size()));
}

TEST(ImageDecoders, SidesAndSizesBeyondTheLimitsAreRefused) {
  // Depth 1 grey keeps the file at the widest allowed side small. The side limit applies to width
  // and height separately.
  PngSpec wide = Spec(kMaxImageSide, 1, PNG_COLOR_TYPE_GRAY, 1, {});
  Ref<ISurface> widest = Png(WritePng(wide));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->GetWidth(), kMaxImageSide);
  wide.Width = kMaxImageSide + 1;
  EXPECT_FALSE(Png(WritePng(wide)));
  wide.Width = 1;
  wide.Height = kMaxImageSide + 1;
  EXPECT_FALSE(Png(WritePng(wide)));
  // Within both sides but 4 bytes a pixel beyond 2^28 bytes.
  PngSpec big = Spec(8192, 8193, PNG_COLOR_TYPE_GRAY, 1, {});
  EXPECT_FALSE(Png(WritePng(big)));

  // A few rows of data under a header that claims a huge picture: refused, not padded out.
  std::string tall = WriteJpeg(4096, 8, 1, {});
  // After the SOF0 marker come the two-byte segment length and the one-byte sample precision, so
  // offsets 5 and 6 hold the big-endian height.
  const size_t frame = tall.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  tall[frame + 5] = char(0x40);  // height 0x4000 = 16384
  tall[frame + 6] = 0;
  EXPECT_FALSE(Jpeg(tall));

  // The JPEG decoder applies the same side limit as the PNG decoder, to width and height each.
  EXPECT_TRUE(Jpeg(WriteJpeg(kMaxImageSide, 8, 1, {})));
  EXPECT_FALSE(Jpeg(WriteJpeg(kMaxImageSide + 1, 8, 1, {})));
  EXPECT_FALSE(Jpeg(WriteJpeg(8, kMaxImageSide + 1, 1, {})));
}

TEST(ImageDecoders, TruncatedDamagedAndForeignFilesGiveNoSurface) {
  // A fixed seed keeps the random pixels and flipped bytes the same on every run.
  std::mt19937 random(7);
  const std::string png = WriteRgbaPng(20, 20, [&](int, int) { return uint32_t(random()); });
  // Everything before the closing 12-byte IEND chunk is needed.
  for (size_t n = 0; n + 12 < png.size(); ++n) ASSERT_FALSE(Png(png.substr(0, n))) << n;
  ASSERT_TRUE(Png(png));

  std::string badCrc = png;
  badCrc[29] ^= 1;  // inside IHDR, whose CRC no longer matches
  EXPECT_FALSE(Png(badCrc));

  const std::string jpeg = WriteSolidJpeg(32, 32, 1, 2, 3);
  // A JPEG cut anywhere before its end marker fails too, instead of being padded with grey.
  for (size_t n = 0; n + 2 < jpeg.size(); ++n) ASSERT_FALSE(Jpeg(jpeg.substr(0, n))) << n;
  ASSERT_TRUE(Jpeg(jpeg));

  // Flipped bytes all over: any answer but a crash; a surface is whole. (A flipped JPEG frame
  // header may change the size; the PNG header is guarded by its CRC.)
  for (int round = 0; round < 300; ++round) {
    std::string p = png, j = jpeg;
    for (int k = 0; k < 4; ++k) {
      p[random() % p.size()] = char(random());
      j[random() % j.size()] = char(random());
    }
    // Only a PNG that still decodes is checked, and its width must remain 20.
    if (Ref<ISurface> s = Png(p)) {
      ASSERT_EQ(s->GetWidth(), 20);
    }
    if (Ref<ISurface> s = Jpeg(j)) {
      // Fetching the last scan line checks that the surface holds all of its rows.
      ASSERT_TRUE(s->GetScanLine(s->GetHeight() - 1));
    }
  }

  // The empty file and a GIF header are refused by both decoders, and each decoder refuses the
  // other's format. A file is skipped only for its own decoder.
  for (const std::string& foreign : {std::string(), std::string("GIF89a"), jpeg, png}) {
    if (foreign != png) {
      EXPECT_FALSE(Png(foreign));
    }
    if (foreign != jpeg) {
      EXPECT_FALSE(Jpeg(foreign));
    }
  }
  // A null buffer with a nonzero size gives no surface.
  EXPECT_FALSE(DecodePng(nullptr, 10));
}

// Classes are registered once for the whole suite, before any test creates a resource. Each test
// gets its own owner, whose Files map supplies file contents by name.
class ImageResourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
  }

  // The format text goes through ImageFileFormatFromText, so every case also covers that
  // conversion.
  Ref<TImageResource> Make(const std::string& file, const std::string& format) {
    Ref<TImageResource> image = Create<TImageResource>();
    image->FileName = file;
    image->Format = ImageFileFormatFromText(format);
    return image;
  }

  Ref<TTestOwner> owner = Create<TTestOwner>();
};

TEST_F(ImageResourceTest, FormatTextIsExactAndPicksTheDecoder) {
  owner->Files["a.png"] = WriteRgbaPng(3, 2, [](int, int) { return 0x80112233u; });
  owner->Files["a.jpg"] = WriteSolidJpeg(5, 4, 9, 9, 9);
  // A case with Width 0 must also have no surface; Alpha is checked only when a picture exists.
  const struct {
    const char* File;
    const char* Format;
    int Width;  // 0: no picture
    bool Alpha;
  } cases[] = {
      {"a.png", "png", 3, true},  {"a.jpg", "jpeg", 5, false}, {"a.png", "jpng", 0, false},
      {"a.png", "PNG", 0, false}, {"a.png", "", 0, false},     {"a.jpg", "png", 0, false},
      {"b.png", "png", 0, false}, {"b.png", "jpng", 0, false},
  };
  // "jpng" over the 3x2 mask a.png and the 5x4 picture a.jpg: the mask is too small.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Format);
    Ref<TImageResource> image = Make(c.File, c.Format);
    // Decoding happens on Attach, so width and surface are checked right after it.
    image->Attach(owner.get());
    EXPECT_EQ(image->GetWidth(), c.Width);
    ASSERT_EQ(bool(image->GetSurface()), c.Width != 0);
    if (c.Width) {
      EXPECT_EQ(image->GetSurface()->GetUseAlphaChannel(), c.Alpha);
    }
  }
}

// The colour file name drops the mask name's last four characters and appends ".jpg". A name of
// four characters or fewer leaves only ".jpg", and "sprites/ball" loses "ball".
TEST_F(ImageResourceTest, JpngPairsTheMaskWithTheNameLessFourCharacters) {
  EXPECT_EQ(JpngColourFileName("sprites/ball.png"), "sprites/ball.jpg");
  EXPECT_EQ(JpngColourFileName("sprites/ball"), "sprites/.jpg");
  EXPECT_EQ(JpngColourFileName("ball"), ".jpg");
  EXPECT_EQ(JpngColourFileName("b"), ".jpg");

  // The mask named "mask" therefore pairs with ".jpg". At x = 0 the mask is 0xFF00FFFF, red 0 with
  // alpha 0xFF; at x = 1 it is 0x00FF0000, red 0xFF with alpha 0.
  owner->Files["mask"] =
      WriteRgbaPng(2, 2, [](int x, int) { return x ? 0x00FF0000u : 0xFF00FFFFu; });
  owner->Files[".jpg"] = WriteSolidJpeg(2, 2, 50, 60, 70);
  Ref<TImageResource> image = Make("mask", "jpng");
  image->Attach(owner.get());
  ASSERT_TRUE(image->GetSurface());
  EXPECT_EQ(image->GetSurface()->GetPixel(0, 0).A, 0);  // red 0: transparent whatever its alpha
  EXPECT_EQ(image->GetSurface()->GetPixel(1, 1).A, 255);
}

// Width and height keep the values of the last successful decode. This holds after Detach drops
// the surface and owner, and after a re-attach whose file no longer decodes.
TEST_F(ImageResourceTest, SizeSurvivesDetachAndAFailedDecode) {
  owner->Files["a.png"] = WriteRgbaPng(7, 3, [](int, int) { return 0xFF000000u; });
  Ref<TImageResource> image = Make("a.png", "png");
  image->Attach(owner.get());
  ASSERT_TRUE(image->GetSurface());
  image->Detach();
  EXPECT_FALSE(image->GetSurface());
  EXPECT_EQ(image->Owner, nullptr);
  EXPECT_EQ(image->GetWidth(), 7);
  owner->Files["a.png"] = "broken";
  image->Attach(owner.get());
  EXPECT_FALSE(image->GetSurface());
  EXPECT_EQ(image->GetWidth(), 7);
  EXPECT_EQ(image->GetHeight(), 3);
}

// Each format, including the empty one, is read from the element and written back with the same
// text. The file name passes through unchanged.
TEST_F(ImageResourceTest, FormatIsStoredAndRead) {
  for (const char* format : {"png", "jpeg", "jpng", ""}) {
    Ref<IHierStorage> element = LoadStorageFromString(
        std::string("<resource name=\"n\" file=\"f\" format=\"") + format + "\"/>");
    ASSERT_TRUE(element);
    Ref<TImageResource> image = Create<TImageResource>();
    image->LoadFromStorage(element.get());
    Ref<IHierStorageRoot> out = CreateStorage("ImageResource");
    out->SaveObject(image.get());
    EXPECT_EQ(
        out->SaveToString().find(std::string("format=\"") + format + "\"") != std::string::npos,
        true)
        << out->SaveToString();
    EXPECT_NE(out->SaveToString().find("file=\"f\""), std::string::npos);
  }
}

}  // namespace
}  // namespace vc
