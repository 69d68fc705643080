/*
 * Holds one language's texts for the whole program and turns "%key%" markers into them.
 * ListLanguages scans a folder for ".lng" files and records each one's id, names and path.
 * SetLanguage picks one of them by id, and LoadLanguageFile fills the key-to-text table, falling
 * back to the default file. TranslateString and GetText read that table, and GetText applies the
 * registered replacements to every answer. Every file goes through OpenLanguageFile, which uses
 * FileReader when one is set, so setting the reader before listing or selecting decides where
 * files come from.
 */
#include "engine/MultiLanguages.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/ElHashList.h"
#include "foundation/XMLStorage.h"

namespace vc {

namespace {

namespace fs = std::filesystem;

// Replaces every occurrence of what (letter case ignored) by with, left to right, never
// rescanning replaced text.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& what,
                                const std::string& with) {
  // Without this check an empty pattern would match at every position; a text shorter than the
  // pattern cannot contain it.
  if (what.empty() || text.size() < what.size()) return text;
  // Example: text "Hi %NAME%!", what "%name%" and with "Ann" copy "Hi ", match at 3, skip 6
  // characters and give "Hi Ann!".
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // Near the end, substr yields fewer characters than what holds, so the comparison fails and
    // the tail is copied as it is.
    if (EqualsNoCase(std::string_view(text).substr(i, what.size()), what)) {
      out += with;
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string ReadText(IHierStorage* storage, const std::string& name) {
  // A missing attribute reads as the empty string, which callers treat as absent.
  return storage->ReadValue(name, Variant("")).AsStringDef("");
}

// Read through the resource search itself, so the texts load also before the engine makes
// that search the persistence service's file reader.
Ref<IHierStorage> OpenLanguageFile(const TMultiLanguages& texts, const std::string& fileName) {
  try {
    std::optional<std::string> text =
        texts.FileReader ? texts.FileReader(fileName)
                         : TResourceSearch({}, PackedResourceExtension).ReadBytes(fileName);
    return text ? LoadStorageFromString(*text) : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // loading data is quiet: a file that does not load is absent, as a missing one
  }
}

std::string ExecutableFolder() {
  std::error_code ec;
  // The executable's path comes from the Linux /proc link; any error gives the empty folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string TLanguage::DisplayName() const {
  return NativeName.empty() ? Name : Name + " - " + NativeName;
}

bool TMultiLanguages::LoadLanguageFile(const std::string& fileName) {
  // Cleared before opening, so a failed load leaves no texts and every key gives its default.
  strings_.Clear();
  id_.clear();
  name_.clear();
  Ref<IHierStorage> root = OpenLanguageFile(*this, fileName);
  if (!root) return false;
  try {
    id_ = ReadText(root.get(), "id");
    name_ = ReadText(root.get(), "name");
    Ref<IHierStorage> section = root->GetSection("strings", 0);
    // Without a "strings" section the file counts as not loaded.
    if (!section) return false;
    const int count = section->GetSectionCount("string");
    for (int i = 0; i < count; ++i) {
      Ref<IHierStorage> item = section->GetSection("string", i);
      if (!item) continue;
      // A string without a name could never be looked up, so it is skipped.
      const std::string key = ReadText(item.get(), "name");
      // A key named twice keeps its first text.
      if (!key.empty()) strings_.Add(key, item->ReadText().AsStringDef(""));
    }
    return true;
  } catch (const std::exception&) {
    // Half a text table is none: the answer tells the caller.
    strings_.Clear();
    return false;
  }
}

bool TMultiLanguages::SetLanguage(const std::string& languageId) {
  strings_.Clear();
  // An empty id, an unlisted id and a listed file that fails to load all end in the default file.
  if (!languageId.empty())
    if (const TLanguage* language = languages_.Find(languageId))
      if (LoadLanguageFile(language->FileName)) return true;
  // LoadLanguageFile clears again, so nothing from a failed attempt survives.
  return LoadLanguageFile(DefaultFile);
}

std::string TMultiLanguages::GetText(const std::string& key, const std::string& def) const {
  std::string text;
  if (!strings_.TryGetValue(key, text)) text = def;
  // Replacements run in the order registered, each over the previous result, so a replacement that
  // yields another pattern's marker is replaced too; with ("name", "Ann"), "Hi %NAME%" becomes "Hi
  // Ann".
  for (const auto& [pattern, replacement] : replacements_)
    text = ReplaceIgnoringCase(text, "%" + pattern + "%", replacement);
  return text;
}

bool TMultiLanguages::HasText(const std::string& key) const {
  return strings_.Contains(key);
}

std::string TMultiLanguages::TranslateString(const std::string& text) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('%', i);
    if (open == std::string::npos) break;
    // Text before the percent sign is copied unchanged.
    out.append(text, i, open - i);
    const size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      // Pointing i at the lone "%" makes the final append keep it, so "50% off" comes out
      // unchanged.
      i = open;
      break;
    }
    // Example: "a%%b%k%" gives "a%b" followed by the text of k; the looked-up text is not scanned
    // again for markers.
    if (close == open + 1)
      out += '%';
    else
      out += GetText(text.substr(open + 1, close - open - 1), "");
    i = close + 1;
  }
  out.append(text, std::min(i, text.size()), std::string::npos);
  return out;
}

void TMultiLanguages::AddReplacement(const std::string& pattern, const std::string& replacement) {
  for (auto& [known, with] : replacements_) {
    // A pattern already registered, in any letter case, keeps its place in the order and takes the
    // new replacement.
    if (EqualsNoCase(known, pattern)) {
      with = replacement;
      return;
    }
  }
  replacements_.emplace_back(pattern, replacement);
}

void TMultiLanguages::ListLanguages(const std::string& folder) {
  languages_.Clear();
  std::vector<fs::path> files;
  std::error_code ec;
  // A missing or unreadable folder ends the scan quietly and leaves the list empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() == ".lng" && it->is_regular_file(ec)) files.push_back(path);
  }
  // Sorting by path fixes the order, so when two files share an id the one first by name is the
  // one kept.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    // Listing reads through the same reader as SetLanguage, so a FileReader set beforehand serves
    // here too.
    Ref<IHierStorage> root = OpenLanguageFile(*this, path.string());
    if (!root) continue;
    auto language = std::make_unique<TLanguage>();
    try {
      language->Id = ReadText(root.get(), "id");
      language->Name = ReadText(root.get(), "name");
      language->NativeName = ReadText(root.get(), "original_name");
    } catch (const std::exception&) {
      continue;  // a language file without its names is not offered, as one without an id
    }
    language->FileName = path.string();
    // SetLanguage matches on the id and the list shows the name, so a file lacking either is not
    // offered.
    if (language->Id.empty() || language->Name.empty()) continue;
    const std::string id = language->Id;
    languages_.Add(id, std::move(language));
  }
}

TMultiLanguages& MultiLanguages() {
  // A function-local static is built on first use, so these functions work even when called from
  // other static initialisers.
  static TMultiLanguages instance;
  return instance;
}

void SetDefaultLanguageFileName(const std::string& fileName) {
  MultiLanguages().DefaultFile = fileName;
}

void SetLanguageFileReader(std::function<std::optional<std::string>(const std::string&)> reader) {
  MultiLanguages().FileReader = std::move(reader);
}

bool SetLanguage(const std::string& languageId) {
  return MultiLanguages().SetLanguage(languageId);
}

std::string TranslateString(const std::string& text) {
  return MultiLanguages().TranslateString(text);
}

std::string GetLanguageText(const std::string& key, const std::string& def) {
  return MultiLanguages().GetText(key, def);
}

bool LanguageHasText(const std::string& key) {
  return MultiLanguages().HasText(key);
}

std::string GetLanguageId() {
  return MultiLanguages().LanguageId();
}

std::string GetLanguageName() {
  return MultiLanguages().LanguageName();
}

void AddLanguageReplacement(const std::string& pattern, const std::string& replacement) {
  MultiLanguages().AddReplacement(pattern, replacement);
}

void ListLanguages() {
  const std::string folder = ExecutableFolder();
  // Without the executable's folder, "Languages" is taken relative to the current directory.
  MultiLanguages().ListLanguages(folder.empty() ? std::string("Languages") : folder + "/Languages");
}

const TLanguages& GetLanguages() {
  return MultiLanguages().Languages();
}

}  // namespace vc
