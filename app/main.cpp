// The program: registers the classes of every library, prepares the resource search and runs
// the engine on the game description over the SDL2 host layer.
#include <iostream>

#include "engine/Engine.h"
#include "engine/EngineRegistry.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/GeneralClasses.h"
#include "platform/PlatformFactory.h"

int main() {
  using namespace vc;
  // In dependency order; each library adds its call here once it registers classes.
  RegisterFoundationClasses();
  RegisterEngineClasses();

  SetPackedFileExtension(PackedResourceExtension);
  // The default language file is selected here once the language texts exist.

  TPlatform platform = CreatePlatform(TBackEnd::Sdl, MakerFolder, ProductFolder);
  int status;
  {
    // The engine goes before the host layer it runs on.
    Ref<TEngine> engine = CreateEngine(*platform.Host, *platform.Video, *platform.Audio);
    status = RunEngine(*engine, GameDescriptionFile, std::cerr);
  }
  return status;
}
