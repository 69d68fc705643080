// Keys of the player's progress in the profile's parameters, read and written by the board and
// by the game's screens. Stored profiles hold these texts; they never change.
#pragma once

namespace vc {

inline constexpr const char* kProgressLevel = "Level";            // the level to continue
inline constexpr const char* kProgressStartLevel = "StartLevel";  // where the current game began
inline constexpr const char* kProgressScore = "Score";
inline constexpr const char* kProgressLives = "Lives";
inline constexpr const char* kProgressPlayMode = "PlayMode";     // "classic" or "relax"
inline constexpr const char* kProgressTimeFitting = "FittingC";  // scales the level time limit
inline constexpr const char* kProgressLevelMax = "LevelMax";     // the highest level reached

}  // namespace vc
