// soundgen: synthesises the game's sounds and music in code.
//
//   soundgen NAME OUT.wav   a sound effect (click, swap1, drop, ...): 16-bit mono PCM at 44100 Hz
//   soundgen SONG OUT.xm    a looping piece in the extended module (XM) format: music (the
//                           menu), level1, level2, level3, map
//   soundgen --list         prints every name it makes, one a line
//
// No recorded material is used: every waveform is computed here, and noise comes from fixed
// seeds, so one build gives the same bytes every time.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/ToolMain.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Songs.h"
#include "tools/soundgen/Synth.h"

namespace vc {
namespace {

using namespace soundgen;

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--list") {
    for (const Effect& e : Effects()) std::printf("%s wav\n", e.name.c_str());
    for (const Song& s : Songs()) std::printf("%s xm\n", s.name.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (args.size() != 2) Fail("expected a command and an output file");
  const std::string& command = args[0];
  for (const Effect& e : Effects())
    if (e.name == command) {
      WriteWav(args[1], e.make());
      return 0;
    }
  for (const Song& s : Songs())
    if (s.name == command) {
      WriteModule(args[1], s.make());
      return 0;
    }
  Fail("unknown command '" + command + "'");
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{
      "soundgen", "soundgen NAME OUT.wav | soundgen SONG OUT.xm | soundgen --list\n", {{"--list"}}};
  return vc::tool::ToolMain(argc, argv, spec, vc::Run);
}
