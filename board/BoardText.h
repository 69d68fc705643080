// A board written as text, for tests and for checking a position by hand:
//
//   rings R          optional, default 6 (1..6)
//   spokes S         optional, default 8 (3..9)
//   R lines of S tokens, ring 1 first: a colour code (0-6, 14, 15, 16), "." (empty hole) or
//   "x" (broken hole)
//   broken holeAB holeCD   any number, after the rings: a broken link
//
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/BoardRules.h"

namespace vc {

struct TBoardText {
  TMatrix Matrix;
  int Rings = 6;
  int Spokes = 8;
  std::vector<std::pair<std::string, std::string>> BrokenLinks;
  std::vector<std::string> BrokenHoles;

  // The geometry with this board's broken links and holes; it keeps its own copies of them.
  TWeb Web() const;
};

// Parses `text`; on malformed input answers false with the 1-based line and a message.
bool ParseBoardText(std::string_view text, TBoardText& board, int& errorLine, std::string& error);

// What one explosion pass marks (MarkChainAt on every ring and spoke in order, wildcard pass
// off, on one snapshot): the hole names, ascending, each once.
std::vector<std::string> ExplosionPass(TMatrix m, const TWeb& web);

}  // namespace vc
