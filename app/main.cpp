// The program: registers the classes of every library and runs the engine on the game
// description over the SDL2 host layer.
#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "platform/PlatformFactory.h"
#include "screens/ScreenRegistry.h"

int main() {
  using namespace vc;
  RegisterAllClasses();

  TPlatform platform = CreatePlatform(TBackEnd::Sdl);

  // The engine's start reads the texts from the resources folder before anything shows them.
  SetDefaultLanguageFileName(DefaultLanguageFile);

  int status;
  {
    // The engine goes before the host layer it runs on.
    Ref<TEngine> engine = CreateEngine(*platform.Host, *platform.Video, *platform.Audio);
    // A start that fails shows its message in a box once the engine has ended (a second copy's
    // "already running"). The video layer forks the box's process from this one, which then
    // runs this thread alone; it checks, and shows the box in this process otherwise.
    status = RunEngine(*engine, GameDescriptionFile, std::cerr);
  }
  return status;
}
