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

TPlatform CreatePlatform(TBackEnd backEnd);

}  // namespace vc
