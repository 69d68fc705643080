/*
 * Shuffles a level's colour map and deals a ball into each hole of the first board. TDealer holds
 * the rules, the random source and a mask of word letters not yet dealt. Deal resets that mask and
 * fills every hole through HoleBall and Put. It then re-deals 'C', 'R' and 'W' holes that sit on a
 * chain, for up to five passes, and redraws the whole board up to kMaxSetupDraws times. Letters
 * still unused after the last draw go onto plain balls through PlaceRemainingLetters.
 */
#include "board/BoardDeal.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board/Levels.h"

namespace vc {

TLevelColors ShuffleLevelColors(const std::string& ballColors, const TRandomSource& random) {
  TLevelColors colors;
  // Count is one per two characters, plus one: "3,0,5" has 5 characters, so 5/2+1 = 3; it is
  // clamped to 1..8, the size of Map.
  colors.Count =
      std::clamp<int32_t>(int32_t(ballColors.size() / 2 + 1), 1, int32_t(colors.Map.size()));
  const std::vector<int> codes = ParseBallColors(ballColors);
  // Codes past the eighth are ignored, and entries with no code keep their zero.
  for (size_t i = 0; i < codes.size() && i < colors.Map.size(); ++i) colors.Map[i] = codes[i];
  // Only the first Count entries are shuffled; each is swapped with the entry that random(Count)
  // picks.
  for (int32_t i = 0; i < colors.Count; ++i)
    std::swap(colors.Map[size_t(i)], colors.Map[size_t(random(colors.Count))]);
  return colors;
}

namespace {

class TDealer {
 public:
  TDealer(const TDealRules& rules, const TRandomSource& random) : Rules(rules), Random(random) {}

  TDeal Deal() {
    const TWeb& web = *Rules.Web;
    TDeal deal;
    // Each draw starts over: the letter mask is rebuilt and every hole is dealt again.
    for (int draw = 0; draw < kMaxSetupDraws; ++draw) {
      LetterMask.clear();
      for (char16_t ch : Rules.Word)
        LetterMask += (ch == u' ' || ch == u'\n' || ch == u'\r') ? u'0' : u'1';
      deal.Balls.clear();
      for (const TDealHole& hole : Rules.Holes) deal.Balls.push_back(HoleBall(hole, 0));
      deal.Board = Rules.Empty;
      // Cells are written only after every ball is drawn, so the chain search sees the whole
      // board.
      for (size_t i = 0; i < Rules.Holes.size(); ++i) Put(deal, i);
      for (int pass = 0; pass < 5; ++pass) {
        for (int r = 1; r <= web.Levels; ++r) {
          for (int a = 0; a < web.Angles; ++a) {
            std::string list;
            // The chain's list is thrown away; only whether a chain passes through this cell
            // matters.
            if (!FindChainAt(deal.Board, web, r, a, list)) continue;
            const int i = HoleAt(r, a);
            // A chain cell that no hole of the rules names cannot be re-dealt.
            if (i < 0) continue;
            const TDealHole& hole = Rules.Holes[size_t(i)];
            // Black balls and holes of other types keep their ball even on a chain.
            if (hole.Type != 'C' && hole.Type != 'R' && hole.Type != 'W') continue;
            const TDealtBall& old = deal.Balls[size_t(i)];
            // A letter ball keeps its letter.
            const int letter = hole.Type == 'W' && old.BonusType >= 0 ? old.Letter : 0;
            deal.Balls[size_t(i)] = HoleBall(hole, letter);
            Put(deal, size_t(i));
          }
        }
        if (!HasAnyChain(deal.Board, web)) break;
      }
      // When every draw still holds a chain, the loop runs out and the last board is kept.
      if (!HasAnyChain(deal.Board, web)) break;
    }
    // Runs once, after the final draw, so only that draw's leftover letters are placed.
    PlaceRemainingLetters(deal);
    return deal;
  }

 private:
  int Shown(int color) const {
    // An in-range colour index goes through the shuffled map; black, wildcard and negative values
    // pass unchanged.
    return color >= 0 && color < Rules.Colors.BallCount() ? Rules.Colors.Map[size_t(color)] : color;
  }

  // A letter of the word not dealt yet, chosen at random and marked dealt; 0 when none is left.
  int NextLetter() {
    // Picks the k-th undealt letter: for the mask "1011", count is 3, and k = 1 skips index 0 and
    // returns index 2 as letter 3, leaving "1001".
    const int count = int(std::count(LetterMask.begin(), LetterMask.end(), u'1'));
    if (count == 0) return 0;
    int k = Random(count);
    for (size_t i = 0; i < LetterMask.size(); ++i) {
      if (LetterMask[i] != u'1') continue;
      if (k-- == 0) {
        LetterMask[i] = u'0';
        return int(i + 1);
      }
    }
    return 0;
  }

  TDealtBall LetterBall(int color, int letter) const {
    TDealtBall ball{true, Shown(color)};
    // A letter must lie in 1..Word.size(); 0, meaning no letter is left, gives a plain coloured
    // ball.
    if (letter >= 1 && Rules.LetterType >= 0 && size_t(letter) <= Rules.Word.size()) {
      ball.BonusType = Rules.LetterType;
      ball.Letter = letter;
    }
    return ball;
  }

  // `letter` is the letter a 'W' hole's ball keeps when it is dealt again.
  TDealtBall HoleBall(const TDealHole& hole, int letter) {
    const int count = Rules.Colors.BallCount();
    int color = hole.Color;
    // The random colour is drawn before the type is checked, so holes of any type with such an
    // index use up a draw.
    if (color < 0 || color >= count) color = Random(count);
    switch (hole.Type) {
      case 'B':
        if (Rules.BlackType >= 0) return {true, kColorBlack, Rules.BlackType};
        break;
      case 'C':
        return {true, Shown(color)};
      case 'R':
        if (Rules.RandomBall) return Rules.RandomBall(Random);
        return {true, Shown(Random(count))};
      case 'W':
        if (letter > 0) return LetterBall(color, letter);
        // A 'W' hole on its first deal takes a fresh letter; with no letter type it falls through
        // and stays empty.
        if (Rules.LetterType >= 0) return LetterBall(color, NextLetter());
        break;
      default:
        break;
    }
    // Made is false: the hole stays empty, as for 'B' with no black type and for unknown types.
    return {};
  }

  int HoleAt(int ring, int spoke) const {
    for (size_t i = 0; i < Rules.Holes.size(); ++i)
      if (Rules.Holes[i].Ring == ring && Rules.Holes[i].Spoke == spoke) return int(i);
    return -1;
  }

  void Put(TDeal& deal, size_t i) const {
    const TDealHole& hole = Rules.Holes[i];
    // Holes outside the matrix bounds are not written; their ball still stays in Balls.
    if (hole.Ring < 1 || hole.Ring > kMaxWebLevels || hole.Spoke < 0 || hole.Spoke >= kMaxWebAngles)
      return;
    const TDealtBall& ball = deal.Balls[i];
    // An unmade ball clears the cell, so a redraw never leaves an old colour behind.
    deal.Board.At(hole.Ring, hole.Spoke).Color = ball.Made ? ball.Color : kColorNone;
  }

  void PlaceRemainingLetters(TDeal& deal) {
    if (Rules.LetterType < 0) return;
    for (int n = NextLetter(); n > 0; n = NextLetter()) {
      std::vector<size_t> plain;
      for (size_t i = 0; i < deal.Balls.size(); ++i)
        if (deal.Balls[i].Made && deal.Balls[i].BonusType < 0) plain.push_back(i);
      // Each later NextLetter call still marks a letter dealt, so the loop drains the mask and
      // ends.
      if (plain.empty()) continue;  // the letter is dropped; the remaining ones too
      TDealtBall& ball = deal.Balls[plain[size_t(Random(int(plain.size())))]];
      ball.BonusType = Rules.LetterType;
      ball.Letter = n;
    }
  }

  // Held by reference: the dealer lives only inside DealFirstBoard, within the caller's objects.
  const TDealRules& Rules;
  const TRandomSource& Random;
  std::u16string LetterMask;
};

}  // namespace

TDeal DealFirstBoard(const TDealRules& rules, const TRandomSource& random) {
  // Spelled out: clang 14 crashes generating `return {}` for a deal.
  if (!rules.Web) return TDeal();
  return TDealer(rules, random).Deal();
}

}  // namespace vc
