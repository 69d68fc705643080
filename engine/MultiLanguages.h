// Language texts: every text the player reads may hold keys between percent signs ("%Welcome%"),
// replaced by the current language file's text for the key when the text is shown. One language
// is loaded at a time.
//
// A language file is XML read through the resource search: its root element (any name) carries
// "id", "name" and optionally "original_name"; its first "strings" child holds "string" elements
// whose "name" is the key and whose text is the value.
#pragma once

#include <functional>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "foundation/TMYCollection.h"

namespace vc {

struct TLanguage {
  std::string Id, Name, NativeName, FileName;
  // The name, then " - " and the native name when there is one.
  std::string DisplayName() const;
};

// The current language's texts by key; keys match without regard to letter case, and the first
// text of a key wins.
class TMLStrings : public TStringCollection {};

// Available languages by id; an id already listed keeps its first file.
class TLanguages : public TObjectCollection<TLanguage> {};

class TMultiLanguages {
 public:
  // Clears the texts, then loads the listed language of that id, else the default language file.
  // True when a file was loaded; when neither loads, every key gives the empty text.
  bool SetLanguage(const std::string& languageId);
  // Loads one language file over the current texts; false (and no texts) when it is missing,
  // does not parse or has no "strings" section.
  bool LoadLanguageFile(const std::string& fileName);

  // Text with every "%key%" replaced by the key's text ("" for an unknown key) and every "%%"
  // by "%"; a "%" without a closing one is kept with the rest of the text.
  std::string TranslateString(const std::string& text) const;
  // The key's text, or def when the language lacks the key; replacements applied to either.
  std::string GetText(const std::string& key, const std::string& def) const;
  bool HasText(const std::string& key) const;

  // Every occurrence of "%pattern%" in a looked-up text becomes replacement (letter case
  // ignored); registering a pattern again replaces its replacement.
  void AddReplacement(const std::string& pattern, const std::string& replacement);

  // Lists the ".lng" files of folder (in name order) whose root has a non-empty "id" and
  // "name"; the previous list is dropped.
  void ListLanguages(const std::string& folder);

  const std::string& LanguageId() const { return id_; }
  const std::string& LanguageName() const { return name_; }
  const TLanguages& Languages() const { return languages_; }

  // Loaded when no listed language answers a selection.
  std::string DefaultFile = "res:iniresource/default.lng";
  // Reads the language files; without one they are searched for from the current folder.
  std::function<std::optional<std::string>(const std::string&)> FileReader;

 private:
  std::string id_, name_;
  TMLStrings strings_;
  TLanguages languages_;
  std::vector<std::pair<std::string, std::string>> replacements_;
};

// The program's one instance, for the operations below.
TMultiLanguages& MultiLanguages();

void SetDefaultLanguageFileName(const std::string& fileName);
void SetLanguageFileReader(std::function<std::optional<std::string>(const std::string&)> reader);
bool SetLanguage(const std::string& languageId);
std::string TranslateString(const std::string& text);
std::string GetLanguageText(const std::string& key, const std::string& def);
bool LanguageHasText(const std::string& key);
std::string GetLanguageId();
std::string GetLanguageName();
void AddLanguageReplacement(const std::string& pattern, const std::string& replacement);
// Lists the folder "Languages" beside the executable.
void ListLanguages();
const TLanguages& GetLanguages();

}  // namespace vc
