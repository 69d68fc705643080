/*
 * Turns the text board format into a TBoardText and reports what one explosion pass on a snapshot
 * would take. ParseBoardText reads the geometry lines, then ring rows and broken links, and builds
 * the matrix only after every line is read. Web() wraps the board's broken links and holes in the
 * test callbacks that the rule functions consult.
 */
#include "board/BoardText.h"

#include <algorithm>
#include <sstream>

#include "foundation/NumberText.h"

namespace vc {

TWeb TBoardText::Web() const {
  TWeb web;
  web.Angles = Spokes;
  web.Levels = Rings;
  if (!BrokenLinks.empty()) {
    // The list is captured by copy and a link matches in either order, so "broken hole11 hole12"
    // also breaks hole12 to hole11; names are compared exactly as written.
    web.LinkBroken = [links = BrokenLinks](std::string_view a, std::string_view b) {
      for (const auto& [x, y] : links)
        if ((x == a && y == b) || (x == b && y == a)) return true;
      return false;
    };
  }
  if (!BrokenHoles.empty()) {
    web.HoleBroken = [holes = BrokenHoles](std::string_view h) {
      return std::find(holes.begin(), holes.end(), h) != holes.end();
    };
  }
  return web;
}

namespace {

std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool ValidColor(int c) {
  return IsOrdinaryColor(c) || c == kColorBonus || c == kColorWildcard || c == kColorBlack;
}

}  // namespace

bool ParseBoardText(std::string_view text, TBoardText& board, int& errorLine, std::string& error) {
  // The board is reset first, so a failed parse leaves defaults plus whatever was read before the
  // failing line.
  board = TBoardText();
  std::vector<std::vector<std::string>> rows;
  std::vector<int> rowLines;
  bool geometryDone = false;
  int lineNo = 0;
  auto fail = [&](const std::string& message) {
    errorLine = lineNo;
    error = message;
    return false;
  };
  size_t pos = 0;
  // The <= test makes a last line without a newline still count; a text ending in a newline yields
  // one more empty line, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const std::vector<std::string> t = Tokens(line);
    if (t.empty() || t[0][0] == '#') continue;
    // Geometry lines may repeat, the last value winning, but only before the first ring or broken
    // line sets geometryDone.
    if (t[0] == "rings" || t[0] == "spokes") {
      if (geometryDone) return fail("\"" + t[0] + "\" after the first ring");
      int value = 0;
      if (t.size() != 2 || !TryParseInt32(t[1], value)) return fail("expected \"" + t[0] + " N\"");
      if (t[0] == "rings") {
        if (value < 1 || value > kMaxWebLevels) return fail("rings must be 1 to 6");
        board.Rings = value;
      } else {
        if (value < kMinWebAngles || value > kMaxWebAngles) return fail("spokes must be 3 to 9");
        board.Spokes = value;
      }
      continue;
    }
    geometryDone = true;
    if (t[0] == "broken") {
      // A broken line is accepted only once exactly Rings ring lines have been read.
      if (int(rows.size()) != board.Rings) return fail("broken link before every ring is given");
      int r1, a1, r2, a2;
      if (t.size() != 3 || !ParseHoleName(t[1], r1, a1) || !ParseHoleName(t[2], r2, a2) ||
          !AreNeighbours(board.Web(), r1, a1, r2, a2))
        return fail("expected \"broken holeAB holeCD\" naming two neighbouring holes");
      board.BrokenLinks.emplace_back(t[1], t[2]);
      continue;
    }
    if (int(rows.size()) == board.Rings) return fail("more ring lines than rings");
    if (int(t.size()) != board.Spokes)
      return fail("ring " + std::to_string(rows.size() + 1) + " needs " +
                  std::to_string(board.Spokes) + " tokens, has " + std::to_string(t.size()));
    rows.push_back(t);
    rowLines.push_back(lineNo);
  }
  if (int(rows.size()) != board.Rings)
    return fail("expected " + std::to_string(board.Rings) + " ring lines, found " +
                std::to_string(rows.size()));
  TWeb web;
  web.Angles = board.Spokes;
  web.Levels = board.Rings;
  // Starts from a full web with every hole present and no colours; the tokens then set each cell.
  board.Matrix = MakeMatrix(web, {});
  for (int r = 1; r <= board.Rings; ++r) {
    for (int a = 0; a < board.Spokes; ++a) {
      const std::string& tok = rows[r - 1][a];
      TMatrixCell& cell = board.Matrix.At(r, a);
      int c = 0;
      if (tok == ".") {
        cell.Color = kColorNone;
      } else if (tok == "x") {
        cell.Color = kColorNone;
        board.BrokenHoles.push_back(cell.HoleName);
      } else if (TryParseInt32(tok, c) && ValidColor(c)) {
        cell.Color = c;
      } else {
        // Cells are decoded after all lines are read, so the reported line is moved back to the
        // row that held the bad token.
        lineNo = rowLines[r - 1];
        return fail("bad token \"" + tok + "\" at ring " + std::to_string(r) + ", spoke " +
                    std::to_string(a));
      }
    }
  }
  return true;
}

// m is a copy: cells marked Exploded here stop later calls from restarting inside a run already
// taken, without touching the caller's snapshot.
std::vector<std::string> ExplosionPass(TMatrix m, const TWeb& web) {
  std::vector<std::string> marked;
  std::string list;
  for (int r = 1; r <= web.Levels; ++r) {
    for (int a = 0; a < web.Angles; ++a) {
      if (!MarkChainAt(m, web, r, a, false, list)) continue;
      if (list.empty()) marked.push_back(m.At(r, a).HoleName);  // a black ball taken
      for (std::string& name : SplitHoleList(list)) marked.push_back(std::move(name));
    }
  }
  // A cell can lie on both a ring run and a spoke run; sort then unique keeps each name once.
  std::sort(marked.begin(), marked.end());
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  return marked;
}

}  // namespace vc
