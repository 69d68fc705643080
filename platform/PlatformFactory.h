// Chooses the host layer: the SDL2 window for the program, the headless stand-in for tests.
#pragma once

#include <memory>
#include <string>

#include "engine/Platform.h"

namespace vc {

enum class TBackEnd { Sdl, Headless };

struct TPlatform {
  std::unique_ptr<IHost> Host;
  std::unique_ptr<IVideo> Video;
  std::unique_ptr<IAudio> Audio;
};

// `maker` and `product` name the per-user folders of the host's preferences.
TPlatform CreatePlatform(TBackEnd backEnd, const std::string& maker, const std::string& product);

// Sound output that plays nothing and always starts; the program's audio until the mixer comes.
class TNullAudio : public IAudio {
 public:
  bool Start() override { return true; }
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}
  void SetSampleVolume(int) override {}
  void SetMusicVolume(int) override {}
  uint32_t LoadSample(const void*, size_t, int) override { return 0; }
  void FreeSample(uint32_t) override {}
  uint32_t PlaySample(uint32_t, int, int) override { return 0; }
  void StopSample(uint32_t) override {}
  uint32_t LoadMusic(const void*, size_t) override { return 0; }
  void FreeMusic(uint32_t) override {}
  void PlayMusic(uint32_t, bool) override {}
  void PauseMusic(uint32_t) override {}
};

}  // namespace vc
