// The host services on Linux: steady clock, resources folder, XDG folders, addresses opened with
// xdg-open. The SDL back end uses this host; nothing here needs SDL.
#pragma once

#include <string>

#include "engine/Platform.h"

namespace vc {

class TLinuxHost : public IHost {
 public:
  uint32_t GetTickMs() override;
  uint32_t GetRandomSeed() override;
  // $VELLICHORD_RESOURCES, else "resources" beside the executable, else the install prefix's
  // share/vellichord.
  std::string GetResourcesDir() override;
  std::string GetDataHome() override;
  bool OpenUrl(const std::string& url) override;
};

}  // namespace vc
