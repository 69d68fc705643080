// The game's music: tracker modules the engine's music player loops.
#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/Module.h"

namespace vc::soundgen {

struct Song {
  std::string name;  // the soundgen command
  Module (*make)();
};

const std::vector<Song>& Songs();

}  // namespace vc::soundgen
