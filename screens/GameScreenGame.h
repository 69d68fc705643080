// The in-game screen ("VellichordGameScreen", screen "GS_Game"): starts levels on the board from
// the player's profile, opens the in-game menu and what follows from it, charges a life for a
// level left after more than 5 swaps, changes the background music as each level begins, and
// at game over closes with the record {Player, Level, Score} for the main menu.
#pragma once

#include <cstdint>
#include <string>

#include "board/GameBoardInterfaces.h"
#include "widgets/GameScreen.h"

namespace vc {

class IUserProfile;

// The window's board, the sender of the game-over event.
inline constexpr const char* kGameBoardWidget = "gameboard";

class TVellichordGameScreen : public TGameScreen {
 public:
  // A life is charged for leaving a level after more swaps than this.
  static constexpr int32_t kFreeMoves = 5;

  void Activate() override;
  void Deactivate() override;
  void SetAppActive(bool active) override;

  void EnableBoard(bool on);
  void CloseTip();
  void StartGame(int32_t level, const std::string& playMode, int32_t startScore);
  void StartFromProfile();
  // True when no life is left.
  bool LoseLife();
  void LeaveToMainMenu();
  void RestartLevel();
  void ReplayLevel();
  void RecordGameOver();
  void NextMusic();

  Ref<IGameBoardControl> Board;
  int32_t ReplayLevelNumber = 0;
  std::string CurrentMusic;
  // The game over of this game was acted on; later reports of it are ignored.
  bool GameOverShown = false;
  // The tip panel was hidden with the board and shows again with it.
  bool TipHidden = false;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t shift) override;
  void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) override;
  void ShowWindowEffects() override;
  void HideWindowEffects() override;

 private:
  Ref<IUserProfile> CurrentProfile() const;
  void SaveProfiles();
  bool ShowScreen(const std::string& name, IParamCollection* params = nullptr);
  // "GS_GameLoose" once per game; a game that cannot show it ends with the record at once.
  void GameOver();
  // The shared rule of leaving a level: true when the life it cost was the last one, and the
  // game is then over.
  bool ChargeForLeaving();
  bool ReplayMode() const;
};

}  // namespace vc
