// The product's file names, folders and keys, shared by the engine and the build tools.
//
// The keys encipher the shipped description files and the player's save files: changing one
// makes every file written with the old key unreadable.
#pragma once

#include <string>

namespace vc {

// Read through the packed-file search at start; enciphered with ConfigurationKey.
inline const std::string GameDescriptionFile = "data\\ini\\vellichord.ini";
// Deciphers the game description and every resource description file.
inline const std::string ConfigurationKey = "Vc7rQm2LxW9pKd4TnB6h";
inline const std::string PackedResourceExtension = ".qdf";
inline const std::string DefaultLanguageFile = "data\\ini\\default.lng";

// The user data folder is <user data>/MakerFolder/ProductFolder.
inline const std::string MakerFolder = "PloftGames";
inline const std::string ProductFolder = "vavavedazarer";

inline const std::string UsersFile = "users.dat";
inline const std::string UsersKey = "uS3r%Pr0f1lesK9vQ2wZ7xLm4";

inline const std::string HighScoresFile = "highscores.dat";
inline const std::string HighScoresKey = "Hs8GvT2qLp5WnR3kXc7J";
inline const std::string HighScoresDefinition =
    "\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player"
    "\\param=Level}}";

inline const std::string LevelRecordsFile = "records.dat";

// Locked in the user data folder by the running copy; the file itself stays and means nothing.
inline const std::string DataLockFile = "running.lock";

inline const std::string OptionsName = "options";
inline const std::string OptionsKey = "Op4tN7sQ2vKx9Lm";
// Game parameters that follow the options store.
inline const std::string OptionKeyList =
    ";FullScreenMode;MusicVolume;SoundVolume;show_intro;show_how_to_play;ShowHints;";

// Language texts the shell looks up: the first row of the player chooser and the greeting.
inline const std::string NewUserTextKey = "%CreateNewUser%";
inline const std::string WelcomeTextKey = "%Welcome%";

}  // namespace vc
