// A damaged install is told: each resource that is there but cannot be read or decoded gives one
// line naming it, with "/" between folders; what is merely missing stays quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineRegistry.h"
#include "engine/EngineSounds.h"
#include "engine/ImageDecoders.h"
#include "engine/ResourceReader.h"
#include "foundation/Errors.h"
#include "foundation/XMLStorage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/engine/ResourceFixtures.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using testing::TTestOwner;
using testing::WriteRgbaPng;

// The problem lines, caught; the resources folder is a fresh current folder.
class DamagedInstallTest : public ::testing::Test {
 protected:
  // Registration runs once for the whole suite, before any test, because the resource elements
  // loaded below are created by their registered type names.
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
  }
  void SetUp() override {
    // The sink goes in before any step runs, so every problem line told during a test lands in
    // lines_, in order; TearDown takes it out last.
    SetProblemSink([this](const std::string& line) { lines_.push_back(line); });
    // The old current folder is kept so TearDown can return to it; after the switch, relative
    // names such as "data.qdf" resolve inside the fresh temp folder.
    old_ = fs::current_path();
    fs::current_path(folder_.Path());
  }
  void TearDown() override {
    // TearDown undoes SetUp in reverse: it clears the storage file reader that the screen test
    // installs, restores the folder, and only then drops the sink.
    SetStorageFileReader(nullptr);
    fs::current_path(old_);
    SetProblemSink(nullptr);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // std::ofstream makes no folders, so the parents are created first; a bare name such as
    // "data.qdf" has no parent and skips this step.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    // Binary mode writes the bytes unchanged, which the archive test needs when it writes back a
    // flipped byte.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Exactly one line was told, and it holds every part.
  void ExpectOneLine(const std::vector<std::string>& parts) {
    // ASSERT ends the helper on a wrong count, so lines_[0] below is never read from an empty
    // vector.
    ASSERT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    for (const std::string& part : parts)
      EXPECT_NE(lines_[0].find(part), std::string::npos) << lines_[0] << " lacks " << part;
  }

  // Members are built in declaration order, so the temp folder exists before SetUp switches into
  // it.
  test::TempFolder folder_{"vc-damaged"};
  fs::path old_;
  // The search is given ".qdf" as its archive extension: a name under "data" is looked for in
  // "data.qdf" when that archive exists, as the tests below show.
  TResourceSearch search_{{}, ".qdf"};
  std::vector<std::string> lines_;
};

TEST_F(DamagedInstallTest, ADamagedArchiveIsNamedOnceAndAMissingOneIsQuiet) {
  EXPECT_FALSE(search_.ReadBytes("data\\images\\ball.png"));
  EXPECT_TRUE(lines_.empty());

  // Bytes that start like an archive but are not one make the archive present yet damaged, unlike
  // the missing case above, which told nothing.
  Write("data.qdf", "PK\x03\x04 this is no archive");
  EXPECT_FALSE(search_.ReadBytes("data\\images\\ball.png"));
  // A second read, with "/" and another entry, still leaves one line: the damage is told once per
  // archive, not once per read or per path.
  EXPECT_FALSE(search_.ReadBytes("data/images/other.png"));
  ExpectOneLine({"damaged archive \"data.qdf\""});
  // LastDamage keeps the same text that was told.
  EXPECT_EQ(search_.LastDamage(), "damaged archive \"data.qdf\"");
}

TEST_F(DamagedInstallTest, AnArchiveEntryThatDoesNotInflateIsNamedWithItsArchive) {
  // Long runs of two letters deflate well, so ball.png is stored compressed, with enough data
  // after its header for the flipped byte to land inside it.
  Write("src/images/ball.png", std::string(4000, 'x') + std::string(4000, 'y'));
  Write("src/images/good.txt", "fine");
  // PackFolder answers an empty string when it succeeds.
  ASSERT_EQ(PackFolder("src", "data.qdf"), "");
  // The first entry's deflated bytes follow its 30-byte header and its name.
  std::ifstream in("data.qdf", std::ios::binary);
  std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With ball.png as the first entry, 30 header bytes plus the 15 characters of "images/ball.png"
  // plus 2 give offset 47, the third deflated byte; XOR with 0x55 changes it.
  archive[30 + std::string("images/ball.png").size() + 2] ^= 0x55;
  Write("data.qdf", archive);

  EXPECT_FALSE(search_.ReadBytes("data\\images\\ball.png"));
  // The same damaged entry read twice is told only once.
  EXPECT_FALSE(search_.ReadBytes("data\\images\\ball.png"));
  // The other entry in the same archive still reads, so the damage stays with one entry and does
  // not spoil the whole archive.
  EXPECT_EQ(search_.ReadBytes("data/images/good.txt"), "fine");
  ExpectOneLine({"damaged entry \"images/ball.png\"", "archive \"data.qdf\""});
}

TEST_F(DamagedInstallTest, PicturesAndFontAtlasesThatDoNotDecodeAreNamed) {
  // Every pixel has the same value; only the truncation below matters for decoding.
  const std::string png = WriteRgbaPng(16, 16, [](int, int) { return 0xFF102030u; });
  struct Case {
    const char* resource;  // the resource element, its file at images/x.png
    bool fileThere;
    bool told;
  };
  // The first case has no file and must stay quiet; the other three hold half a PNG, read as png,
  // under a "jpeg" format and as a font atlas, and each must name the path with "/".
  const Case cases[] = {
      {R"(<resource type="ImageResource" name="r" file="images\x.png" format="png"/>)", false,
       false},
      {R"(<resource type="ImageResource" name="r" file="images\x.png" format="png"/>)", true, true},
      {R"(<resource type="ImageResource" name="r" file="images\x.png" format="jpeg"/>)", true,
       true},
      {R"(<resource type="FontResource" name="r" file="images\x.png" format="png"/>)", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    SetProblemSink([this](const std::string& line) { lines_.push_back(line); });
    // The lines are cleared so that each case is judged on its own lines.
    lines_.clear();
    Ref<TTestOwner> owner = Create<TTestOwner>();
    // Only the first half of the PNG is stored, so the file exists but cannot decode; it is keyed
    // with "\" while the told line uses "/".
    if (c.fileThere) owner->Files["images\\x.png"] = png.substr(0, png.size() / 2);
    // A synchronous load finishes before it returns, so anything it tells is already in lines_ for
    // the check below.
    LoadResourcesFromText(std::string("<r><content>") + c.resource + "</content></r>", "f",
                          lm_Synchronous, owner.get(), owner->Resources.get(), nullptr);
    if (c.told)
      ExpectOneLine({"damaged image \"images/x.png\""});
    else
      EXPECT_TRUE(lines_.empty()) << lines_[0];
  }
}

// An output that cannot decode anything it is given.
class TRefusingAudio : public TRecordingAudio {
 public:
  // Both loaders answer 0 for any bytes, and the tests below read 0 from the engine's loads as a
  // failed load.
  uint32_t LoadSample(const void*, size_t, int) override { return 0; }
  uint32_t LoadMusic(const void*, size_t) override { return 0; }
};

TEST_F(DamagedInstallTest, SoundsAndMusicTheOutputCannotDecodeAreNamed) {
  TRefusingAudio output;
  // The resource lookup finds nothing; the file reader answers nullopt for names holding "missing"
  // and bytes that are no sound for every other name.
  TEngineAudio audio([](const std::string&) { return Ref<IResource>(); },
                     [](const std::string& name) -> std::optional<std::string> {
                       if (name.find("missing") != std::string::npos) return std::nullopt;
                       return std::string("not a sound");
                     });
  audio.SetOutput(&output);
  EXPECT_EQ(audio.LoadMusic("sounds\\missing.xm"), 0u);
  EXPECT_EQ(audio.LoadSample("sounds\\missing.wav", 1), 0u);
  // Absent files make both loads answer 0 without telling anything.
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(audio.LoadMusic("sounds\\theme.xm"), 0u);
  EXPECT_EQ(audio.LoadSample("sounds\\click.wav", 1), 0u);
  // Files that read but do not decode each tell one line, music then sound in call order, with "\"
  // turned into "/".
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[0].find("damaged music \"sounds/theme.xm\""), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[1].find("damaged sound \"sounds/click.wav\""), std::string::npos) << lines_[1];
  // The output is detached before the test's objects are destroyed.
  audio.SetOutput(nullptr);
}

TEST_F(DamagedInstallTest, AScreenFileThatDoesNotParseIsNamedWithItsPlaceInEnglish) {
  // Storage files are read through the resource search, so the "file=" reference in the storage
  // below is read from the temp folder.
  SetStorageFileReader([this](const std::string& file) { return search_.ReadBytes(file); });
  Write("data/screens/menu.xml", "<screen>\n  <window name=\"w\">\n</screen>");
  Ref<IHierStorage> screen =
      LoadStorageFromString("<gamescreen _outstorage=\"file=data/screens/menu.xml\" name=\"m\"/>");
  // The outer storage still loads even though the file it refers to is damaged.
  ASSERT_TRUE(screen);
  // The read falls back to its default, since the referenced contents could not be read.
  EXPECT_EQ(screen->ReadValue("missing", Variant("dflt")).AsString(), "dflt");
  ExpectOneLine({"damaged file \"data/screens/menu.xml\"",
                 "a required text is missing (an unclosed or mismatched tag) at line 3, column 3"});
  // An absent file gives null and tells nothing, so the count stays at one.
  EXPECT_EQ(OpenStorageFile("data/screens/absent.xml"), nullptr);
  EXPECT_EQ(lines_.size(), 1u);

  Write("data/screens/quit.xml", "<screen><window name=\"w></window></screen>");
  lines_.clear();
  // A path given with "\" is still told with "/".
  EXPECT_EQ(OpenStorageFile("data\\screens\\quit.xml"), nullptr);
  ExpectOneLine({"damaged file \"data/screens/quit.xml\"", "at line 1, column"});
}

}  // namespace
}  // namespace vc
