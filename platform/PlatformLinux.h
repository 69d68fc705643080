// The host services on Linux: steady clock, resources folder, XDG folders, preferences kept as
// files, addresses opened with xdg-open. The SDL back end uses this host; nothing here needs SDL.
#pragma once

#include <string>

#include "engine/Platform.h"

namespace vc {

class TLinuxHost : public IHost {
 public:
  // `maker` and `product` name the folders under $XDG_CONFIG_HOME that hold the preferences.
  TLinuxHost(std::string maker, std::string product);

  uint32_t GetTickMs() override;
  uint32_t GetRandomSeed() override;
  // $VELLICHORD_RESOURCES, else "resources" beside the executable, else the install prefix's
  // share/vellichord.
  std::string GetResourcesDir() override;
  std::string GetDataHome() override;
  std::optional<std::string> GetPreference(const std::string& key) override;
  bool SetPreference(const std::string& key, const std::string& value) override;
  bool OpenUrl(const std::string& url) override;

  // Folder of the preferences, created on first write; empty when there is no home folder.
  std::string PreferencesDir() const;

 private:
  std::string maker_, product_;
};

}  // namespace vc
