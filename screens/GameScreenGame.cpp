/*
 * Runs the level screen of the game. The board is looked up when the screen gets its owner and
 * dropped on release; showing the screen starts the profile's level, and activation or app focus
 * shows or pauses the board, web and tip. Button and board events open the mini menu, speed up
 * completion, close the tip or end the game. Leaving, restarting or replaying after more than
 * kFreeMoves moves costs a life through ChargeForLeaving and LoseLife, which save the profile, and
 * losing the last life ends the game. Screens opened above report back to OnChildScreenClosed,
 * which acts on the screen's name and the pressed button.
 */
#include "screens/GameScreenGame.h"
#include "screens/ScreenHelpers.h"

#include <exception>

#include "board/GameBoardControl.h"
#include "board/ProgressKeys.h"
#include "engine/EngineSounds.h"
#include "engine/Platform.h"
#include "engine/TextCase.h"
#include "engine/UserProfile.h"
#include "scenarios/StartLevelScenarios.h"
#include "widgets/ButtonNames.h"
#include "widgets/ScreenNames.h"
#include "widgets/WidgetClasses.h"

namespace vc {

using screens::FindParam;
using screens::SenderIs;

namespace {

// The first parameter's value as text (menus and queries name the pressed button there).
std::string FirstValue(IParamCollection* result) {
  // No result or no parameters gives empty text, which matches no button name.
  if (!result || result->GetCount() < 1) return {};
  Ref<IParam> first = result->At(0);
  return first ? first->GetValue().AsStringDef("") : std::string();
}

// A profile or result integer; def when absent or not an integer.
int32_t IntParam(IParamCollection* params, const std::string& name, int32_t def) {
  Ref<IParam> param = params ? params->Find(name) : nullptr;
  // A missing collection or parameter, or a non-integer value, gives def: IntParam(params,
  // kProgressLevel, 1) is 1 for a fresh profile.
  return param ? param->GetValue().AsIntDef(def) : def;
}

}  // namespace

// --- links and activation ---

void TVellichordGameScreen::OnSetOwner() {
  CurrentMusic.clear();
  // Board may stay null; every user below checks it.
  Board = QueryInterface<IGameBoardControl>(FindWidget(kGameBoardWidget));
}

void TVellichordGameScreen::OnReleaseLinks() {
  Board = nullptr;
}

void TVellichordGameScreen::OnShow(IParamCollection*) {
  // Cleared so the new game can show its game-over screen once.
  GameOverShown = false;
  StartFromProfile();
}

void TVellichordGameScreen::Activate() {
  TGameScreen::Activate();
  EnableBoard(true);
}

void TVellichordGameScreen::Deactivate() {
  TGameScreen::Deactivate();
  EnableBoard(false);
}

void TVellichordGameScreen::SetAppActive(bool active) {
  TGameScreen::SetAppActive(active);
  // The board is enabled only while both the app and this screen are active.
  EnableBoard(active && IsActive());
}

void TVellichordGameScreen::EnableBoard(bool on) {
  if (Ref<IWidget> web = FindWidget("web")) web->SetVisible(on);
  // A tip speaks of balls that a screen above hides; it goes and comes back with them.
  if (Ref<IWidget> hint = FindWidget("hint")) {
    if (!on) {
      // Kept set by a second disable while already hidden, so the tip is not forgotten when
      // screens stack.
      TipHidden = TipHidden || hint->GetVisible();
      hint->SetVisible(false);
    } else if (TipHidden) {
      TipHidden = false;
      hint->SetVisible(true);
    }
  }
  // The local reference keeps the board alive while it is shown or paused.
  if (Ref<IGameBoardControl> board = Board) {
    board->SetVisible(on);
    board->SetPaused(!on);
  }
}

void TVellichordGameScreen::ShowWindowEffects() {
  IEngine* engine = GetEngine();
  if (!Window || !engine) return;
  if (Ref<ISoundCollection> sounds = Window->GetSounds())
    if (Ref<ISound> sound = sounds->Find("sound_show_window")) engine->PlaySound(sound.get());
}

void TVellichordGameScreen::HideWindowEffects() {
  IEngine* engine = GetEngine();
  // Only the music this screen itself started is stopped.
  if (CurrentMusic.empty() || !Window || !engine) return;
  Ref<IMusicCollection> musics = Window->GetMusics();
  Ref<IMusic> music = musics ? musics->Find(CurrentMusic) : nullptr;
  if (!music) return;
  engine->StopMusic(music.get());
  CurrentMusic.clear();
}

void TVellichordGameScreen::NextMusic() {
  IEngine* engine = GetEngine();
  // Without an engine the name is "music_background0".
  const std::string name = "music_background" + std::to_string(engine ? engine->Random(3) : 0);
  // The previous track stops before the name changes, as HideWindowEffects looks it up by
  // CurrentMusic.
  HideWindowEffects();
  // Set even when no track starts, so a later stop finds nothing and leaves the name.
  CurrentMusic = name;
  if (!Window || !engine) return;
  Ref<IMusicCollection> musics = Window->GetMusics();
  if (Ref<IMusic> music = musics ? musics->Find(name) : nullptr) engine->PlayMusic(music.get());
}

// --- input ---

bool TVellichordGameScreen::OnKeyEvent(int32_t, uint32_t key, uint32_t) {
  // Returns false in every case, so the key is never marked handled.
  if (key != kcEscape) return false;
  Ref<IWidget> menu = FindWidget(kButtonMenu);
  // The menu opens from Escape only while the menu button's mouse stop is set.
  if (menu && menu->GetMouseStop()) ShowScreen(kScreenMiniMenu);
  return false;
}

void TVellichordGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender) return;
  // The checks are not exclusive: one event may match several.
  if (code == kEventLevelBegins) NextMusic();
  if (SenderIs(sender, kButtonMenu)) ShowScreen(kScreenMiniMenu);
  if (SenderIs(sender, kButtonNext) && Board) Board->SetProperty("fast_complete", Variant(true));
  if (SenderIs(sender, kButtonGo)) CloseTip();
  // Only the board's own game-over event ends the game.
  if (SenderIs(sender, kGameBoardWidget) && code == kEventGameOver) GameOver();
}

// --- starting and leaving levels ---

Ref<IUserProfile> TVellichordGameScreen::CurrentProfile() const {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

void TVellichordGameScreen::SaveProfiles() {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  IEngine* engine = GetEngine();
  if (profiles && engine) profiles->SaveProfiles(*engine);
}

bool TVellichordGameScreen::ShowScreen(const std::string& name, IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  return game && game->ShowGameScreen(name, params);
}

bool TVellichordGameScreen::ReplayMode() const {
  return Board && Board->GetPlayMode() == "replay";
}

void TVellichordGameScreen::CloseTip() {
  TipHidden = false;
  if (Ref<IWidget> hint = FindWidget("hint")) hint->SetVisible(false);
  // The board takes mouse input again once the tip is gone.
  if (Board) Board->SetMouseStop(true);
}

void TVellichordGameScreen::StartGame(int32_t level, const std::string& playMode,
                                      int32_t startScore) {
  Ref<IGameBoardControl> board = Board;
  if (!board) return;
  CloseTip();
  board->StartGame(level, playMode, startScore);
}

void TVellichordGameScreen::StartFromProfile() {
  Ref<IUserProfile> profile = CurrentProfile();
  Ref<IParamCollection> params = profile ? profile->GetParams() : nullptr;
  // A profile without progress starts at level 1 with score 0.
  const int32_t level = IntParam(params.get(), kProgressLevel, 1);
  const int32_t score = IntParam(params.get(), kProgressScore, 0);
  if (Board) StartGame(level, "levels", score);
}

bool TVellichordGameScreen::LoseLife() {
  Ref<IUserProfile> profile = CurrentProfile();
  Ref<IGameBoardControl> board = Board;
  // Replays, or a missing profile or board, cost no life.
  if (!profile || !board || ReplayMode()) return false;
  // The board's lives less one: from 1 life it stores 0 and returns true, meaning the game is
  // over.
  const int32_t lives = board->GetLives() - 1;
  Ref<IParamCollection> params = profile->GetParams();
  params->SetValue(kProgressLives, Variant(lives));
  params->SetValue(kProgressScore, Variant(board->GetScore()));
  SaveProfiles();
  return lives < 1;
}

bool TVellichordGameScreen::ChargeForLeaving() {
  // Short-circuits, so a life is taken only past the free moves; true only when that life was the
  // last one, after GameOver has run, and callers then go no further.
  if (!Board || ReplayMode() || Board->GetMoves() <= kFreeMoves || !LoseLife()) return false;
  GameOver();
  return true;
}

void TVellichordGameScreen::GameOver() {
  // Guarded so the game-over path runs once per showing of the screen.
  if (GameOverShown) return;
  GameOverShown = true;
  // If the game-over screen cannot be shown the result is recorded now; otherwise it is recorded
  // when that screen closes.
  if (!ShowScreen(kScreenGameLoose)) RecordGameOver();
}

void TVellichordGameScreen::LeaveToMainMenu() {
  if (ChargeForLeaving()) return;
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
}

void TVellichordGameScreen::RestartLevel() {
  if (ChargeForLeaving()) return;
  StartFromProfile();
}

void TVellichordGameScreen::ReplayLevel() {
  // No replay happens without a board or after the game ended.
  if (ChargeForLeaving() || !Board) return;
  StartGame(ReplayLevelNumber, "replay", 0);
}

void TVellichordGameScreen::RecordGameOver() {
  Ref<IUserProfile> profile = CurrentProfile();
  Ref<IGameBoardControl> board = Board;
  IGameScreenOwner* game = GetOwner();
  if (!profile || !board || !game) return;
  Ref<IParamCollection> params = profile->GetParams();
  const int32_t start = IntParam(params.get(), kProgressStartLevel, 1);
  // The span of levels played, from the profile's start level to the board's current one.
  const std::string levels =
      Variant(TGameBoardControl::FormatLevelNumber(start)).AsString() + " ... " +
      Variant(TGameBoardControl::FormatLevelNumber(board->GetLevel())).AsString();
  Ref<TParamCollection> record = Create<TParamCollection>();
  record->SetValue("Player", Variant(profile->GetName()));
  record->SetValue("Level", Variant(levels));
  record->SetValue("Score", Variant(board->GetScore()));
  // The board and profile outlive the close: the game holds this screen.
  Ref<TVellichordGameScreen> hold(this);
  game->CloseGameScreen(this, record.get());
  // The profile is reset after the close: score 0, no play mode, three lives, and the board's
  // level as both current and start level.
  params->SetValue(kProgressScore, Variant(0));
  if (params->Find(kProgressPlayMode)) params->Delete(Variant(kProgressPlayMode));
  int32_t level = board->GetLevel();
  // A level past kLastLevel sends the next game back to level 1.
  if (level > kLastLevel) level = 1;
  params->SetValue(kProgressLevel, Variant(level));
  params->SetValue(kProgressStartLevel, Variant(level));
  params->SetValue(kProgressLives, Variant(3));
  SaveProfiles();
}

// --- the screens above ---

void TVellichordGameScreen::OnChildScreenClosed(const std::string& name, IParamCollection* result) {
  Ref<IGameBoardControl> board = Board;
  const std::string first = FirstValue(result);
  if (name == kScreenMiniMenu) {
    // The menu button is shown again whatever was chosen.
    if (Ref<IWidget> menu = FindWidget(kButtonMenu)) menu->SetVisible(true);
    if (!result) return;
    if (first == kButtonMainMenu && board) {
      if (ReplayMode())
        LeaveToMainMenu();
      else if (!ShowScreen(board->GetMoves() <= kFreeMoves ? kScreenQueryMainMenuSoft
                                                           : kScreenQueryMainMenu))
        LeaveToMainMenu();
    } else if (first == kButtonOptions) {
      ShowScreen(kScreenOptions);
    } else if (first == kButtonReplay) {
      Ref<TParamCollection> params = Create<TParamCollection>();
      // Without a board the replay screen gets no level.
      if (board) params->SetValue("level", Variant(board->GetLevel()));
      ShowScreen(kScreenReplay, params.get());
    } else if (first == kButtonRules) {
      ShowScreen(kScreenHowToPlay);
    } else if (first == kButtonRestart && board) {
      // Restarting during a replay replays the same level number.
      if (ReplayMode())
        ReplayLevel();
      else if (!ShowScreen(board->GetMoves() <= kFreeMoves ? kScreenQueryRestartSoft
                                                           : kScreenQueryRestart))
        RestartLevel();
    }
    return;
  }
  if (name == kScreenQueryMainMenu || name == kScreenQueryMainMenuSoft) {
    if (result && first == kButtonYes) LeaveToMainMenu();
    return;
  }
  if (name == kScreenQueryRestart || name == kScreenQueryRestartSoft) {
    if (result && first == kButtonYes) RestartLevel();
    return;
  }
  if (name == kScreenQueryReplay) {
    if (result && first == kButtonYes) ReplayLevel();
    return;
  }
  if (name == kScreenReplay) {
    // The replay screen answers with named "Button" and "Level" parameters, not the first value.
    Ref<IParam> button = result ? result->Find("Button") : nullptr;
    if (!button) return;
    const std::string pressed = button->GetValue().AsStringDef("");
    if (pressed == kButtonStart) {
      Ref<IParam> level = result->Find("Level");
      if (!level) return;
      // A level that is not an integer replays level 1.
      ReplayLevelNumber = level->GetValue().AsIntDef(1);
      // The question is asked only when leaving a normal level past the free moves would cost a
      // life.
      if (board && !ReplayMode() && board->GetMoves() > kFreeMoves) {
        if (!ShowScreen(kScreenQueryReplay)) ReplayLevel();
      } else {
        ReplayLevel();
      }
    } else if (pressed == kButtonMainMenu) {
      // Main menu from the replay screen closes the game screen with no charge.
      if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
    }
    return;
  }
  if (name == kScreenMap) {
    if (result && first == kButtonMainMenu) {
      if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
    } else if (board) {
      StartGame(1, "levels", 0);
    }
    return;
  }
  // Reached when a game-over or win screen closes, recording the result and resetting progress.
  if (name == kScreenGameWin || name == kScreenGameLoose) RecordGameOver();
}

}  // namespace vc
