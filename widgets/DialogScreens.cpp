/*
 * Runs the dialog screens: each reacts to the parameters given to Show, to widget events and to
 * keys, and ends by asking its owner to close it with a result list or to open another screen over
 * it. Results travel as one-entry lists built by OneParam. The parent screen reads them in
 * OnChildScreenClosed: the player chooser takes "user_name" from the new-player dialog and
 * "Button" from the delete question. Screens that keep widgets take them in OnSetOwner and drop
 * them in OnReleaseLinks. A parameter value that fails to read is reported through
 * ReportSwallowed, and the screen carries on.
 */
#include "widgets/DialogScreens.h"

#include <exception>

#include "engine/ErrorReport.h"
#include "engine/MultiLanguages.h"
#include "engine/Platform.h"
#include "engine/ProductConstants.h"
#include "engine/TextCase.h"
#include "engine/UserProfile.h"
#include "widgets/ButtonNames.h"
#include "widgets/ScreenNames.h"
#include "widgets/WidgetClasses.h"

namespace vc {

namespace {

// A new list holding one parameter.
Ref<TParamCollection> OneParam(const std::string& name, const Variant& value) {
  // Builds a fresh list for every result in this file, so the screen that receives it finds
  // exactly one named entry.
  Ref<TParamCollection> params = Create<TParamCollection>();
  Ref<TParam> param = Create<TParam>();
  param->SetName(name);
  param->SetValue(value);
  params->AddParam(param);
  return params;
}

// Tests presence only and ignores the value, so "Necessary" with any value forbids cancelling; a
// null list counts as absent.
bool HasParam(IParamCollection* params, const std::string& name) {
  return params && params->Find(name);
}

// Compares widget names without regard to case; a null sender never matches.
bool SenderIs(IWidget* sender, const char* name) {
  return sender && EqualsNoCase(sender->GetName(), name);
}

}  // namespace

// --- TGameScreenNewUser ---

void TGameScreenNewUser::OnShow(IParamCollection* params) {
  // Cleared first so a name from an earlier Show does not carry into this one, even when the edit
  // box is missing.
  UserName.clear();
  CancelAllowed = !HasParam(params, "Necessary");
  if (Ref<IWidget> cancel = FindWidget(kButtonCancel)) cancel->SetEnabled(CancelAllowed);
  Ref<IWidget> edit = FindWidget("edit_name");
  if (!edit) return;
  // The box is emptied before the optional fill, so a Show without "user_name" always opens on a
  // blank box.
  edit->SetProperty("value", Variant(std::u16string()));
  if (Ref<IParam> name = params ? params->Find("user_name") : nullptr) {
    try {
      // AsString may throw on a value that does not convert; the handler then reports it and
      // leaves both the box and UserName empty.
      UserName = name->GetValue().AsString();
      edit->SetProperty("text_utf8", Variant(UserName));
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "name of screen " + GetName(), e);
      UserName.clear();
    }
  }
}

void TGameScreenNewUser::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (SenderIs(sender, kButtonOk) && code == ecButtonClick) {
    CloseWithOk();
  } else if (SenderIs(sender, kButtonCancel) && code == ecButtonClick) {
    if (CancelAllowed) CloseWithCancel();
  } else if (SenderIs(sender, "edit_name") && code == ecEditBoxKey) {
    // Keeps UserName in step with the box on each key report; a box whose text does not read gives
    // an empty name.
    UserName = sender->GetProperty("text_utf8").AsStringDef("");
  }
}

bool TGameScreenNewUser::OnKeyEvent(int32_t kind, uint32_t key, uint32_t) {
  // Only key-down is handled; every other kind returns false, leaving it unhandled.
  if (kind != kkDown) return false;
  if (key == kcReturn) {
    CloseWithOk();
    return true;
  }
  // Escape while cancelling is forbidden returns false, so the key counts as unhandled.
  if (key == kcEscape && CancelAllowed) {
    CloseWithCancel();
    return true;
  }
  return false;
}

void TGameScreenNewUser::CloseWithOk() {
  IGameScreenOwner* game = GetOwner();
  if (!game) return;
  // Enter may come before the release that reports the last letter typed.
  if (Ref<IWidget> edit = FindWidget("edit_name"))
    UserName = edit->GetProperty("text_utf8").AsStringDef(UserName);
  // A blank, unusable or already existing name opens the not-unique question over this dialog,
  // which stays open. With no profile collection, only usability is checked.
  Ref<IUserProfileCollection> profiles = game->GetUserProfiles();
  if (!IsUsableProfileName(UserName) || (profiles && profiles->Find(UserName))) {
    game->ShowGameScreen(kScreenQueryNotUniqueName, nullptr);
    return;
  }
  // The dialog only reports the name; the chooser's OnChildScreenClosed creates the profile.
  Ref<TParamCollection> result = OneParam("user_name", Variant(UserName));
  game->CloseGameScreen(this, result.get());
}

void TGameScreenNewUser::CloseWithCancel() {
  // Closes with no result, so the parent finds no "user_name" and adds nothing.
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
}

// --- TGameScreenUserProfiles ---

void TGameScreenUserProfiles::OnSetOwner() {
  // Null when the widget is missing or is not a list box; every later use checks for that.
  ListBox = QueryInterface<IListBoxControl>(FindWidget("listbox_profiles"));
}

void TGameScreenUserProfiles::OnReleaseLinks() {
  ListBox = nullptr;
}

// Rebuilds the rows: row 0 is the translated new-player entry, and rows 1..n are the profiles in
// collection order, so a row index is the profile index plus one. Example: profiles A and B with B
// current give rows [new, A, B] with row 2 selected.
void TGameScreenUserProfiles::OnShow(IParamCollection*) {
  Ref<IListBoxControl> list = ListBox;
  IGameScreenOwner* game = GetOwner();
  if (!list || !game) return;
  list->ClearItems();
  list->AddItem(TranslateString(NewUserTextKey), "");
  Ref<IUserProfileCollection> profiles = game->GetUserProfiles();
  Ref<IUserProfile> current = profiles ? profiles->GetCurrentProfile() : nullptr;
  SelectedName = current ? current->GetName() : std::string();
  const int count = profiles ? profiles->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    Ref<IUserProfile> profile = profiles->At(i);
    // A null profile is skipped, which shifts later rows against profile indexes.
    if (!profile) continue;
    list->AddItem(profile->GetName(), "");
    // With no current profile, nothing is selected and SelectedName stays empty.
    if (current && profile->GetName() == SelectedName)
      list->SetSelectedIndex(list->GetItemCount() - 1);
  }
}

void TGameScreenUserProfiles::OnHide() {
  if (Ref<IListBoxControl> list = ListBox) list->ClearItems();
}

void TGameScreenUserProfiles::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  IGameScreenOwner* game = GetOwner();
  Ref<IListBoxControl> list = ListBox;
  if (!game) return;
  if (SenderIs(sender, "listbox_profiles") && list) {
    if (code == ecListBoxSelect) {
      // Row 0 opens the new-player dialog, and a negative index (nothing selected) is ignored. Any
      // other row only records its name; it becomes current on Close(true).
      const int32_t position = list->GetSelectedIndex();
      if (position == 0)
        game->ShowGameScreen(kScreenNewUser, nullptr);
      else if (position > 0)
        SelectedName = list->ItemAt(position);
    } else if (code == ecListBoxDoubleClick) {
      Close(true);
    }
  } else if (code == ecButtonClick) {
    if (SenderIs(sender, kButtonOk)) {
      Close(true);
    } else if (SenderIs(sender, kButtonCancel)) {
      Close(false);
    } else if (SenderIs(sender, kButtonDelete) && list && list->GetSelectedIndex() > 0) {
      const std::string name = list->ItemAt(list->GetSelectedIndex());
      Ref<TParamCollection> params = OneParam("user_name", Variant(name));
      game->ShowGameScreen(kScreenQueryDeleteProfile, params.get());
    }
  }
}

void TGameScreenUserProfiles::SaveProfiles() {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  // Saves only when both the profile collection and the engine exist.
  if (IEngine* engine = GetEngine(); profiles && engine) profiles->SaveProfiles(*engine);
}

void TGameScreenUserProfiles::Close(bool ok) {
  IGameScreenOwner* game = GetOwner();
  if (!game) return;
  // Without a list box, OK closes without selecting anything. SelectedName may be empty when no
  // row was ever chosen.
  if (ok && ListBox) {
    if (Ref<IUserProfileCollection> profiles = game->GetUserProfiles()) {
      profiles->SelectProfile(SelectedName);
      SaveProfiles();
    }
  }
  game->CloseGameScreen(this, nullptr);
}

void TGameScreenUserProfiles::DeleteSelectedProfile() {
  IGameScreenOwner* game = GetOwner();
  Ref<IListBoxControl> list = ListBox;
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  if (!list || !profiles) return;
  const int32_t position = list->GetSelectedIndex();
  // The row must be a player row, and row-1 must be a valid profile index. Example: with 3
  // profiles, row 3 deletes profile 2 and row 4 is refused.
  if (position <= 0 || position > profiles->GetCount()) return;
  // The profile goes by index position-1 and the row by position, kept in step by the +1 offset
  // OnShow set up.
  profiles->Delete(Variant(int(position - 1)));
  list->DeleteItem(Variant(int(position)));
  const int32_t now = list->GetSelectedIndex();
  // With no player row selected after the delete, no profile is current. The profiles are saved
  // and the new-player dialog opens with "Necessary", so the player must create one before going
  // on.
  if (now <= 0) {
    profiles->SelectProfile("");
    SaveProfiles();
    Ref<TParamCollection> params = OneParam("Necessary", Variant(true));
    game->ShowGameScreen(kScreenNewUser, params.get());
    return;
  }
  SelectedName = list->ItemAt(now);
  // If the delete took away the current profile, the newly selected row becomes current.
  if (!profiles->GetCurrentProfile()) profiles->SelectProfile(SelectedName);
  SaveProfiles();
}

void TGameScreenUserProfiles::OnChildScreenClosed(const std::string& screenName,
                                                  IParamCollection* result) {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  if (!profiles) return;
  // A null result (the dialog was cancelled) returns without change. A name that AddProfile
  // accepts becomes the selection, and Close(true) makes it current and saves.
  if (EqualsNoCase(screenName, kScreenNewUser)) {
    Ref<IParam> name = result ? result->Find("user_name") : nullptr;
    if (!name) return;
    if (Ref<IUserProfile> profile = profiles->AddProfile(name->GetValue().AsStringDef(""))) {
      SelectedName = profile->GetName();
      Close(true);
    }
  } else if (EqualsNoCase(screenName, kScreenQueryDeleteProfile)) {
    // Only a "button_yes" answer, in any letter case, deletes; any other button or a missing
    // "Button" leaves the profile.
    Ref<IParam> button = result ? result->Find("Button") : nullptr;
    if (button && EqualsNoCase(button->GetValue().AsStringDef(""), kButtonYes))
      DeleteSelectedProfile();
  }
}

// --- TGameScreenQueryDialog ---

void TGameScreenQueryDialog::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  // Any button click closes the question with the sender's name as the answer; other event codes
  // are ignored.
  if (!sender || code != ecButtonClick) return;
  IGameScreenOwner* game = GetOwner();
  if (!game) return;
  Ref<TParamCollection> result = OneParam("Button", Variant(sender->GetName()));
  game->CloseGameScreen(this, result.get());
}

// --- TGameScreenQueryDeleteProfile ---

void TGameScreenQueryDeleteProfile::OnShow(IParamCollection* params) {
  Ref<IWidget> label = FindWidget("label_user_profile_name");
  if (!label) return;
  // Cleared first, so a Show without "user_name" leaves no earlier name on the label.
  label->SetProperty("text", Variant(std::u16string()));
  if (Ref<IParam> name = params ? params->Find("user_name") : nullptr) {
    try {
      label->SetProperty("text_utf8", Variant(name->GetValue().AsString()));
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "name of screen " + GetName(), e);
    }
  }
}

// --- TGameScreenOptions ---

void TGameScreenOptions::OnSetOwner() {
  // Widgets are looked up by fixed names; a missing one stays null, and fill and Update skip it.
  ShowHints = FindWidget("checkbox_showhints");
  ScreenMode = FindWidget("checkbox_screenmode");
  SoundVolume = FindWidget("trackbar_soundvolume");
  MusicVolume = FindWidget("trackbar_musicvolume");
}

void TGameScreenOptions::OnReleaseLinks() {
  ShowHints = nullptr;
  ScreenMode = nullptr;
  SoundVolume = nullptr;
  MusicVolume = nullptr;
}

void TGameScreenOptions::OnShow(IParamCollection*) {
  IGameScreenOwner* game = GetOwner();
  IEngine* engine = GetEngine();
  if (!game || !engine) return;
  // While set, OnHandleEvent ignores the change reports raised by filling, so these values are not
  // written back as the player's choices.
  Filling = true;
  // Each control on its own: a value that does not read leaves the others to be set.
  auto fill = [this](const Ref<IWidget>& control, const Variant& value, const char* property,
                     bool yesNo) {
    if (!control) return;
    try {
      // An empty or null value hides the control, as for a game without a "ShowHints" param.
      const bool missing = value.IsEmpty() || value.IsNull();
      control->SetVisible(!missing);
      if (missing) return;
      if (yesNo) {
        // The box is checked only for the text "yes" in any case; any other text leaves it
        // unchecked.
        control->SetProperty(property, Variant(EqualsNoCase(value.AsString(), "yes")));
      } else if (int32_t number = 0; TryVariantToInteger(value, number)) {
        control->SetProperty(property, Variant(int(number)));
      }
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "option " + control->GetName() + " of screen " + GetName(), e);
    }
  };
  // Screen mode and both volumes come from engine settings, and the hints from the game's params.
  fill(ScreenMode, engine->GetSetting("FullScreenMode"), "CheckBoxState", true);
  fill(ShowHints, game->GetParamValue("ShowHints"), "CheckBoxState", true);
  fill(SoundVolume, engine->GetSetting("SoundVolume"), "position", false);
  fill(MusicVolume, engine->GetSetting("MusicVolume"), "position", false);
  Filling = false;
}

void TGameScreenOptions::Update(int32_t dt) {
  TGameScreen::Update(dt);
  IEngine* engine = GetEngine();
  // Runs only while active, and only for a box that exists and is visible; a hidden box means the
  // setting is missing.
  if (!Active || !engine || !ScreenMode || !ScreenMode->GetVisible()) return;
  try {
    const bool full = EqualsNoCase(engine->GetSetting("FullScreenMode").AsStringDef(""), "yes");
    // AsBoolDef(full) treats a state that does not read as already matching, so it is left alone.
    if (ScreenMode->GetProperty("CheckBoxState").AsBoolDef(full) != full)
      ScreenMode->SetProperty("CheckBoxState", Variant(full));
  } catch (const std::exception& e) {
    ReportSwallowed(engine, "screen mode box of screen " + GetName(), e);
  }
}

void TGameScreenOptions::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  IGameScreenOwner* game = GetOwner();
  // Also drops the reports raised while Show fills the controls.
  if (!sender || !game || Filling) return;
  // A check box is stored as "yes"/"no" and a track bar as decimal text, defaulting to "no" and
  // "0" when the property does not read.
  auto yesNo = [&] { return sender->GetProperty("CheckBoxState").AsBoolDef(false) ? "yes" : "no"; };
  auto position = [&] { return std::to_string(sender->GetProperty("position").AsIntDef(0)); };
  if (code == ecButtonClick) {
    if (SenderIs(sender, kButtonClose))
      game->CloseGameScreen(this, nullptr);
    else if (SenderIs(sender, kButtonHighscores))
      game->ShowGameScreen(kScreenHighScores, nullptr);
  } else if (code == ecCheckBoxToggle) {
    if (SenderIs(sender, "checkbox_screenmode"))
      game->SetOption("FullScreenMode", yesNo());
    else if (SenderIs(sender, "checkbox_showhints"))
      game->SetOption("ShowHints", yesNo());
  } else if (code == ecTrackBarChange) {
    if (SenderIs(sender, "trackbar_soundvolume")) {
      game->SetOption("SoundVolume", position());
      // The test sound plays after SetOption has passed the new volume on.
      sender->PlaySound("sound_checksoundvolume");
    } else if (SenderIs(sender, "trackbar_musicvolume")) {
      game->SetOption("MusicVolume", position());
    }
  }
}

bool TGameScreenOptions::OnKeyEvent(int32_t kind, uint32_t key, uint32_t) {
  // Escape is reported as handled even when there is no owner to close the screen.
  if (kind != kkDown || key != kcEscape) return false;
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
  return true;
}

// --- TGameScreenSplash ---

void TGameScreenSplash::LeaveSplash() {
  if (IGameScreenOwner* game = GetOwner()) game->ShowMainScreen();
}

void TGameScreenSplash::OnShow(IParamCollection* params) {
  // Recomputed on each Show, so the first Show, without the param, keeps the wait button from
  // leaving.
  LoadComplete = params && params->Find("LoadComplete");
  if (!LoadComplete) return;
  // Whatever fails here, the splash stays and the game goes on.
  try {
    // A wait button name that names no widget counts as no wait button, and the splash leaves at
    // once. With the widget present, only the OnLoadComplete hook runs and the splash waits.
    if (!WaitButtonName.empty() && FindWidget(WaitButtonName))
      OnLoadComplete();
    else if (IGameScreenOwner* game = GetOwner())
      game->ShowMainScreen();
  } catch (const std::exception& e) {
    ReportSwallowed(GetEngine(), "end of screen " + GetName(), e);
  }
}

void TGameScreenSplash::OnHandleEvent(IWidget* sender, int32_t, int32_t) {
  // Any event code from the wait button leaves the splash. The name match is case-sensitive,
  // unlike SenderIs.
  if (sender && LoadComplete && !WaitButtonName.empty() && sender->GetName() == WaitButtonName)
    LeaveSplash();
}

void TGameScreenSplash::OnLoadFromStorage(IHierStorage* storage) {
  WaitButtonName = ReadText(storage, "wait_button_name");
}

void TGameScreenSplash::OnSaveToStorage(IHierStorage* storage) {
  // Written under the same key it is read from, so a saved description loads back the same name.
  storage->WriteValue("wait_button_name", Variant(WaitButtonName));
}

// --- TGameScreenQuit ---

void TGameScreenQuit::Terminate() {
  if (IEngine* engine = GetEngine()) engine->Terminate();
}

void TGameScreenQuit::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender || code != ecButtonClick) return;
  const std::string name = sender->GetName();
  // Exact, case-sensitive matches, unlike SenderIs; a click from any other widget does nothing.
  if (name == kButtonExit) {
    Terminate();
  } else if (name == kButtonCancel) {
    if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
  }
}

// Any screen closing over the question ends the program, whatever its result.
void TGameScreenQuit::OnChildScreenClosed(const std::string&, IParamCollection*) {
  Terminate();
}

}  // namespace vc
