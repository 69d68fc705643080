// The program: registers the classes of every library and runs the engine on the game
// description over the SDL2 host layer.
#include <iostream>
#include <string>

#include "board/BoardRegistry.h"
#include "controls/ControlsRegistry.h"
#include "engine/Engine.h"
#include "engine/EngineRegistry.h"
#include "engine/MultiLanguages.h"
#include "engine/ProductConstants.h"
#include "foundation/GeneralClasses.h"
#include "platform/PlatformFactory.h"
#include "scenarios/ScenarioRegistry.h"
#include "screens/ScreenRegistry.h"
#include "widgets/WidgetRegistry.h"

int main() {
  using namespace vc;
  // In dependency order; each library adds its call here once it registers classes.
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterControlClasses();
  RegisterBoardClasses();
  RegisterScenarioClasses();
  RegisterScreenClasses();

  TPlatform platform = CreatePlatform(TBackEnd::Sdl, MakerFolder, ProductFolder);

  // The engine's start reads the texts from the resources folder before anything shows them.
  SetDefaultLanguageFileName(DefaultLanguageFile);

  int status;
  {
    // The engine goes before the host layer it runs on.
    Ref<TEngine> engine = CreateEngine(*platform.Host, *platform.Video, *platform.Audio);
    status = RunEngine(*engine, GameDescriptionFile, std::cerr);
  }
  return status;
}
