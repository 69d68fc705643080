// Pictures that the game loads by resource name: each is added to artgen's list and recorded, so
// that artgen also writes the resource declarations of the board and its scene; and the preview
// that shows them together.
#pragma once

#include <functional>
#include <string>

#include "tools/artgen/ArtCommon.h"

namespace vc::art {

// Adds a picture written under `file` (relative to the data folder) and declared as the image
// resource `resource`.
void Declare(std::vector<Picture>& list, const std::string& resource, const std::string& file,
             std::function<Ref<TSurface>()> make);
// The same for a picture of location 1..12, declared with that location's level resources.
void DeclareLocation(std::vector<Picture>& list, int location, const std::string& resource,
                     const std::string& file, std::function<Ref<TSurface>()> make);

// The file of declarations, relative to the data folder, and its text: one "resource" element
// per declared picture, in the order they were added.
inline const char* const kDeclarationsFile = "ini/board_images.xml";
std::string Declarations();

// The declarations of one location's pictures (1..12), which a level of that location loads
// as its own resources: its background and its five parts under names that do not depend on
// the location, so the scene's widgets serve every level.
std::string LocationDeclarationsFile(int location);
std::string LocationDeclarations(int location);

// The in-game screen's window, relative to the data folder, and its text.
inline const char* const kGameWindowFile = "screens/game.xml";
std::string GameWindow();

// The how-to-play screen's window and pictures (HowToPlay.cpp).
inline const char* const kHowToPlayFile = "screens/howtoplay.xml";
std::string HowToPlayWindow();
void AddHowToPlayPictures(std::vector<Picture>& list);

// The level word: a tile per letter where the phrase widget puts the letter, the letters a
// tile's width apart from kPhraseLeft. The phrase is measured in a font whose every glyph fills a
// tile's width, so a letter's rectangle is its whole tile; the letter is drawn centred in it,
// kLetterTileTop down.
inline const char* const kPhraseFont = "font_phrase";
constexpr int kLetterTileWidth = 24, kLetterTileHeight = 30;
constexpr int kLetterTileTop = 4;
constexpr int kPhraseLeft = 8;
// The frog sits on the left, clear of the web and of the time left beside it.
constexpr int kFrogLeft = 0, kFrogTop = 396;

// The level timer's chameleon: its picture and the frames of its alarm; the eyelid over its eye
// (left and top within the picture); the tongue leaving its mouth and the tip at its end.
constexpr int kChameleonWidth = 84, kChameleonHeight = 64;
constexpr int kChameleonAlarmFrames = 10;
constexpr int kChameleonEyeFrames = 6, kChameleonEyeSize = 14;
constexpr int kChameleonEyeLeft = 60, kChameleonEyeTop = 24;
constexpr int kChameleonMouthLeft = 78, kChameleonMouthTop = 39;
constexpr int kTongueWidth = 176, kTongueHeight = 10, kTongueTipSize = 16;

// A picture to judge the board's art by: "1".."12" a mock board scene on that location, "board"
// every board picture enlarged, "stage0".."stage5" the twelve locations with their parts up to
// that stage, "items" every location's items over its picture. Anything else is a usage error.
Ref<TSurface> Preview(const std::vector<Picture>& list, const std::string& what);

}  // namespace vc::art
