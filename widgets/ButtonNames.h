// Names of the buttons the data set's screens hold and the code answers by name.
#pragma once

namespace vc {

// Dialog answers.
inline constexpr const char* kButtonOk = "button_ok";
inline constexpr const char* kButtonCancel = "button_cancel";
inline constexpr const char* kButtonYes = "button_yes";
inline constexpr const char* kButtonClose = "button_close";
inline constexpr const char* kButtonExit = "button_exit";
inline constexpr const char* kButtonDelete = "button_delete";
inline constexpr const char* kButtonHighscores = "button_highscores";

// Moving through screens, pages and lists.
inline constexpr const char* kButtonStart = "button_start";
inline constexpr const char* kButtonGo = "button_go";
inline constexpr const char* kButtonNext = "button_next";
inline constexpr const char* kButtonPrev = "button_prev";
inline constexpr const char* kButtonUp = "button_up";
inline constexpr const char* kButtonDown = "button_down";
inline constexpr const char* kButtonFlag = "button_flag";

// The in-game screen and its menu.
inline constexpr const char* kButtonMenu = "button_menu";
inline constexpr const char* kButtonMainMenu = "button_main_menu";
inline constexpr const char* kButtonOptions = "button_options";
inline constexpr const char* kButtonReplay = "button_replay";
inline constexpr const char* kButtonRestart = "button_restart";
inline constexpr const char* kButtonRules = "button_rules";
inline constexpr const char* kButtonProlog = "button_prolog";

}  // namespace vc
