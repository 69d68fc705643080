// The player's options (full screen, volumes, intro, how-to-play, hints), kept between runs in
// one small file of the preferences folder: an XML document, root "options", one child element
// per option whose text is the value, enciphered with the options key as hexadecimal text.
#pragma once

#include <string>

#include "engine/ProductConstants.h"
#include "foundation/XMLStorage.h"

namespace vc {

class TGlobalOptions {
 public:
  explicit TGlobalOptions(std::string filePath, std::string key = OptionsKey)
      : filePath_(std::move(filePath)), key_(std::move(key)) {}

  // True with the option's text (empty when never set). Names compare exactly.
  bool GetOption(const std::string& name, std::string& value);
  // Sets the option and saves the whole store. False, with nothing changed, for a name that is
  // no XML name; false after a failed write, the value then being kept in memory for the next
  // save.
  bool SetOption(const std::string& name, const std::string& value);

  const std::string& FilePath() const { return filePath_; }

 private:
  // Loads the file on first use; a missing or damaged file (kept aside) starts empty.
  void EnsureLoaded();

  std::string filePath_;
  std::string key_;
  Ref<IHierStorage> document_;
};

// $XDG_CONFIG_HOME (else $HOME/.config) / MakerFolder / ProductFolder / OptionsName.
std::string DefaultOptionsFilePath();

// The program's one store, on DefaultOptionsFilePath() unless pointed elsewhere.
bool GetGlobalOption(const std::string& name, std::string& value);
bool SetGlobalOption(const std::string& name, const std::string& value);
// Points the program's store at another file; the next use loads it afresh.
void SetGlobalOptionsFile(const std::string& filePath);

}  // namespace vc
