// artgen: draws the game's pictures in code and writes them as PNG files.
//
//   artgen OUTDIR     writes every picture under OUTDIR
//   artgen --list     prints the relative file names it writes, one a line (pictures, their
//                     resource declarations and the in-game screen's window)
//   artgen --icon SIZE FILE
//                     writes the program's icon of SIZE x SIZE pixels (16..512)
//   artgen --preview WHAT FILE
//                     writes a picture to judge the board's art by: WHAT is a location 1..12 (a
//                     mock board scene), "board" (every board picture, enlarged) or "stage" and
//                     0..5 (the twelve locations with their parts up to that stage) or "items"
//                     (every location's items over its picture)
//
// The same source always gives the same bytes: no clock, no random source, no PNG time chunk.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/NumberText.h"
#include "tools/ToolMain.h"
#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/EffectArt.h"
#include "tools/artgen/IconArt.h"
#include "tools/artgen/MapGeometry.h"

namespace vc {
namespace {

using namespace art;
namespace fs = std::filesystem;

void WritePng(const fs::path& path, ISurface& s) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) Fail("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    Fail("cannot start libpng");
  }
  const int w = s.GetWidth(), h = s.GetHeight();
  std::vector<png_byte> row(size_t(w) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    Fail("cannot write " + path.string());
  }
  png_init_io(png, f);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const TRGBQuad* line = s.GetScanLine(y);
    for (int x = 0; x < w; ++x) {
      row[size_t(x) * 4 + 0] = line[x].R;
      row[size_t(x) * 4 + 1] = line[x].G;
      row[size_t(x) * 4 + 2] = line[x].B;
      row[size_t(x) * 4 + 3] = line[x].A;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) Fail("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) Fail("cannot write " + path.string());
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !ok) Fail("cannot write " + path.string());
}

const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> list = [] {
    std::vector<Picture> all;
    AddShellPictures(all);
    AddFormPictures(all);
    AddBoardPictures(all);
    AddLocationPictures(all);
    AddLocationItemPictures(all);
    AddEffectPictures(all);
    AddChameleonPictures(all);
    AddMapPictures(all);
    AddSplashPictures(all);
    AddHowToPlayPictures(all);
    return all;
  }();
  return list;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 3 && args[0] == "--preview") {
    WritePng(args[2], *Preview(Pictures(), args[1]));
    return 0;
  }
  if (args.size() == 3 && args[0] == "--icon") {
    int32_t size = 0;
    if (!vc::TryParseInt32(args[1], size) || size < kIconMinSize || size > kIconMaxSize)
      throw tool::EUsageError("an icon's size is a number from 16 to 512");
    WritePng(args[2], *Icon(size).ToSurface());
    return 0;
  }
  if (args.size() != 1) throw tool::EUsageError("expected one output folder, or --list");
  const std::string& arg = args[0];
  if (arg == "--list") {
    for (const Picture& p : Pictures()) std::printf("%s\n", p.file);
    std::printf("%s\n", kDeclarationsFile);
    for (int l = 1; l <= 12; ++l) std::printf("%s\n", LocationDeclarationsFile(l).c_str());
    std::printf("%s\n", kGameWindowFile);
    std::printf("%s\n", kMapControlFile);
    std::printf("%s\n", kHowToPlayFile);
    return 0;
  }
  for (const Picture& p : Pictures()) {
    fs::path path = fs::path(arg) / p.file;
    fs::create_directories(path.parent_path());
    Ref<TSurface> s = p.make();
    WritePng(path, *s);
  }
  WriteText(fs::path(arg) / kDeclarationsFile, Declarations());
  for (int l = 1; l <= 12; ++l)
    WriteText(fs::path(arg) / LocationDeclarationsFile(l), LocationDeclarations(l));
  WriteText(fs::path(arg) / kGameWindowFile, GameWindow());
  WriteText(fs::path(arg) / kMapControlFile, MapControl());
  WriteText(fs::path(arg) / kHowToPlayFile, HowToPlayWindow());
  return 0;
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{"artgen",
                                 "artgen OUTDIR | artgen --list | artgen --icon SIZE FILE.png | "
                                 "artgen --preview WHAT FILE.png\n",
                                 {{"--list"}, {"--icon", true}, {"--preview", true}}};
  return vc::tool::ToolMain(argc, argv, spec, vc::Run);
}
