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

}  // namespace vc
