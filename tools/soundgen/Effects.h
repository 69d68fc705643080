// The game's sound effects, each a short mono WAV made by one recipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vc::soundgen {

struct Effect {
  std::string name;  // the soundgen command and the file's stem
  std::vector<int16_t> (*make)();
};

const std::vector<Effect>& Effects();

}  // namespace vc::soundgen
