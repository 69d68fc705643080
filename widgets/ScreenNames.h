// Names of the game screens the data set defines and the code opens or answers. The board (below
// screens/) opens three of them, so they all live here, in the layer that shows screens.
#pragma once

namespace vc {

// The shell's dialog screens.
inline constexpr const char* kScreenNewUser = "GS_NewUser";
inline constexpr const char* kScreenQueryNotUniqueName = "GS_QueryNotUniqueName";
inline constexpr const char* kScreenQueryDeleteProfile = "GS_QueryDeleteProfile";
inline constexpr const char* kScreenHighScores = "GS_HighScores";

// The game's screens.
inline constexpr const char* kScreenGame = "GS_Game";
inline constexpr const char* kScreenIntro = "GS_Intro";
inline constexpr const char* kScreenQuit = "GS_Quit";
inline constexpr const char* kScreenChoosePlayMode = "GS_ChoisePlayMode";
inline constexpr const char* kScreenHowToPlay = "GS_HowToPlay";
inline constexpr const char* kScreenOptions = "GS_Options";
inline constexpr const char* kScreenMiniMenu = "GS_MiniMenu";
inline constexpr const char* kScreenMap = "GS_Map";
inline constexpr const char* kScreenReplay = "GS_Replay";
inline constexpr const char* kScreenGameWin = "GS_GameWin";
inline constexpr const char* kScreenGameLoose = "GS_GameLoose";
inline constexpr const char* kScreenQueryMainMenu = "GS_QueryMainMenu";
inline constexpr const char* kScreenQueryMainMenuSoft = "GS_QueryMainMenuSoft";
inline constexpr const char* kScreenQueryRestart = "GS_QueryRestart";
inline constexpr const char* kScreenQueryRestartSoft = "GS_QueryRestartSoft";
inline constexpr const char* kScreenQueryReplay = "GS_QueryReplay";
inline constexpr const char* kScreenClearHighScores = "GS_ClearHighScores";
inline constexpr const char* kScreenSaveFailed = "GS_SaveFailed";

}  // namespace vc
