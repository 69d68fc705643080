// The program: registers the classes of every library, prepares the resource search and runs
// the engine on the game description over the SDL2 host layer.
#include <unistd.h>

#include <iostream>
#include <string>

#include "board/BoardRegistry.h"
#include "controls/ControlsRegistry.h"
#include "engine/Engine.h"
#include "engine/EngineRegistry.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/GeneralClasses.h"
#include "platform/PlatformFactory.h"
#include "widgets/WidgetRegistry.h"

int main() {
  using namespace vc;
  // In dependency order; each library adds its call here once it registers classes.
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterControlClasses();
  RegisterBoardClasses();

  TPlatform platform = CreatePlatform(TBackEnd::Sdl, MakerFolder, ProductFolder);

  // The texts are read from the resources folder before anything shows them; a folder that
  // cannot be entered is reported by the engine's start.
  SetPackedFileExtension(PackedResourceExtension);
  SetDefaultLanguageFileName(DefaultLanguageFile);
  std::string resources = platform.Host->GetResourcesDir();
  if (!resources.empty() && chdir(resources.c_str()) == 0) SetLanguage("");

  int status;
  {
    // The engine goes before the host layer it runs on.
    Ref<TEngine> engine = CreateEngine(*platform.Host, *platform.Video, *platform.Audio);
    status = RunEngine(*engine, GameDescriptionFile, std::cerr);
  }
  return status;
}
