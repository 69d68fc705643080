// A level's first board as plain code: the colours of the level in a random order, and the deal
// of a ball into every hole in play. The board control builds its balls from the deal and
// levelcheck judges a level by it, so both see the same board for the same draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/BonusTypes.h"

namespace vc {

// How often a deal draws a fresh board before it keeps one that still holds a chain.
constexpr int kMaxSetupDraws = 50;

// The level's "ballcolors" ("3,0,5,...") in a random order: Map[i] is the colour a ball of
// colour index i shows. Count is how many the level has as the board counts them (one per two
// characters of the text, 1 to 8); balls are drawn from the first min(Count, 7).
struct TLevelColors {
  std::array<int32_t, 8> Map{};
  int32_t Count = 1;
  int32_t BallCount() const { return Count > 6 ? 7 : Count; }
};
TLevelColors ShuffleLevelColors(const std::string& ballColors, const TRandomSource& random);

// What one hole gets.
struct TDealtBall {
  bool Made = false;       // false: the hole stays empty
  int Color = kColorNone;  // as the ball shows it: a mapped colour, or black, wildcard or bonus
  int BonusType = -1;      // position of the ball's bonus type in the board's collection
  int Letter = 0;          // 1-based letter of the word that a letter bonus carries
  int BonusColor = kColorNone;  // the mapped colour a colour bomb or repaint names
};

// A hole in play, by its ring and spoke, with its definition: type 'B' black ball, 'C' a fixed
// colour, 'R' a random ball, 'W' a fixed colour with a letter of the word (upper case; others
// get no ball); the colour index, or a random one when it is not one of the level's.
struct TDealHole {
  int Ring = 0;
  int Spoke = 0;
  char Type = 'R';
  int Color = -1;
};

struct TDealRules {
  const TWeb* Web = nullptr;
  // In the order the balls are dealt.
  std::vector<TDealHole> Holes;
  TLevelColors Colors;
  // Positions of the first bonus type of the black-ball and letter kinds; -1 when the board
  // has none (a 'B' hole then stays empty, and no letter is dealt).
  int BlackType = -1;
  int LetterType = -1;
  // The word whose letters go onto balls; blanks and line breaks take no ball.
  std::u16string Word;
  // The ball of an 'R' hole: the board's random ball with its weighted bonuses. None: a plain
  // ball of a random colour.
  std::function<TDealtBall(const TRandomSource&)> RandomBall;
  // The snapshot of the board with no ball in it.
  TMatrix Empty;
};

struct TDeal {
  std::vector<TDealtBall> Balls;  // one per hole of the rules, in their order
  TMatrix Board;                  // the snapshot after the deal
};

// Every hole gets its ball; a hole on a run of a fixed or random type is dealt again, up to five
// passes, and the whole board is drawn afresh up to kMaxSetupDraws times while a run remains (the
// last board is kept then). The letters the holes of type 'W' left over go onto plain balls.
TDeal DealFirstBoard(const TDealRules& rules, const TRandomSource& random);

}  // namespace vc
