// Language texts: files loaded and listed, keys expanded in texts, replacement pairs, the
// default language file found in a packed resources folder.

#include "engine/MultiLanguages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/XMLStorage.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Builds a language file whose root carries id and name, with the extra attribute text inserted
// before the root's closing bracket. The strings element holds the given markup.
std::string LanguageFile(const std::string& id, const std::string& name, const std::string& strings,
                         const std::string& extra = "") {
  return "<language id=\"" + id + "\" name=\"" + name + "\"" + extra + "><strings>" + strings +
         "</strings></language>";
}

class LanguagesTest : public ::testing::Test {
 protected:
  // Every test starts with an English default.lng holding the keys score and Welcome. Nothing is
  // loaded yet; DefaultFile only names that file.
  void SetUp() override {
    dir = temp_.String();
    Write("default.lng", LanguageFile("en", "English", R"(<string name="score">1234</string>
        <string name="Welcome">Welcome to %Product%!</string>)"));
    texts.DefaultFile = (dir / "default.lng").string();
  }

  // Parent folders are created first, so nested names such as Languages/a_fr.lng work. Binary mode
  // keeps UTF-8 text byte for byte.
  void Write(const fs::path& name, const std::string& text) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string PathOf(const std::string& name) { return (dir / name).string(); }

  test::TempFolder temp_{"vc-lng"};
  fs::path dir;
  TMultiLanguages texts;
};

TEST_F(LanguagesTest, TranslateExpandsKeysBetweenPercentSigns) {
  // SetUp loads nothing, so a language has to be selected before any key expands.
  ASSERT_TRUE(texts.SetLanguage(""));
  // Keys match without regard to case, and an unknown key gives empty text. %% yields one percent
  // sign and takes precedence over keys, and a percent sign with no closing partner stays as it
  // is.
  const std::pair<std::string, std::string> cases[] = {
      {"Score: %score%", "Score: 1234"},
      {"Score: %SCORE%", "Score: 1234"},
      {"Lives: %lives%", "Lives: "},
      {"100%%", "100%"},
      {"50% off", "50% off"},
      {"%score%%score%", "12341234"},
      {"%score% and 5%", "1234 and 5%"},
      {"%%score%%", "%score%"},
      {"%", "%"},
      {"", ""},
      {"plain text", "plain text"},
      {"%score%.", "1234."},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(texts.TranslateString(text), expected) << text;
  // GetText returns the given default only when the key is absent.
  EXPECT_EQ(texts.GetText("lives", "3"), "3");
  EXPECT_TRUE(texts.HasText("SCORE"));
  EXPECT_FALSE(texts.HasText("lives"));
}

TEST_F(LanguagesTest, LoadingTakesTheRootsIdentityAndTheFirstTextOfAKey) {
  // Duplicate keys compare without case, so "GREET" is dropped. Strings with no name or an empty
  // name are skipped, and an empty element still counts as a text.
  Write("de.lng", LanguageFile("de", "Deutsch", R"(<string name="greet">Hallo</string>
      <string name="GREET">Servus</string><string>no key</string><string name="">none</string>
      <string name="empty"/><string name="utf">Grüße</string>)"));
  ASSERT_TRUE(texts.LoadLanguageFile(PathOf("de.lng")));
  EXPECT_EQ(texts.LanguageId(), "de");
  EXPECT_EQ(texts.LanguageName(), "Deutsch");
  EXPECT_EQ(texts.TranslateString("%greet%"), "Hallo");
  EXPECT_EQ(texts.TranslateString("%utf%"), "Grüße");
  EXPECT_TRUE(texts.HasText("empty"));
  EXPECT_FALSE(texts.HasText(""));
}

TEST_F(LanguagesTest, AFileThatDoesNotLoadFallsBackToTheDefault) {
  Write("nostrings.lng", R"(<language id="xx" name="X"><texts/></language>)");
  Write("broken.lng", R"(<language id="yy" name="Y"><strings>)");
  for (const char* file : {"nostrings.lng", "broken.lng", "absent.lng"}) {
    // A failed load brings in nothing else, so even the default's keys are absent.
    EXPECT_FALSE(texts.LoadLanguageFile(PathOf(file))) << file;
    EXPECT_EQ(texts.TranslateString("%score%"), "") << file;
  }
  // Selecting an unlisted id, or none, loads the default file.
  for (const char* id : {"", "xx", "fr"}) {
    // The broken file is loaded before each selection, so every SetLanguage call starts from empty
    // texts.
    texts.LoadLanguageFile(PathOf("broken.lng"));
    EXPECT_TRUE(texts.SetLanguage(id)) << id;
    EXPECT_EQ(texts.LanguageId(), "en");
    EXPECT_EQ(texts.TranslateString("%score%"), "1234");
  }
  // Without a default every key expands to nothing.
  texts.DefaultFile = PathOf("absent.lng");
  EXPECT_FALSE(texts.SetLanguage(""));
  EXPECT_EQ(texts.TranslateString("Score: %score%"), "Score: ");
  EXPECT_EQ(texts.LanguageId(), "");
}

// Only .lng files that parse and whose root has both an id and a name are listed. An id already
// taken, compared without case, is refused, which drops b_fr. The file without strings, h_ru, is
// still listed. The indices expect the files in name order.
TEST_F(LanguagesTest, ListingFindsTheLanguageFilesOfAFolder) {
  Write("Languages/a_fr.lng", LanguageFile("fr", "French", R"(<string name="score">mille</string>)",
                                           R"( original_name="Français")"));
  Write("Languages/b_fr.lng", LanguageFile("FR", "Other French", ""));
  Write("Languages/c_noname.lng", LanguageFile("it", "", ""));
  Write("Languages/d_noid.lng", LanguageFile("", "Nobody", ""));
  Write("Languages/e_broken.lng", "<language id=\"es\"");
  Write("Languages/f_nl.lng",
        LanguageFile("nl", "Dutch", R"(<string name="score">duizend</string>)"));
  Write("Languages/g_de.txt", LanguageFile("de", "German", ""));
  Write("Languages/h_ru.lng", R"(<language id="ru" name="Russian"/>)");
  texts.ListLanguages(PathOf("Languages"));

  const TLanguages& list = texts.Languages();
  ASSERT_EQ(list.GetCount(), 3);
  // With an original_name, the display name is "name - original_name".
  EXPECT_EQ(list.Get(Variant(0))->DisplayName(), "French - Français");
  EXPECT_EQ(list.Get(Variant("fr"))->FileName, PathOf("Languages/a_fr.lng"));
  EXPECT_EQ(list.Get(Variant(1))->DisplayName(), "Dutch");
  EXPECT_EQ(list.Get(Variant(2))->Id, "ru");

  // Selection finds the id without regard to case, and the language name comes from the loaded
  // a_fr.lng.
  EXPECT_TRUE(texts.SetLanguage("FR"));
  EXPECT_EQ(texts.LanguageName(), "French");
  EXPECT_EQ(texts.TranslateString("%score%"), "mille");
  EXPECT_TRUE(texts.SetLanguage("nl"));
  EXPECT_EQ(texts.TranslateString("%score%"), "duizend");
  // A listed file without texts falls back to the default.
  EXPECT_TRUE(texts.SetLanguage("ru"));
  EXPECT_EQ(texts.LanguageId(), "en");

  // Listing a missing folder leaves the list empty.
  texts.ListLanguages(PathOf("nowhere"));
  EXPECT_EQ(texts.Languages().GetCount(), 0);
}

// Replacement keys match without case, and a later pair for the same key overrides the earlier
// one. Replacements act on %...% placeholders inside texts that were looked up.
TEST_F(LanguagesTest, ReplacementPairsApplyToLookedUpTexts) {
  ASSERT_TRUE(texts.SetLanguage(""));
  EXPECT_EQ(texts.TranslateString("%Welcome%"), "Welcome to %Product%!");
  texts.AddReplacement("product", "Vellichord");
  EXPECT_EQ(texts.TranslateString("%Welcome%"), "Welcome to Vellichord!");
  texts.AddReplacement("PRODUCT", "the web");
  EXPECT_EQ(texts.TranslateString("%welcome%"), "Welcome to the web!");
  // The default of a lookup is replaced too; text outside keys is not.
  EXPECT_EQ(texts.GetText("absent", "About %product%"), "About the web");
  EXPECT_EQ(texts.TranslateString("%%product%%"), "%product%");
}

TEST_F(LanguagesTest, TheDefaultLanguageFileIsFoundInThePackedResources) {
  Write("res/data/ini/default.lng",
        LanguageFile("en", "English", R"(<string name="CreateNewUser">New player</string>
            <string name="Welcome">Welcome, %user%!</string>)"));
  fs::create_directories(dir / "pack");
  // Packs res/data into pack/data.qdf; the test requires an empty result.
  ASSERT_EQ(PackFolder(PathOf("res/data"), PathOf("pack/data.qdf")), "");
  const fs::path before = fs::current_path();
  // The pack folder holds only data.qdf, so the default language file can come only from the
  // packed resources.
  fs::current_path(dir / "pack");
  // As at program start: the persistence service still reads plain files only.
  SetStorageFileReader(nullptr);

  // These free functions act on their own language state, not on the fixture's texts.
  SetDefaultLanguageFileName(DefaultLanguageFile);
  const bool loaded = SetLanguage("");
  AddLanguageReplacement("user", "Ada");
  const std::string newUser = TranslateString("%CreateNewUser%");
  const std::string welcome = TranslateString("%Welcome%");

  // All lookups have run inside the pack folder; the working directory is restored before the
  // checks.
  fs::current_path(before);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(GetLanguageId(), "en");
  EXPECT_EQ(GetLanguageName(), "English");
  EXPECT_EQ(newUser, "New player");
  EXPECT_EQ(welcome, "Welcome, Ada!");
  EXPECT_TRUE(LanguageHasText("createnewuser"));
  // The lookup default is also subject to replacements, giving "Bye, Ada".
  EXPECT_EQ(GetLanguageText("Goodbye", "Bye, %user%"), "Bye, Ada");
}

}  // namespace
}  // namespace vc
