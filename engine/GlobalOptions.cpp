#include "engine/GlobalOptions.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/SaveFile.h"

namespace vc {

namespace {

constexpr const char* kRootName = "options";

std::unique_ptr<TGlobalOptions>& GlobalInstance() {
  static std::unique_ptr<TGlobalOptions> instance;
  if (!instance) instance = std::make_unique<TGlobalOptions>(DefaultOptionsFilePath());
  return instance;
}

}  // namespace

void TGlobalOptions::EnsureLoaded() {
  if (document_) return;
  LoadStoreDocument(filePath_, key_, document_);
  if (!document_) document_ = QueryInterface<IHierStorage>(CreateStorage(kRootName));
}

bool TGlobalOptions::GetOption(const std::string& name, std::string& value) {
  value.clear();
  try {
    EnsureLoaded();
    value = document_->ReadSectionText(name);
    return true;
  } catch (const std::exception&) {
    return false;  // the answer tells the caller
  }
}

bool TGlobalOptions::SetOption(const std::string& name, const std::string& value) {
  // The name becomes an element; one that is no XML name would make the whole file unreadable.
  if (!IsXmlName(name)) return false;
  try {
    EnsureLoaded();
    document_->WriteSectionText(name, Variant(value));
  } catch (const std::exception&) {
    return false;  // the answer tells the caller; nothing was changed
  }
  // The folders the game makes are the player's own, as the data folders are; a failure shows
  // in the save that follows.
  const std::string folder = std::filesystem::path(filePath_).parent_path().string();
  if (!folder.empty()) MakePrivateFolders(folder);
  const Ref<IHierStorageRoot> root = QueryInterface<IHierStorageRoot>(document_);
  return root && SaveStoreDocument(filePath_, key_, *root);
}

std::string DefaultOptionsFilePath() {
  std::string base(".");
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    base = std::string(config);
  else if (const char* home = std::getenv("HOME"); home && home[0])
    base = std::string(home) + "/.config";
  return PathInFolder(PathInFolder(PathInFolder(base, MakerFolder), ProductFolder), OptionsName);
}

bool GetGlobalOption(const std::string& name, std::string& value) {
  return GlobalInstance()->GetOption(name, value);
}

bool SetGlobalOption(const std::string& name, const std::string& value) {
  return GlobalInstance()->SetOption(name, value);
}

void SetGlobalOptionsFile(const std::string& filePath) {
  GlobalInstance() = std::make_unique<TGlobalOptions>(filePath);
}

}  // namespace vc
