#include "screens/GameScreenGame.h"
#include "screens/ScreenHelpers.h"

#include <exception>

#include "board/GameBoardControl.h"
#include "engine/EngineSounds.h"
#include "engine/Platform.h"
#include "engine/TextCase.h"
#include "engine/UserProfile.h"
#include "scenarios/StartLevelScenarios.h"
#include "widgets/WidgetClasses.h"

namespace vc {

using screens::FindParam;
using screens::SenderIs;

namespace {

// The first parameter's value as text (menus and queries name the pressed button there).
std::string FirstValue(IParamCollection* result) {
  if (!result || result->GetCount() < 1) return {};
  Ref<IParam> first = result->GetParam(Variant(0));
  return first ? first->GetValue().AsStringDef("") : std::string();
}

// A profile or result integer; def when absent or not an integer.
int32_t IntParam(IParamCollection* params, const std::string& name, int32_t def) {
  Ref<IParam> param = params ? params->GetParam(Variant(name)) : nullptr;
  return param ? param->GetValue().AsIntDef(def) : def;
}

}  // namespace

// --- links and activation ---

void TVellichordGameScreen::OnSetOwner() {
  CurrentMusic.clear();
  Board = QueryInterface<IGameBoardControl>(FindWidget(kGameBoardWidget));
}

void TVellichordGameScreen::OnReleaseLinks() {
  Board = nullptr;
}

void TVellichordGameScreen::OnShow(IParamCollection*) {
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
  EnableBoard(active && IsActive());
}

void TVellichordGameScreen::EnableBoard(bool on) {
  if (Ref<IWidget> web = FindWidget("web")) web->SetVisible(on);
  if (Ref<IGameBoardControl> board = Board) {
    board->SetVisible(on);
    board->SetPaused(!on);
  }
}

void TVellichordGameScreen::ShowWindowEffects() {
  IEngine* engine = GetEngine();
  if (!Window || !engine) return;
  if (Ref<ISoundCollection> sounds = Window->GetSounds())
    if (Ref<ISound> sound = sounds->FindSound(Variant("sound_show_window")))
      engine->PlaySound(sound.get());
}

void TVellichordGameScreen::HideWindowEffects() {
  IEngine* engine = GetEngine();
  if (CurrentMusic.empty() || !Window || !engine) return;
  Ref<IMusicCollection> musics = Window->GetMusics();
  Ref<IMusic> music = musics ? musics->FindMusic(Variant(CurrentMusic)) : nullptr;
  if (!music) return;
  engine->StopMusic(music.get());
  CurrentMusic.clear();
}

void TVellichordGameScreen::NextMusic() {
  IEngine* engine = GetEngine();
  const std::string name = "music_background" + std::to_string(engine ? engine->Random(3) : 0);
  HideWindowEffects();
  CurrentMusic = name;
  if (!Window || !engine) return;
  Ref<IMusicCollection> musics = Window->GetMusics();
  if (Ref<IMusic> music = musics ? musics->FindMusic(Variant(name)) : nullptr)
    engine->PlayMusic(music.get());
}

// --- input ---

bool TVellichordGameScreen::OnKeyEvent(int32_t, uint32_t key, uint32_t) {
  if (key != kcEscape) return false;
  Ref<IWidget> menu = FindWidget("button_menu");
  if (menu && menu->GetMouseStop()) ShowScreen("GS_MiniMenu");
  return false;
}

void TVellichordGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender) return;
  if (code == kEventLevelBegins) NextMusic();
  if (SenderIs(sender, "button_menu")) ShowScreen("GS_MiniMenu");
  if (SenderIs(sender, "button_next") && Board) Board->SetProperty("fast_complete", Variant(true));
  if (SenderIs(sender, "button_go")) CloseTip();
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
  if (Ref<IWidget> hint = FindWidget("hint")) hint->SetVisible(false);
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
  const int32_t level = IntParam(params.get(), "Level", 1);
  const int32_t score = IntParam(params.get(), "Score", 0);
  if (Board) StartGame(level, "levels", score);
}

bool TVellichordGameScreen::LoseLife() {
  Ref<IUserProfile> profile = CurrentProfile();
  Ref<IGameBoardControl> board = Board;
  if (!profile || !board || ReplayMode()) return false;
  const int32_t lives = board->GetLives() - 1;
  Ref<IParamCollection> params = profile->GetParams();
  params->SetValue("Lives", Variant(lives));
  params->SetValue("Score", Variant(board->GetScore()));
  SaveProfiles();
  return lives < 1;
}

bool TVellichordGameScreen::ChargeForLeaving() {
  if (!Board || ReplayMode() || Board->GetMoves() <= kFreeMoves || !LoseLife()) return false;
  GameOver();
  return true;
}

void TVellichordGameScreen::GameOver() {
  if (GameOverShown) return;
  GameOverShown = true;
  if (!ShowScreen("GS_GameLoose")) RecordGameOver();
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
  if (ChargeForLeaving() || !Board) return;
  StartGame(ReplayLevelNumber, "replay", 0);
}

void TVellichordGameScreen::RecordGameOver() {
  Ref<IUserProfile> profile = CurrentProfile();
  Ref<IGameBoardControl> board = Board;
  IGameScreenOwner* game = GetOwner();
  if (!profile || !board || !game) return;
  Ref<IParamCollection> params = profile->GetParams();
  const int32_t start = IntParam(params.get(), "StartLevel", 1);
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
  params->SetValue("Score", Variant(0));
  if (params->GetParam(Variant("PlayMode"))) params->Delete(Variant("PlayMode"));
  int32_t level = board->GetLevel();
  if (level > kLastLevel) level = 1;
  params->SetValue("Level", Variant(level));
  params->SetValue("StartLevel", Variant(level));
  params->SetValue("Lives", Variant(3));
  SaveProfiles();
}

// --- the screens above ---

void TVellichordGameScreen::OnChildScreenClosed(const std::string& name, IParamCollection* result) {
  Ref<IGameBoardControl> board = Board;
  const std::string first = FirstValue(result);
  if (name == "GS_MiniMenu") {
    if (Ref<IWidget> menu = FindWidget("button_menu")) menu->SetVisible(true);
    if (!result) return;
    if (first == "button_main_menu" && board) {
      if (ReplayMode())
        LeaveToMainMenu();
      else if (!ShowScreen(board->GetMoves() <= kFreeMoves ? "GS_QueryMainMenuSoft"
                                                           : "GS_QueryMainMenu"))
        LeaveToMainMenu();
    } else if (first == "button_options") {
      ShowScreen("GS_Options");
    } else if (first == "button_replay") {
      Ref<TParamCollection> params = Create<TParamCollection>();
      if (board) params->SetValue("level", Variant(board->GetLevel()));
      ShowScreen("GS_Replay", params.get());
    } else if (first == "button_rules") {
      ShowScreen("GS_HowToPlay");
    } else if (first == "button_restart" && board) {
      if (ReplayMode())
        ReplayLevel();
      else if (!ShowScreen(board->GetMoves() <= kFreeMoves ? "GS_QueryRestartSoft"
                                                           : "GS_QueryRestart"))
        RestartLevel();
    }
    return;
  }
  if (name == "GS_QueryMainMenu" || name == "GS_QueryMainMenuSoft") {
    if (result && first == "button_yes") LeaveToMainMenu();
    return;
  }
  if (name == "GS_QueryRestart" || name == "GS_QueryRestartSoft") {
    if (result && first == "button_yes") RestartLevel();
    return;
  }
  if (name == "GS_QueryReplay") {
    if (result && first == "button_yes") ReplayLevel();
    return;
  }
  if (name == "GS_Replay") {
    Ref<IParam> button = result ? result->GetParam(Variant("Button")) : nullptr;
    if (!button) return;
    const std::string pressed = button->GetValue().AsStringDef("");
    if (pressed == "button_start") {
      Ref<IParam> level = result->GetParam(Variant("Level"));
      if (!level) return;
      ReplayLevelNumber = level->GetValue().AsIntDef(1);
      if (board && !ReplayMode() && board->GetMoves() > kFreeMoves) {
        if (!ShowScreen("GS_QueryReplay")) ReplayLevel();
      } else {
        ReplayLevel();
      }
    } else if (pressed == "button_main_menu") {
      if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
    }
    return;
  }
  if (name == "GS_Map") {
    if (result && first == "button_main_menu") {
      if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
    } else if (board) {
      StartGame(1, "levels", 0);
    }
    return;
  }
  if (name == "GS_GameWin" || name == "GS_GameLoose") RecordGameOver();
}

}  // namespace vc
