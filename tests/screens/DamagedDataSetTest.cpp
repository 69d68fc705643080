// The built data set with one file damaged at a time, truncated or garbled, loose or packed: the
// game starts, or it stops with one line naming the file; it never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

enum class TDamage { Truncated, Garbled };

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// A third of the file is left; or a run of bytes from the middle on is turned over, as a bad
// sector or a broken download would.
std::string Damaged(const std::string& bytes, TDamage damage) {
  if (damage == TDamage::Truncated) return bytes.substr(0, bytes.size() / 3);
  std::string out = bytes;
  for (size_t i = out.size() / 2; i < std::min(out.size(), out.size() / 2 + 256); ++i)
    out[i] = char(out[i] ^ 0x5A);
  return out;
}

class DamagedDataSetTest : public DataSetFixture {
 public:
  static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void TearDown() override {
    SetProblemSink(nullptr);
    DataSetFixture::TearDown();
  }
  // Starts the game on the resources as the program does and lets it load everything its first
  // screens show. Answers the start error, empty when the game started.
  std::string StartOn(const std::string& resources) {
    lines_.clear();
    SetProblemSink([this](const std::string& line) { lines_.push_back(line); });
    host_.ResourcesDir = resources + "/";
    SetDefaultLanguageFileName(DefaultLanguageFile);
    engine_ = CreateEngine(host_, video_, sdlAudio_);
    std::string error;
    if (!engine_->Initialize(GameDescriptionFile)) {
      error = engine_->StartError();
      if (error.empty()) error = "(no start error)";
    } else if (engine_->ApplySettings()) {
      for (int frame = 0; frame < 5; ++frame) Tick(100);
    }
    engine_->Finalize();
    engine_ = nullptr;
    game_ = nullptr;
    return error;
  }
  // The game stopped with a line naming the file, or it started and whatever it told names the
  // file. A file cut short may go untold when what is left still loads (a shorter sound).
  void ExpectStartedOrNamed(const std::string& error, const std::string& name) {
    if (!error.empty()) {
      EXPECT_NE(error.find(name), std::string::npos)
          << "the start error does not name it: " << error;
      return;
    }
    for (const std::string& line : lines_)
      EXPECT_NE(line.find(name), std::string::npos) << "a line that does not name it: " << line;
  }

  // The real output decodes what it is given, so that a damaged sound shows.
  TSdlAudio sdlAudio_;
  std::vector<std::string> lines_;
};

TEST_F(DamagedDataSetTest, EachKindOfLooseFileTruncatedOrGarbled) {
  SetGlobalOption("show_intro", "no");
  test::TempFolder copy{"vc-damaged-set"};
  fs::copy(LooseResources(), copy.Path(), fs::copy_options::recursive);
  ASSERT_EQ(StartOn(copy.String()), "") << "the undamaged set starts";
  ASSERT_TRUE(lines_.empty()) << ::testing::PrintToString(lines_);

  // Each kind of file once; garbling is tried where it can pass a loader unnoticed or mislead it.
  const struct {
    const char* file;
    bool garble;
  } cases[] = {
      {"data/ini/vellichord.ini", true},     // the game description (enciphered)
      {"data/ini/default.lng", false},       // the language
      {"data/ini/synch.xml", true},          // resources loaded before the first screen
      {"data/ini/asynch.xml", false},        // resources loaded behind the splash
      {"data/screens/mainmenu.xml", false},  // a screen window
      {"data/images/splash.png", true},      // an image
      {"data/fonts/font_text.png", false},   // a font
      {"data/sounds/click.wav", false},      // a sound
      {"data/sounds/music.xm", true},        // the music
  };
  for (const auto& c : cases) {
    const fs::path path = copy / c.file;
    const std::string good = ReadAll(path);
    ASSERT_FALSE(good.empty()) << c.file;
    for (const TDamage damage : {TDamage::Truncated, TDamage::Garbled}) {
      if (damage == TDamage::Garbled && !c.garble) continue;
      SCOPED_TRACE(std::string(c.file) +
                   (damage == TDamage::Truncated ? " truncated" : " garbled"));
      WriteAll(path, Damaged(good, damage));
      ExpectStartedOrNamed(StartOn(copy.String()), c.file);
    }
    WriteAll(path, good);
  }
}

TEST_F(DamagedDataSetTest, ThePackedArchiveTruncatedOrGarbled) {
  SetGlobalOption("show_intro", "no");
  test::TempFolder copy{"vc-damaged-pack"};
  const std::string good = ReadAll(fs::path(PackedResources()) / "data.qdf");
  ASSERT_FALSE(good.empty());
  for (const TDamage damage : {TDamage::Truncated, TDamage::Garbled}) {
    SCOPED_TRACE(damage == TDamage::Truncated ? "truncated" : "garbled");
    WriteAll(copy / "data.qdf", Damaged(good, damage));
    ExpectStartedOrNamed(StartOn(copy.String()), "data.qdf");
  }
}

}  // namespace
}  // namespace vc::datatest
