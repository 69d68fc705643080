// Generic dialog screens any game built on the shell can name in its description: the splash
// (loading) screen and the quit question. Their look comes from the description; the classes fix
// the widget names they look for, the parameters they read and what they open or end.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/GameScreen.h"

namespace vc {

// Shown at start while the resources load, and again with "LoadComplete" once they are in.
// Without a wait button it then leaves at once for the main screen; with one ("wait_button_name"
// names a widget of its window) it leaves when that widget reports.
class TGameScreenSplash : public TGameScreen {
 public:
  // The game's own splash screen overrides these two.
  virtual void OnLoadComplete() {}
  virtual void LeaveSplash();

  std::string WaitButtonName;
  // "LoadComplete" came with the last Show: the wait button may leave. A report before that
  // would show the main screen before its pictures and music are loaded.
  bool LoadComplete = false;

 protected:
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  void OnLoadFromStorage(IHierStorage* storage) override;
  void OnSaveToStorage(IHierStorage* storage) override;
};

// "Really quit?": "button_exit" ends the program, "button_cancel" closes the question. Any screen
// opened over it ends the program when it closes.
class TGameScreenQuit : public TGameScreen {
 protected:
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) override;

 private:
  void Terminate();
};

}  // namespace vc
