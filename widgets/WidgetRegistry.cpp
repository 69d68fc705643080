/*
 * Registers the widget library's classes through RegisterClass: the first four calls pass no name
 * argument, and every later call passes an explicit string type name.
 */
#include "widgets/WidgetRegistry.h"

#include "foundation/GeneralClasses.h"
#include "widgets/DialogScreens.h"
#include "widgets/Game.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetContainers.h"
#include "widgets/WidgetFactories.h"
#include "widgets/WidgetWindow.h"

namespace vc {

void RegisterWidgetClasses() {
  RegisterClass<TVisualGroupWidget>();
  RegisterClass<TReplicatorWidget>();
  RegisterClass<TRectWidget>();
  RegisterClass<TSurfaceWidget>();
  // From here on each name is the class name without its leading T, e.g. TGameScreenOptions is
  // registered as "GameScreenOptions".
  RegisterClass<TWindow>("Window");
  RegisterClass<TWidgetFactory>("WidgetFactory");
  RegisterClass<TGame>("Game");
  RegisterClass<TGameScreen>("GameScreen");
  RegisterClass<TResourceFile>("ResourceFile");
  RegisterClass<TGameScreenSplash>("GameScreenSplash");
  RegisterClass<TGameScreenQuit>("GameScreenQuit");
  RegisterClass<TGameScreenNewUser>("GameScreenNewUser");
  RegisterClass<TGameScreenUserProfiles>("GameScreenUserProfiles");
  RegisterClass<TGameScreenQueryDialog>("GameScreenQueryDialog");
  RegisterClass<TGameScreenQueryDeleteProfile>("GameScreenQueryDeleteProfile");
  RegisterClass<TGameScreenOptions>("GameScreenOptions");
}

}  // namespace vc
