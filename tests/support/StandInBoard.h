// What the tests' board stand-ins share with the shipped board's declaration: its sound names,
// and the snapshot read off real hole and ball widgets.
#pragma once

#include <string>
#include <vector>

#include "board/GameBoardInterfaces.h"

namespace vc::test {

// The board's sounds in the order the game window declares them: the swap, fall and explosion
// sounds its scenarios play and those of its level managers.
inline const std::vector<std::string>& BoardSoundNames() {
  static const std::vector<std::string> names{"sound_swap1",
                                              "sound_swap2",
                                              "sound_swap3",
                                              "sound_drop",
                                              "sound_appearance",
                                              "sound_explosion1",
                                              "sound_explosion2",
                                              "sound_explosion3",
                                              "sound_explosion4",
                                              "sound_explosion5",
                                              "sound_letter_fly",
                                              "sound_letter",
                                              "sound_add_life",
                                              "sound_hint",
                                              "sound_choice",
                                              "sound_shine",
                                              "sound_startgame1",
                                              "sound_startgame2",
                                              "sound_fill",
                                              "sound_level_complete",
                                              "sound_level_complete1",
                                              "sound_level_complete2",
                                              "sound_level_complete3",
                                              "sound_time_bonus",
                                              "sound_loose_life"};
  return names;
}

// Each hole's name, its "exploded" property and its ball's colour; a missing hole leaves an
// empty cell.
inline void ReadHoleMatrix(ILevelManagerOwner& board, TMatrix& m) {
  const TWeb& web = board.GetWeb();
  for (int r = 1; r <= web.Levels; ++r)
    for (int a = 0; a < web.Angles; ++a) {
      TMatrixCell& cell = m.At(r, a);
      cell = TMatrixCell{};
      Ref<IWidget> hole = board.GetHole(r, a);
      if (!hole) continue;
      cell.Exploded = hole->GetProperty("exploded").AsBool();
      cell.HoleName = hole->GetName();
      if (Ref<IBallWidget> ball = board.GetBallOfHole(hole.get())) cell.Color = ball->GetColor();
    }
}

}  // namespace vc::test
