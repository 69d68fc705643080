/*
 * Checks TGlobalOptions, which keeps named string options in memory and rewrites an enciphered XML
 * file on every successful set. A later instance reads that file back. An unknown name reads as an
 * empty value and still answers true. The file's path comes from the config folder, and the global
 * functions use whichever file was set last. Tests that change HOME, XDG_CONFIG_HOME or the umask
 * restore them at the end, since these are process-wide.
 */
#include "engine/GlobalOptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/SaveFile.h"
#include "foundation/Cipher.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

class GlobalOptionsTest : public ::testing::Test {
 protected:
  // The path follows the same layout DefaultOptionsFilePath builds, which the config folder test
  // checks.
  void SetUp() override {
    dir_ = temp_.String();
    path_ = dir_ + "/PloftGames/vavavedazarer/options";
  }
  std::string ReadDeciphered() const {
    std::string text;
    EXPECT_EQ(ReadWholeFile(path_, text), TReadResult::rrRead);
    // Undoes the store's hex-encoded XTEA encryption under OptionsKey, giving the plain XML to
    // compare.
    return TCipher_Xtea(OptionsKey).CodeString(text, paDecode, sfHex);
  }
  test::TempFolder temp_{"vc-opt"};
  std::string dir_, path_;
};

TEST_F(GlobalOptionsTest, OptionsAreWrittenOnEverySetAndReadInALaterRun) {
  {
    TGlobalOptions options(path_);
    std::string value = "stale";
    // An unknown name answers true and overwrites the caller's string with an empty value.
    EXPECT_TRUE(options.GetOption("SoundVolume", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/PloftGames")) << "reading stores nothing";

    EXPECT_TRUE(options.SetOption("SoundVolume", "70"));
    EXPECT_TRUE(options.SetOption("FullScreenMode", "no"));
    // Setting a name again updates its value in place, so SoundVolume keeps first position ahead
    // of FullScreenMode.
    EXPECT_TRUE(options.SetOption("SoundVolume", "40"));
    EXPECT_EQ(ReadDeciphered(),
              "<options><SoundVolume>40</SoundVolume><FullScreenMode>no</FullScreenMode>"
              "</options>");
  }
  TGlobalOptions nextRun(path_);
  std::string value;
  EXPECT_TRUE(nextRun.GetOption("SoundVolume", value));
  EXPECT_EQ(value, "40");
  EXPECT_TRUE(nextRun.GetOption("soundvolume", value));
  EXPECT_EQ(value, "") << "names compare exactly";
}

TEST_F(GlobalOptionsTest, NamesThatAreNoXmlNamesAreRefused) {
  TGlobalOptions options(path_);
  // Rejected names: empty, a leading digit, a space, '<', '/' and a leading dash. No rejected name
  // causes a file to be written.
  for (const char* name : {"", "9lives", "has space", "a<b", "x/y", "-dash"}) {
    EXPECT_FALSE(options.SetOption(name, "1")) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_TRUE(options.SetOption("show_how_to_play", "yes"));
  std::string value;
  EXPECT_TRUE(TGlobalOptions(path_).GetOption("show_how_to_play", value));
  EXPECT_EQ(value, "yes");
}

TEST_F(GlobalOptionsTest, AFailedSaveAnswersFalseAndKeepsTheValueForTheNextSave) {
  // A plain file where the maker folder should go stops the folder from being made, so the save
  // fails.
  std::ofstream(dir_ + "/PloftGames") << "a file where the folder should be";
  TGlobalOptions options(path_);
  EXPECT_FALSE(options.SetOption("MusicVolume", "10"));
  std::string value;
  // The value that failed to save is still held in memory.
  EXPECT_TRUE(options.GetOption("MusicVolume", value));
  EXPECT_EQ(value, "10");

  std::filesystem::remove(dir_ + "/PloftGames");
  // With the blocking file gone, the next save writes both the old and the new value.
  EXPECT_TRUE(options.SetOption("ShowHints", "no"));
  EXPECT_EQ(ReadDeciphered(),
            "<options><MusicVolume>10</MusicVolume><ShowHints>no</ShowHints></options>");
}

TEST_F(GlobalOptionsTest, TheProgramStoreLivesInTheConfigFolder) {
  // The variable is changed for this process only, and its previous state is restored right after
  // the path check.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  EXPECT_EQ(DefaultOptionsFilePath(), path_);
  if (saved)
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");

  SetGlobalOptionsFile(path_);
  EXPECT_TRUE(SetGlobalOption("show_intro", "no"));
  std::string value;
  EXPECT_TRUE(TGlobalOptions(path_).GetOption("show_intro", value));
  EXPECT_EQ(value, "no");
  EXPECT_TRUE(GetGlobalOption("show_intro", value));
  EXPECT_EQ(value, "no");
  // The global functions read from the new file, which doesn't exist, so the value comes back
  // empty but the call still answers true.
  SetGlobalOptionsFile(dir_ + "/elsewhere/options");
  EXPECT_TRUE(GetGlobalOption("show_intro", value));
  EXPECT_EQ(value, "");
}

// The options writer makes the folders it needs private; a folder that was there keeps its mode.
TEST_F(GlobalOptionsTest, FolderModesOnAFreshAccount) {
  struct Case {
    const char* What;
    // An empty ConfigHome unsets XDG_CONFIG_HOME, so the path falls back to $HOME/.config.
    const char* ConfigHome;  // XDG_CONFIG_HOME under the test folder; empty: $HOME/.config
    std::vector<std::pair<std::string, unsigned>> Before;  // folders there already, with modes
    std::vector<std::pair<std::string, unsigned>> After;
  };
  const std::string game = "/" + MakerFolder + "/" + ProductFolder;
  const std::string maker = "/" + MakerFolder;
  const std::vector<Case> cases = {
      {"fresh account",
       "",
       {{"home", 0755}},
       {{"home", 0755},
        {"home/.config", 0700},
        {"home/.config" + maker, 0700},
        {"home/.config" + game, 0700}}},
      {"~/.config there",
       "",
       {{"home", 0755}, {"home/.config", 0755}},
       {{"home/.config", 0755}, {"home/.config" + maker, 0700}, {"home/.config" + game, 0700}}},
      {"the maker's folder there",
       "",
       {{"home", 0700}, {"home/.config", 0700}, {"home/.config" + maker, 0750}},
       {{"home/.config" + maker, 0750}, {"home/.config" + game, 0700}}},
      {"XDG_CONFIG_HOME not made yet",
       "xdg/config",
       {},
       {{"xdg", 0700},
        {"xdg/config", 0700},
        {"xdg/config" + maker, 0700},
        {"xdg/config" + game, 0700}}},
  };
  const auto mode = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
  };
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::string configValue = savedConfig ? savedConfig : "",
                    homeValue = savedHome ? savedHome : "";
  // The umask is set to 022 so that any 0700 seen comes from the writer, not from the mask. The
  // old mask is restored after the loop.
  const mode_t savedMask = ::umask(022);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Each case gets its own root, so folders made by one case can't affect another.
    const std::string root = dir_ + "/case" + std::to_string(i) + "/";
    for (const auto& [folder, bits] : c.Before) {
      std::filesystem::create_directories(root + folder);
      ::chmod((root + folder).c_str(), bits);
    }
    ::setenv("HOME", (root + "home").c_str(), 1);
    if (c.ConfigHome[0])
      ::setenv("XDG_CONFIG_HOME", (root + c.ConfigHome).c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    TGlobalOptions options(DefaultOptionsFilePath());
    EXPECT_TRUE(options.SetOption("ShowHints", "yes")) << c.What;
    for (const auto& [folder, bits] : c.After)
      EXPECT_EQ(mode(root + folder), bits) << c.What << ": " << folder;
  }
  ::umask(savedMask);
  if (savedConfig)
    ::setenv("XDG_CONFIG_HOME", configValue.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  if (savedHome)
    ::setenv("HOME", homeValue.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
}  // namespace vc
