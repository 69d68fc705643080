/*
 * Builds the host, video and audio for one back end: headless objects for Headless, and the Linux
 * host with SDL video and audio for any other value.
 */
#include "platform/PlatformFactory.h"

#include "platform/PlatformLinux.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlVideo.h"

namespace vc {

TPlatform CreatePlatform(TBackEnd backEnd) {
  TPlatform p;
  if (backEnd == TBackEnd::Headless) {
    // The host is made first because the headless video is handed it by reference; moving its
    // pointer into the platform afterwards leaves the object's address unchanged.
    auto host = std::make_unique<THeadlessHost>();
    p.Video = std::make_unique<THeadlessVideo>(*host);
    p.Host = std::move(host);
    p.Audio = std::make_unique<TRecordingAudio>();
  } else {
    p.Host = std::make_unique<TLinuxHost>();
    p.Video = std::make_unique<TSdlVideo>();
    p.Audio = std::make_unique<TSdlAudio>();
  }
  return p;
}

}  // namespace vc
