// levelcheck: checks the level definitions, or prints what the rules say of one board.
//
//   levelcheck [--font FONTXML] LEVELFILE   the plain level XML, the language file beside it
//   levelcheck RESOURCES                    the built resources folder (packed or loose)
//   levelcheck --board FILE                 a board written as text
//
// Each level is checked with the word the game plays, the language file's, and read with the
// game's own loaders: an attribute that none of them reads is told too, and so is a value the
// loader or the deal would change without a word. Given RESOURCES, each file a level's resources
// name must be in it; a plain LEVELFILE's pictures are generated later, and not looked for.
// Level problems are printed one a line ("level N: ...") with exit 1; malformed input, or no
// language file, exits 2.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/LevelCheck.h"
#include "board/Levels.h"
#include "engine/EngineRegistry.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/Cipher.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Utf8.h"
#include "foundation/XMLStorage.h"
#include "widgets/ScreenNames.h"

namespace {

constexpr const char* kUsage =
    "usage: levelcheck [--font FONTXML] LEVELFILE|RESOURCES\n"
    "       levelcheck --board FILE\n"
    "Checks every level definition (one line per problem, exit 1 when any), or prints what the\n"
    "chain rule says of a board written as text.\n"
    "Each level is checked with the word the game plays: the language file's text \"levelN\"\n"
    "(data/ini/default.lng of RESOURCES, or default.lng beside LEVELFILE), which the level's\n"
    "\"word\" must equal. In RESOURCES the word must also fit the game screen's letter row.\n"
    "Every attribute of a level, and of the resources it declares, must be one the game reads.\n"
    "In RESOURCES each file a level's resources name must be there (it is not decoded).\n"
    "Without a readable language file nothing is checked (exit 2).\n";

// The phrase font when the data set has one, else the font for large text.
const std::vector<std::string> kPhraseFonts = {"font_phrase", "font_title"};

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

int Malformed(const std::string& file, int line, const std::string& message) {
  std::cout << "levelcheck: " << file << ":" << line << ": " << message << "\n";
  return 2;
}

int Board(const std::string& file) {
  std::string text;
  if (!ReadFile(file, text)) return Malformed(file, 0, "cannot read the file");
  vc::TBoardText board;
  int line = 0;
  std::string error;
  if (!vc::ParseBoardText(text, board, line, error)) return Malformed(file, line, error);
  const vc::TWeb web = board.Web();
  std::cout << "explode:";
  for (const std::string& name : vc::ExplosionPass(board.Matrix, web)) std::cout << ' ' << name;
  std::cout << "\nanychain: " << (vc::HasAnyChain(board.Matrix, web) ? "yes" : "no")
            << "\nneedsfall: " << (vc::NeedsFall(board.Matrix, web) ? "yes" : "no") << "\n";
  return 0;
}

// A description file as the data build leaves it: plain, or enciphered with the configuration
// key.
std::string Plain(const std::string& bytes) {
  const size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string::npos || bytes[first] == '<') return bytes;
  try {
    return vc::TCipher_Xtea(vc::ConfigurationKey).CodeString(bytes, vc::paDecode, vc::sfHex);
  } catch (const std::exception&) {
    return bytes;  // text that does not decipher is read as it stands; its parse tells the fault
  }
}

std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The window of the game screen the game description names, its window file read as the game
// reads it; null when there is none.
vc::Ref<vc::IHierStorage> GameWindow(vc::TResourceSearch& search) {
  const auto bytes = search.ReadBytes(vc::GameDescriptionFile);
  const vc::Ref<vc::IHierStorage> game = bytes ? vc::LoadStorageFromString(Plain(*bytes)) : nullptr;
  const vc::Ref<vc::IHierStorage> screens = game ? game->GetSection("gamescreens", 0) : nullptr;
  const int count = screens ? screens->GetSectionCount("gamescreen") : 0;
  for (int i = 0; i < count; ++i) {
    const vc::Ref<vc::IHierStorage> screen = screens->GetSection("gamescreen", i);
    if (screen && screen->ReadValue("name", vc::Variant("")).AsStringDef("") == vc::kScreenGame)
      return screen->GetSection("window", 0);
  }
  return nullptr;
}

int Check(const std::string& path, const std::string& fontFile) {
  std::string levelText;
  vc::TLevelCheckOptions options;
  std::vector<std::string> extra;
  // The texts as the game loads them at its start: the default language.
  vc::TMultiLanguages texts;
  std::string languageFile;
  bool language = false;
  // The data folder, when the levels are read from one: the files their resources name are
  // looked for in it.
  std::unique_ptr<vc::TResourceSearch> folder;
  if (std::filesystem::is_directory(path)) {
    folder = std::make_unique<vc::TResourceSearch>(path, vc::PackedResourceExtension);
    vc::TResourceSearch& search = *folder;
    const auto levels = search.ReadBytes("data/ini/levels.xml");
    if (!levels) return Malformed(path, 0, "no data/ini/levels.xml");
    levelText = Plain(*levels);
    texts.FileReader = [&search](const std::string& file) { return search.ReadBytes(file); };
    texts.DefaultFile = vc::DefaultLanguageFile;
    languageFile = (std::filesystem::path(path) / Slashed(vc::DefaultLanguageFile)).string();
    language = texts.SetLanguage("");
    // The descriptions, and the game screen's window that borrows from its own file, are read
    // through the same search.
    vc::SetStorageFileReader([&search](const std::string& file) { return search.ReadBytes(file); });
    std::vector<vc::Ref<vc::IHierStorage>> descriptions;
    for (const char* f : {"data/ini/asynch.xml", "data/ini/synch.xml"})
      if (const auto bytes = search.ReadBytes(f))
        if (vc::Ref<vc::IHierStorage> file = vc::LoadStorageFromString(Plain(*bytes)))
          descriptions.push_back(file);
    for (const std::string& font : kPhraseFonts)
      if (!options.Glyphs) options.Glyphs = vc::FontGlyphs(descriptions, font);
    if (!options.Glyphs) extra.push_back("levels: the data set has no font for the level words");
    std::string missing = std::string("no game screen ") + vc::kScreenGame;
    if (const vc::Ref<vc::IHierStorage> window = GameWindow(search))
      options.Row = vc::ReadLetterRow(*window, descriptions, missing);
    vc::SetStorageFileReader(nullptr);
    if (!options.Row) extra.push_back("levels: the letter row cannot be measured: " + missing);
  } else {
    if (!ReadFile(path, levelText)) return Malformed(path, 0, "cannot read the file");
    if (!fontFile.empty()) {
      std::string fontText;
      if (!ReadFile(fontFile, fontText)) return Malformed(fontFile, 0, "cannot read the file");
      const vc::Ref<vc::IHierStorage> fontXml = vc::LoadStorageFromString(Plain(fontText), false);
      if (!fontXml) return Malformed(fontFile, 0, "not an XML document");
      for (const std::string& font : kPhraseFonts)
        if (!options.Glyphs) options.Glyphs = vc::FontGlyphs({fontXml}, font);
      if (!options.Glyphs) return Malformed(fontFile, 0, "no phrase font in the file");
    }
    texts.FileReader = [](const std::string& file) -> std::optional<std::string> {
      std::string text;
      if (!ReadFile(file, text)) return std::nullopt;
      return text;
    };
    languageFile = (std::filesystem::path(path).parent_path() /
                    std::filesystem::path(Slashed(vc::DefaultLanguageFile)).filename())
                       .string();
    texts.DefaultFile = languageFile;
    language = texts.SetLanguage("");
  }
  if (!language)
    return Malformed(languageFile, 0,
                     "the language file, which holds the level words, cannot be read");
  // The words and replay names come from the language file.
  for (int n = 1; n <= vc::kLevelCount; ++n)
    for (const std::string& key : {vc::LevelWordKey(n), vc::LevelWordKey(n) + "_"})
      if (!texts.HasText(key))
        extra.push_back("level " + std::to_string(n) + ": no text \"" + key + "\" in " +
                        std::filesystem::path(languageFile).filename().string());
  const vc::Ref<vc::TXMLStorage> storage = vc::Create<vc::TXMLStorage>();
  if (!storage->LoadFromString(levelText)) return Malformed(path, 0, "not an XML document");
  vc::TVCLevelCollection levels;
  std::function<bool(const std::string&)> hasFile;
  if (folder)
    hasFile = [&folder](const std::string& file) { return folder->OpenStream(file) != nullptr; };
  std::vector<std::string> problems = vc::LoadLevels(*storage, levels, hasFile);
  const std::vector<std::string> words = vc::TakePlayedWords(levels, [&texts](int32_t n) {
    return vc::Utf8DecodeStr(texts.TranslateString("%" + vc::LevelWordKey(n) + "%"));
  });
  problems.insert(problems.end(), words.begin(), words.end());
  const std::vector<std::string> checked = vc::CheckLevels(levels, options);
  problems.insert(problems.end(), checked.begin(), checked.end());
  problems.insert(problems.end(), extra.begin(), extra.end());
  for (const std::string& p : problems) std::cout << p << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // The levels' resources and the phrase font are read by the engine's own classes.
    vc::RegisterEngineClasses();
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::cout << kUsage;
      return 0;
    }
    if (args.size() == 2 && args[0] == "--board") return Board(args[1]);
    if (args.size() == 1 && args[0].rfind("-", 0) != 0) return Check(args[0], {});
    if (args.size() == 3 && args[0] == "--font") return Check(args[2], args[1]);
    for (const std::string& a : args)
      if (a.rfind("-", 0) == 0 && a != "--board" && a != "--font")
        std::cerr << "levelcheck: unknown option " << a << "\n";
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "levelcheck: " << e.what() << "\n";
    return 2;
  }
}
