/*
 * Drives the main menu screen. Every show and every closed child screen refreshes the greeting and
 * the map level from the current profile, and a missing profile opens the new-player screen. The
 * start and flag buttons lead to StartGame, which first routes through the play-mode screen when
 * the profile has no play mode; that screen's result stores the mode and calls StartGame again.
 * HowToPlayPending is set on each SetOwner, so the how-to-play screen can follow only the first
 * game started after it.
 */
#include "screens/MainMenuScreen.h"
#include "screens/ScreenHelpers.h"

#include <exception>

#include "board/ProgressKeys.h"
#include "engine/MultiLanguages.h"
#include "engine/UserProfile.h"
#include "foundation/Params.h"
#include "widgets/ButtonNames.h"
#include "widgets/ScreenNames.h"

namespace vc {

using screens::FindParam;
using screens::SenderIs;

namespace {

// Case-insensitive, so "Yes" also counts; anything else, including an empty value, counts as no.
bool ParamIsYes(IGameScreenOwner& game, const char* name) {
  const Variant value = game.GetParamValue(name);
  return EqualsNoCase(value.AsStringDef(""), "yes");
}

// Null when there is no owner, no profile collection or no selected profile.
Ref<IUserProfile> CurrentProfile(IGameScreenOwner* game) {
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

}  // namespace

void TVellichordMainGameScreen::OnSetOwner() {
  // Re-armed on every new owner, so the how-to-play offer comes back once per attachment.
  HowToPlayPending = true;
}

void TVellichordMainGameScreen::OnShow(IParamCollection*) {
  UpdateWelcome();
  // UpdateWelcome runs before the intro check, so with no profile the new-player screen is
  // requested first.
  if (IGameScreenOwner* game = GetOwner(); game && ParamIsYes(*game, "show_intro"))
    game->ShowGameScreen(kScreenIntro, nullptr);
}

void TVellichordMainGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender || code != ecButtonClick) return;
  const std::string name = sender->GetName();
  if (name == kButtonStart || name == kButtonFlag) {
    StartGame();
  } else if (name == kButtonExit) {
    if (IGameScreenOwner* game = GetOwner()) game->ShowGameScreen(kScreenQuit, nullptr);
  }
}

void TVellichordMainGameScreen::OnChildScreenClosed(const std::string& screenName,
                                                    IParamCollection* result) {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  // A name that AddProfile refuses is not selected, but the profiles are still saved when an
  // engine exists.
  if (EqualsNoCase(screenName, kScreenNewUser)) {
    if (profiles && result) {
      if (Ref<IParam> name = FindParam(result, "user_name")) {
        const std::string user = name->GetValue().AsStringDef("");
        if (profiles->AddProfile(user)) profiles->SelectProfile(user);
        if (IEngine* engine = GetEngine()) profiles->SaveProfiles(*engine);
      }
    }
  } else if (EqualsNoCase(screenName, kScreenGame)) {
    // A game closed with no result shows no high scores.
    if (result && game) game->ShowGameScreen(kScreenHighScores, result);
  } else if (EqualsNoCase(screenName, kScreenChoosePlayMode)) {
    if (result) ApplyPlayModeResult(result);
  }
  // Runs after every child screen, so a new player or a reached level shows at once, and a
  // still-missing profile reopens the new-player screen.
  UpdateWelcome();
}

void TVellichordMainGameScreen::UpdateWelcome() {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  // game is non-null past here, since profiles can only come from it.
  if (!profiles) return;
  Ref<IUserProfile> profile = profiles->GetCurrentProfile();
  Ref<IWidget> welcome = FindWidget("welcome_message");
  if (!profile) {
    // A greeting with no name behind it would show under the new-player dialog.
    if (welcome) welcome->SetProperty("text_utf8", Variant(std::string()));
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("Necessary", Variant(true));
    game->ShowGameScreen(kScreenNewUser, params.get());
    return;
  }
  if (welcome) {
    std::string text = TranslateString("%Welcome%");
    // Falls back to English when the translation is empty or the key comes back untranslated.
    if (text.empty() || text == "%Welcome%") text = "Welcome ";
    welcome->SetProperty("text_utf8", Variant(text + profile->GetName()));
  }
  if (Ref<IWidget> map = FindWidget("map")) {
    Ref<IParam> level = FindParam(profile->GetParams().get(), "level");
    map->SetProperty("level", Variant(level ? level->GetValue().AsIntDef(1) : 1));
  }
}

void TVellichordMainGameScreen::StartGame() {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfile> profile = CurrentProfile(game);
  if (!profile) return;
  // The choice screen's result returns through ApplyPlayModeResult, which calls StartGame again.
  if (!FindParam(profile->GetParams().get(), kProgressPlayMode)) {
    game->ShowGameScreen(kScreenChoosePlayMode, nullptr);
    return;
  }
  game->ShowGameScreen(kScreenGame, nullptr);
  // The flag clears even when show_how_to_play is not yes, so the param is read only at the first
  // start after SetOwner.
  if (!HowToPlayPending) return;
  HowToPlayPending = false;
  if (ParamIsYes(*game, "show_how_to_play")) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("first_run", Variant("yes"));
    game->ShowGameScreen(kScreenHowToPlay, params.get());
  }
}

void TVellichordMainGameScreen::ApplyPlayModeResult(IParamCollection* result) {
  Ref<IParam> button = FindParam(result, "Button");
  Ref<IParam> mode = FindParam(result, kProgressPlayMode);
  // Any other button, or no mode, leaves the profile untouched and starts nothing.
  if (!button || !mode || button->GetValue().AsStringDef("") != kButtonStart) return;
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  if (!profile) return;
  profile->GetParams()->SetValue(kProgressPlayMode, Variant(mode->GetValue().AsStringDef("")));
  if (IEngine* engine = GetEngine()) profiles->SaveProfiles(*engine);
  StartGame();
}

}  // namespace vc
