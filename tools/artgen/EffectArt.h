// Sizes of the effect pictures, shared by their drawing and the templates that place them.
#pragma once

#include <vector>

#include "tools/artgen/ArtCommon.h"

namespace vc::art {

// A ball breaks into kShards wedges, each drawn in a square cell; a colour's shards lie side by
// side on one sheet.
constexpr int kShards = 6;
constexpr int kShardCell = 26;
// The colour codes a ball of a chain can hold, each with its burst: the seven colours, the
// wildcard (15) and the black ball (16).
inline constexpr int kBurstCodes[] = {0, 1, 2, 3, 4, 5, 6, 15, 16};
// The colour a burst of that code is drawn in: the ball's own, the wildcard's pale body (its
// shards are painted as a rainbow), or the black ball's.
RGBA BurstColour(int code);
// The panels of a level's end (its message) and of the time bonus.
constexpr int kEndPanelWidth = 380, kEndPanelHeight = 130;
constexpr int kBonusPanelWidth = 250, kBonusPanelHeight = 56;
// The plate under the time left and the count of moves, in the board's lower left corner (board
// coordinates), clear of the web, the frog above it and the level timer's tongue below it; and
// the plate of a tip.
constexpr int kHudPlateLeft = 2, kHudPlateTop = 498, kHudPlateWidth = 86, kHudPlateHeight = 60;
constexpr int kTipPlateWidth = 300, kTipPlateHeight = 100;
// In the tip panel: the button's top on the plate, the height of plate and button together, and
// the clear margin above and below them.
constexpr int kTipButtonTop = 66, kTipDrawnHeight = kTipButtonTop + 56, kTipMargin = 90;
// The mark a placed tip draws round the ball or the two neighbouring balls it names: a band
// from kTipMarkInner to kTipMarkOuter pixels off their middles (clear of the balls, which are
// kBallSize across), in a picture kTipMarkPad wider than that on every side.
constexpr float kTipMarkInner = 24.5f, kTipMarkOuter = 31.5f;
constexpr int kTipMarkPad = 2;
// How far the band keeps off the round of a ball it does not name, and off the rounds of the balls
// it names: room for the board placing balls and the mark on whole pixels.
constexpr float kTipMarkClear = 2.5f, kTipMarkRim = 1.5f;
// The plates under the level's number (upper left) and under the score and lives (upper right),
// window coordinates; pale skies leave white text unreadable without them.
constexpr int kLevelPlateLeft = 2, kLevelPlateTop = 4, kLevelPlateWidth = 84,
              kLevelPlateHeight = 42;
constexpr int kScorePlateLeft = 644, kScorePlateTop = 4, kScorePlateWidth = 154,
              kScorePlateHeight = 76;

void AddEffectPictures(std::vector<Picture>& list);

}  // namespace vc::art
