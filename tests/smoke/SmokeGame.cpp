// A tiny game on the engine and the SDL2 host layer, for the window smoke test:
//   vellichord_smoke RESOURCES         writes a game description into RESOURCES and runs it;
//                                      prints the number of frames when it ends
//   vellichord_smoke --check-xwd FILE  answers 0 when the window dump shows the game's picture
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineRegistry.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/Cipher.h"
#include "platform/PlatformFactory.h"

namespace vc {
namespace {

// Top half red, bottom half blue, a white square in the middle: a wrong byte order or a blank
// window cannot pass for it.
struct TSmokeGame : TNamedObject, IGame {
  // Counts Update calls across every TSmokeGame; it is static so RunSmoke can print it after the
  // engine holding the game has been dropped.
  static inline long Frames = 0;
  IEngine* Engine = nullptr;

  void Initialize(IEngine* engine) override {
    Engine = engine;
    engine->SetSetting("ApplicationCaption", "Vellichord smoke");
  }
  void Finalize() override { Engine = nullptr; }
  // The engine calls Update once per frame, so Frames is the frame count printed when the run
  // ends.
  void Update(uint32_t) override { ++Frames; }
  // Drawn once and copied each frame, as screens copy their prepared pictures.
  void Render(ISurface* surface) override {
    const int w = surface->GetWidth(), h = surface->GetHeight();
    // Redrawn only when there is no picture yet or the surface size changed; at a steady size
    // every later frame just copies the prepared picture.
    if (!picture || picture->GetWidth() != w || picture->GetHeight() != h) {
      picture = Create<TSurface>();
      picture->SetSize(w, h);
      for (int y = 0; y < h; ++y) {
        PPixelLine row = picture->GetScanLine(y);
        for (int x = 0; x < w; ++x) {
          // The square spans 79 pixels each way: a distance under 40 allows offsets from -39 to
          // 39.
          bool square = std::abs(x - w / 2) < 40 && std::abs(y - h / 2) < 40;
          row[x] = square      ? RGBQuadFromARGB(0xFFFFFFFF)
                   : y < h / 2 ? RGBQuadFromARGB(0xFFC83228)
                               : RGBQuadFromARGB(0xFF2850C8);
        }
      }
    }
    surface->Draw(picture.get(), TRect{0, 0, w, h}, TRect{0, 0, w, h}, 255);
  }
  Ref<TSurface> picture;
  bool MouseEvent(int, int, int, uint32_t) override { return false; }
  bool KeyEvent(int, uint32_t, uint32_t) override { return false; }
  void SetActive(bool) override {}
  // Agrees to every close request, so closing the window ends the run without asking.
  bool CloseQuery() override { return true; }
};

int RunSmoke(const std::string& resources) {
  // The game description is written hex-encoded with XTEA under ConfigurationKey, and the
  // environment variable is set before any engine is made.
  std::filesystem::create_directories(resources + "/data/ini");
  std::ofstream(resources + "/data/ini/vellichord.ini")
      << TCipher_Xtea(ConfigurationKey)
             .CodeString("<game name=\"smoke\" type=\"SmokeGame\"/>", paEncode, sfHex);
  setenv("VELLICHORD_RESOURCES", resources.c_str(), 1);
  RegisterFoundationClasses();
  RegisterEngineClasses();
  // Registered under the same name the written description gives as its type.
  RegisterClass<TSmokeGame>("SmokeGame");
  TPlatform platform = CreatePlatform(TBackEnd::Sdl);
  int status;
  {
    // Kept in its own block so the engine reference is released before the frame count is printed.
    Ref<TEngine> engine = CreateEngine(*platform.Host, *platform.Video, *platform.Audio);
    status = RunEngine(*engine, GameDescriptionFile, std::cerr);
  }
  std::cout << "frames " << TSmokeGame::Frames << std::endl;
  return status;
}

// XWD header fields are 32-bit big-endian values.
uint32_t Big32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int CheckXwd(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  // The header fields read below reach byte 80, so a shorter file is refused.
  if (d.size() < 100) return std::cerr << "no window dump\n", 1;
  auto field = [&](int i) { return Big32(d.data() + 4 * i); };
  uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  uint32_t bpp = field(11), bytesPerLine = field(12);
  uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), ncolors = field(19);
  // Pixels follow the header and ncolors colour entries of 12 bytes each; e.g. a header of 100
  // bytes and 256 colours puts the first pixel at 100 + 3072 = 3172.
  size_t start = size_t(headerSize) + size_t(ncolors) * 12;
  const uint32_t bytesPerPixel = bpp / 8;
  // Only 24 or 32 bits per pixel, with each row fitting its line and every line inside the file,
  // so the pixel reads below stay in bounds.
  if ((bpp != 24 && bpp != 32) || width == 0 || height == 0 ||
      size_t(width) * bytesPerPixel > bytesPerLine ||
      start + size_t(bytesPerLine) * height > d.size())
    return std::cerr << "unexpected dump format (" << bpp << " bits per pixel)\n", 1;
  // Shifts the mask and the value right together until the mask's lowest bit is set; e.g. v
  // 0x123456 with mask 0xFF0000 gives 0x12.
  auto channel = [](uint32_t v, uint32_t mask) {
    while (mask && !(mask & 1)) mask >>= 1, v >>= 1;
    return int(v & mask);
  };
  long red = 0, blue = 0, white = 0;
  std::unordered_map<uint32_t, long> colours;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = d.data() + start + size_t(y) * bytesPerLine + x * bytesPerPixel;
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytesPerPixel; ++i)
        v |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : bytesPerPixel - 1 - i));
      int r = channel(v, redMask), g = channel(v, greenMask), b = channel(v, blueMask);
      // Keyed on the masked value, so padding bits outside the three masks cannot split one colour
      // into two entries.
      ++colours[v & (redMask | greenMask | blueMask)];
      if (r > 150 && g < 90 && b < 90) ++red;
      if (b > 150 && r < 90 && g < 120) ++blue;
      if (r > 240 && g > 240 && b > 240) ++white;
    }
  }
  long total = long(width) * height;
  std::cout << width << "x" << height << ": " << colours.size() << " colours, red " << red
            << ", blue " << blue << ", white " << white << "\n";
  // Red and blue must each cover more than a fifth of the window, and over 1000 pixels must be
  // white; the 79 by 79 square gives 6241.
  bool ok = red * 5 > total && blue * 5 > total && white > 1000;
  if (!ok) std::cerr << "the window does not show the game's picture\n";
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check-xwd") == 0) return vc::CheckXwd(argv[2]);
  // A wrong argument count or a first argument starting with a dash prints the usage and answers
  // 2.
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "usage: vellichord_smoke RESOURCES | --check-xwd FILE\n";
    return 2;
  }
  return vc::RunSmoke(argv[1]);
}
