#include "widgets/DialogScreens.h"

#include <exception>

#include "widgets/WidgetClasses.h"

namespace vc {

// --- TGameScreenSplash ---

void TGameScreenSplash::LeaveSplash() {
  if (IGameScreenOwner* game = GetOwner()) game->ShowMainScreen();
}

void TGameScreenSplash::OnShow(IParamCollection* params) {
  LoadComplete = params && params->GetParam(Variant("LoadComplete"));
  if (!LoadComplete) return;
  // Whatever fails here, the splash stays and the game goes on.
  try {
    if (!WaitButtonName.empty() && FindWidget(WaitButtonName))
      OnLoadComplete();
    else if (IGameScreenOwner* game = GetOwner())
      game->ShowMainScreen();
  } catch (const std::exception&) {
  }
}

void TGameScreenSplash::OnHandleEvent(IWidget* sender, int32_t, int32_t) {
  if (sender && LoadComplete && !WaitButtonName.empty() && sender->GetName() == WaitButtonName)
    LeaveSplash();
}

void TGameScreenSplash::OnLoadFromStorage(IHierStorage* storage) {
  WaitButtonName = ReadText(storage, "wait_button_name");
}

void TGameScreenSplash::OnSaveToStorage(IHierStorage* storage) {
  storage->WriteValue("wait_button_name", Variant(WaitButtonName));
}

// --- TGameScreenQuit ---

void TGameScreenQuit::Terminate() {
  if (IEngine* engine = GetEngine()) engine->Terminate();
}

void TGameScreenQuit::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender || code != ecButtonClick) return;
  const std::string name = sender->GetName();
  if (name == "button_exit") {
    Terminate();
  } else if (name == "button_cancel") {
    if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
  }
}

void TGameScreenQuit::OnChildScreenClosed(const std::string&, IParamCollection*) {
  Terminate();
}

}  // namespace vc
