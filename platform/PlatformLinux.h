// The host services on Linux: steady clock, resources folder, XDG folders, addresses opened with
// xdg-open. The SDL back end uses this host; nothing here needs SDL.
#pragma once

#include <string>

#include "engine/Platform.h"

namespace vc {

class TLinuxHost : public IHost {
 public:
  TLinuxHost() = default;
  TLinuxHost(const TLinuxHost&) = delete;
  TLinuxHost& operator=(const TLinuxHost&) = delete;
  ~TLinuxHost() override;

  uint32_t GetTickMs() override;
  uint32_t GetRandomSeed() override;
  // $VELLICHORD_RESOURCES, else "resources" beside the executable, else the install prefix's
  // share/vellichord.
  std::string GetResourcesDir() override;
  std::string GetDataHome() override;
  bool OpenUrl(const std::string& url) override;
  // flock on the file, which a crash leaves unlocked; a second host on the same file, in this
  // process or another, finds it busy. Locking another file lets the first go.
  TDataLock LockFile(const std::string& path, std::string& reason) override;

 private:
  int lockFd_ = -1;
  std::string lockPath_;
};

}  // namespace vc
