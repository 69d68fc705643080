/*
 * Tests the Linux host: which links it will open, how its data and resource folders follow the
 * environment, how it makes the player data folder on a fresh account, how the frame-rate text is
 * drawn, how the random seed is chosen, and how only one host at a time holds the data lock. The
 * fixture saves the environment variables the tests change in SetUp and puts them back in
 * TearDown, so each test may set them freely. Mode gives a path's permission bits.
 */
#include "platform/PlatformLinux.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/ProductConstants.h"
#include "engine/SaveFile.h"
#include "platform/PlatformOverlay.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

TEST(OpenUrl, OnlyWebAndMailAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"http://example.org/", true},
      {"HTTPS://example.org/a?b=c", true},
      {"mailto:someone@example.org", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.org/ x", false},
      {"https://a.org/\nx", false},
      {"-https://a.org", false},
      {"", false},
  };
  // Streaming the url names the failing case in the test output.
  for (auto& [url, ok] : cases) EXPECT_EQ(IsOpenableUrl(url), ok) << url;
  TLinuxHost host;
  // The scheme check also holds for OpenUrl itself: an ftp link is refused.
  EXPECT_FALSE(host.OpenUrl("ftp://example.org"));
}

class LinuxHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.String();
    for (const char* v :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME", "VELLICHORD_RESOURCES", "VELLICHORD_SEED"}) {
      const char* old = getenv(v);
      // An unset variable is saved as nullopt, so TearDown unsets it again instead of setting it
      // to an empty value.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  // Only the permission bits are returned, and 0 when stat fails, so a folder that was never made
  // fails the 0700 check.
  static unsigned Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  // Declared before dir_, so it is built first and SetUp can read its path.
  test::TempFolder temp_{"vc-host"};
  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh account has no ~/.local yet: the whole player data path is made, private.
TEST_F(LinuxHostTest, PlayerDataFolderIsMadeWholeOnAFreshAccount) {
  const std::string dataHome = dir_ + "/fresh/.local/share";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  TLinuxHost host;
  THeadlessHost clock;  // the video's scripted-input clock only
  THeadlessVideo video(clock);
  TRecordingAudio audio;
  Ref<TEngine> engine = CreateEngine(host, video, audio);
  const std::string makerFolder = dataHome + "/" + MakerFolder;
  const std::string folder = makerFolder + "/" + ProductFolder;
  EXPECT_EQ(engine->GetUserDataDir(), folder + "/");
  // Every level from dir_/fresh down is checked, not only the last one, so the folders above the
  // product folder must be made 0700 too.
  for (const std::string& made :
       {dir_ + "/fresh", dir_ + "/fresh/.local", dataHome, makerFolder, folder})
    EXPECT_EQ(Mode(made), 0700u) << made;
  // Writing and reading back shows that the reported folder exists and can be written.
  EXPECT_TRUE(SaveFileSafely(engine->GetUserDataDir() + "profiles.dat", "saved"));
  std::string back;
  EXPECT_EQ(ReadWholeFile(folder + "/profiles.dat", back), TReadResult::rrRead);
  EXPECT_EQ(back, "saved");
}

TEST_F(LinuxHostTest, FoldersComeFromTheEnvironment) {
  setenv("HOME", dir_.c_str(), 1);
  // A relative XDG_DATA_HOME is ignored and HOME/.local/share is used instead.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("XDG_CONFIG_HOME", "", 1);
  TLinuxHost host;
  EXPECT_EQ(host.GetDataHome(), dir_ + "/.local/share");
  setenv("XDG_DATA_HOME", "/data/home", 1);
  // The variable is read on each call, not once when the host is built.
  EXPECT_EQ(host.GetDataHome(), "/data/home");
  setenv("VELLICHORD_RESOURCES", "/opt/res", 1);
  EXPECT_EQ(host.GetResourcesDir(), "/opt/res/");
  unsetenv("VELLICHORD_RESOURCES");
  std::string beside = host.GetResourcesDir();
  // Without VELLICHORD_RESOURCES the folder lies beside the program, and it still ends in a slash.
  EXPECT_EQ(beside.substr(beside.size() - std::string("/resources/").size()), "/resources/");
  EXPECT_NE(host.GetTickMs() + 1, 0u);
}

TEST(Overlay, DrawsTheTextWithAShadowInsideThePicture) {
  const int w = 200, h = 100;
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
  DrawOverlayText(pixels.data(), w, h, "FPS: 99.50");
  int white = 0, grey = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Only the second byte is checked: the text is 255 there and its shadow is 128.
    if (pixels[i + 1] == 255) ++white;
    if (pixels[i + 1] == 128) ++grey;
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(grey, 10);
  std::vector<uint8_t> tiny(3 * 2 * 4, 0);
  DrawOverlayText(tiny.data(), 3, 2, "FPS: 1.00?");  // clipped, no crash
}

TEST_F(LinuxHostTest, AFixedSeedComesFromTheEnvironmentWhenItIsANumber) {
  TLinuxHost host;
  setenv("VELLICHORD_SEED", "4242", 1);
  EXPECT_EQ(host.GetRandomSeed(), 4242u);
  // Anything else is ignored: the clock seeds as usual.
  for (const char* bad : {"", "12x", "-3", "99999999999", " 7"}) {
    setenv("VELLICHORD_SEED", bad, 1);
    const uint32_t a = host.GetRandomSeed();
    bool varies = false;
    // Up to 50 more calls are made; a clock seed is expected to change within them.
    for (int i = 0; i < 50 && !varies; ++i) varies = host.GetRandomSeed() != a;
    EXPECT_TRUE(varies) << "\"" << bad << "\"";
  }
}

TEST(LinuxHostLock, OneHostAtATimeHoldsTheFile) {
  test::TempFolder temp("vc-lock");
  const std::string path = temp.String() + "/" + DataLockFile;
  std::string reason;
  auto first = std::make_unique<TLinuxHost>();
  EXPECT_EQ(first->LockFile(path, reason), TDataLock::Held);
  // A host asking again for the file it already holds still gets Held.
  EXPECT_EQ(first->LockFile(path, reason), TDataLock::Held);  // asked again
  {
    TLinuxHost second;
    EXPECT_EQ(second.LockFile(path, reason), TDataLock::Busy);
    // Busy leaves the reason empty; only Unavailable fills it in.
    EXPECT_EQ(reason, "");
  }
  // Destroying the first host lets the file go, so the third host can take it.
  first.reset();
  TLinuxHost third;
  EXPECT_EQ(third.LockFile(path, reason), TDataLock::Held);
  // Another file lets the first go.
  EXPECT_EQ(third.LockFile(temp.String() + "/other.lock", reason), TDataLock::Held);
  EXPECT_EQ(TLinuxHost().LockFile(path, reason), TDataLock::Held);
  // A lock file in a missing folder cannot be made, which gives Unavailable with a reason.
  EXPECT_EQ(TLinuxHost().LockFile(temp.String() + "/missing/" + DataLockFile, reason),
            TDataLock::Unavailable);
  EXPECT_NE(reason, "");
}

}  // namespace
}  // namespace vc
