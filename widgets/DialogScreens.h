// Generic dialog screens any game built on the shell can name in its description: the new-player
// dialog, the player chooser, yes/no questions, the options, the splash (loading) screen and the
// quit question. Their look comes from the description; the classes fix
// the widget names they look for, the parameters they read and what they open or end.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/GameScreen.h"

namespace vc {

// The player types a name: "edit_name", "button_ok", "button_cancel". Show's "Necessary" forbids
// cancelling, "user_name" fills the box. OK closes with "user_name" unless the name is blank or
// taken, when "GS_QueryNotUniqueName" opens over the dialog instead. It creates no profile.
class TGameScreenNewUser : public TGameScreen {
 public:
  std::string UserName;
  bool CancelAllowed = true;

 protected:
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t shift) override;

 private:
  void CloseWithOk();
  void CloseWithCancel();
};

// Picks the current player from "listbox_profiles": its first row opens "GS_NewUser", the others
// name the players; "button_delete" asks "GS_QueryDeleteProfile" first. OK makes the selected
// player current and saves the profiles.
class TGameScreenUserProfiles : public TGameScreen {
 public:
  Ref<IListBoxControl> ListBox;
  std::string SelectedName;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHide() override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) override;

 private:
  void Close(bool ok);
  void SaveProfiles();
  void DeleteSelectedProfile();
};

// A question any of whose buttons answers it: closes with "Button" = the clicked widget's name.
class TGameScreenQueryDialog : public TGameScreen {
 protected:
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
};

// "Delete this player?": shows Show's "user_name" in "label_user_profile_name".
class TGameScreenQueryDeleteProfile : public TGameScreenQueryDialog {
 protected:
  void OnShow(IParamCollection* params) override;
};

// Hints, screen mode and the two volumes, each written to the options at once; "button_close"
// and Escape close, "button_highscores" opens "GS_HighScores". A control whose value the game
// does not have is hidden.
class TGameScreenOptions : public TGameScreen {
 public:
  Ref<IWidget> ShowHints;
  Ref<IWidget> ScreenMode;
  Ref<IWidget> SoundVolume;
  Ref<IWidget> MusicVolume;

  // The screen-mode box follows the setting while the dialog is open: Ctrl+M, or a display
  // that could not go full screen, changes it behind the dialog's back.
  void Update(int32_t dt) override;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t shift) override;

 private:
  // Set while Show puts the stored values into the controls, whose change reports are then
  // no changes by the player.
  bool Filling = false;
};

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
