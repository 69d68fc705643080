/*
 * Chain and fall rules over the board's matrix of rings and spokes. Hole names hold the ring and
 * spoke as one digit each. The chain finders walk out from a cell along its ring, wrapping around,
 * or along its spoke, taking same-coloured or wildcard cells until a broken link, and report the
 * holes as a ';'-separated list. MarkChainAt, HasAnyChain and SwapMakesChain build on them.
 * PlanFall and NeedsFall look down each spoke from the outer ring, treating broken holes and links
 * as barriers.
 */
#include "board/BoardRules.h"

#include <algorithm>
#include <charconv>

namespace vc {

int ClampWebAngles(int angles) {
  return std::clamp(angles, kMinWebAngles, kMaxWebAngles);
}
int ClampWebLevels(int levels) {
  return std::clamp(levels, 0, kMaxWebLevels);
}

std::string HoleName(int ring, int spoke) {
  // Ring 2, spoke 5 gives "hole25"; ParseHoleName reads back only this one-digit-each form.
  return "hole" + std::to_string(ring) + std::to_string(spoke);
}

bool ParseHoleName(std::string_view name, int& ring, int& spoke) {
  if (name.size() != 6 || name.substr(0, 4) != "hole") return false;
  const char r = name[4], a = name[5];
  if (r < '0' || r > '9' || a < '0' || a > '9') return false;
  ring = r - '0';
  spoke = a - '0';
  return true;
}

std::vector<std::string> SplitHoleList(std::string_view list) {
  std::vector<std::string> names;
  size_t start = 0;
  // The `<=` visits the text after a final ';'; empty pieces are skipped, so ";a;;b" gives {"a",
  // "b"}.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) names.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

TMatrix MakeMatrix(const TWeb& web, const std::vector<std::vector<int>>& colors) {
  TMatrix m;
  for (int r = 1; r <= web.Levels; ++r) {
    for (int a = 0; a < web.Angles; ++a) {
      TMatrixCell& cell = m.At(r, a);
      cell.HoleName = HoleName(r, a);
      cell.Exploded = false;
      // Cells with no row or column in colors keep their default colour.
      if (size_t(r - 1) < colors.size() && size_t(a) < colors[r - 1].size())
        cell.Color = colors[r - 1][a];
    }
  }
  return m;
}

namespace {

void Append(std::string& list, const std::string& name) {
  list += ';';
  list += name;
}

// One direction of a walk from (ring, spoke): `step(i, r, a)` gives the i-th cell that way, or
// false when there is none. Answers how many cells were accepted, at most `limit`, appending
// them to `list` when it is given.
template <class Step>
int Walk(const TMatrix& m, const TWeb& web, int ring, int spoke, int color, int limit, Step step,
         std::string* list) {
  // Each step checks the link between the last accepted cell and the new one, so a broken link
  // ends the walk there.
  const std::string* previous = &m.At(ring, spoke).HoleName;
  int accepted = 0;
  for (int i = 1; i <= limit; ++i) {
    int r = 0, a = 0;
    if (!step(i, r, a)) break;
    const TMatrixCell& x = m.At(r, a);
    // The chain's colour is the start cell's; a wildcard joins any colour.
    if (x.Color != color && x.Color != kColorWildcard) break;
    if (web.IsLinkBroken(*previous, x.HoleName)) break;
    ++accepted;
    previous = &x.HoleName;
    if (list) Append(*list, x.HoleName);
  }
  return accepted;
}

bool Startable(int color) {
  // Black and wildcard cells may start a chain; empty and bonus cells never do.
  return color != kColorNone && color != kColorBonus;
}

}  // namespace

bool FindRadialChain(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list) {
  const int c = m.At(ring, spoke).Color;
  if (!Startable(c)) return false;
  auto in = [&](int i, int& r, int& a) {
    r = ring - i, a = spoke;
    return r >= 1;
  };
  auto out = [&](int i, int& r, int& a) {
    r = ring + i, a = spoke;
    return r <= web.Levels;
  };
  // A quick count first: each side needs at most kMinChainLength-1 cells to prove the minimum, and
  // no list is built.
  const int count = 1 + Walk(m, web, ring, spoke, c, kMinChainLength - 1, in, nullptr) +
                    Walk(m, web, ring, spoke, c, kMinChainLength - 1, out, nullptr);
  if (count < kMinChainLength) return false;
  // The start hole is listed first, then the inward cells, then the outward ones, each walk now
  // running the full spoke.
  Append(list, m.At(ring, spoke).HoleName);
  Walk(m, web, ring, spoke, c, web.Levels - 1, in, &list);
  Walk(m, web, ring, spoke, c, web.Levels - 1, out, &list);
  return true;
}

bool FindRingChain(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list) {
  const int c = m.At(ring, spoke).Color;
  if (!Startable(c)) return false;
  const int n = web.Angles;
  auto back = [&](int i, int& r, int& a) {
    // The double modulo keeps the index non-negative: spoke 0, i = 1, n = 8 gives 7.
    r = ring, a = ((spoke - i) % n + n) % n;
    return true;
  };
  auto forth = [&](int i, int& r, int& a) {
    r = ring, a = (spoke + i) % n;
    return true;
  };
  const int count = 1 + Walk(m, web, ring, spoke, c, kMinChainLength - 1, back, nullptr) +
                    Walk(m, web, ring, spoke, c, kMinChainLength - 1, forth, nullptr);
  if (count < kMinChainLength) return false;
  Append(list, m.At(ring, spoke).HoleName);
  // The second walk stops short of the cells the first took, so a full ring lists each hole once.
  const int taken = Walk(m, web, ring, spoke, c, n - 1, back, &list);
  Walk(m, web, ring, spoke, c, n - 1 - taken, forth, &list);
  return true;
}

bool FindChainAt(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list) {
  // The ring is tried first, and a ring chain makes the radial search skip; a failed finder
  // appends nothing to the list.
  return FindRingChain(m, web, ring, spoke, list) || FindRadialChain(m, web, ring, spoke, list);
}

bool MarkChainAt(TMatrix& m, const TWeb& web, int ring, int spoke, bool wildcardPass,
                 std::string& list) {
  list.clear();
  if (ring < 1 || ring > web.Levels || spoke < 0 || spoke >= web.Angles) return false;
  TMatrixCell& cell = m.At(ring, spoke);
  if (cell.HoleName.empty() || cell.Exploded) return false;
  if (!Startable(cell.Color)) return false;
  // A black ball is taken only on the outermost ring, where it explodes alone and leaves the list
  // empty.
  if (cell.Color == kColorBlack) {
    const bool taken = ring == web.Levels;
    if (taken) cell.Exploded = true;
    return taken;
  }
  // Wildcards start chains only in the wildcard pass, and other colours only outside it.
  if ((cell.Color == kColorWildcard) != wildcardPass) return false;
  if (!FindChainAt(m, web, ring, spoke, list)) return false;
  for (const std::string& name : SplitHoleList(list)) {
    int r = 0, a = 0;
    if (ParseHoleName(name, r, a) && r >= 1 && r <= web.Levels && a < web.Angles)
      m.At(r, a).Exploded = true;
  }
  return true;
}

bool HasAnyChain(const TMatrix& m, const TWeb& web) {
  // The lists collected here are never read.
  std::string scratch;
  for (int r = 1; r <= web.Levels; ++r) {
    for (int a = 0; a < web.Angles; ++a) {
      const int c = m.At(r, a).Color;
      if (!IsOrdinaryColor(c)) continue;
      auto joins = [c](const TMatrixCell& x) { return x.Color == c || x.Color == kColorWildcard; };
      // A run needs a matching neighbour; most cells have none, and the walks are skipped.
      if ((joins(m.At(r, (a + 1) % web.Angles)) ||
           joins(m.At(r, (a + web.Angles - 1) % web.Angles))) &&
          FindRingChain(m, web, r, a, scratch))
        return true;
      if (((r > 1 && joins(m.At(r - 1, a))) || (r < web.Levels && joins(m.At(r + 1, a)))) &&
          FindRadialChain(m, web, r, a, scratch))
        return true;
    }
  }
  return false;
}

bool AreNeighbours(const TWeb& web, int ring1, int spoke1, int ring2, int spoke2) {
  if (ring1 < 1 || ring2 < 1 || ring1 > web.Levels || ring2 > web.Levels) return false;
  if (spoke1 < 0 || spoke2 < 0 || spoke1 >= web.Angles || spoke2 >= web.Angles) return false;
  // Same spoke: rings one apart. Same ring: spokes one apart modulo Angles, so 0 and Angles-1 are
  // neighbours.
  if (spoke1 == spoke2) return ring1 - ring2 == 1 || ring2 - ring1 == 1;
  if (ring1 != ring2) return false;
  const int d = (spoke1 - spoke2 + web.Angles) % web.Angles;
  return d == 1 || d == web.Angles - 1;
}

bool SwapMakesChain(const TMatrix& m, const TWeb& web, int ring1, int spoke1, int ring2,
                    int spoke2) {
  // Works on a copy, so the caller's matrix is left alone.
  TMatrix scratch = m;
  return SwapMakesChainOn(scratch, web, ring1, spoke1, ring2, spoke2);
}

bool SwapMakesChainOn(TMatrix& m, const TWeb& web, int ring1, int spoke1, int ring2, int spoke2) {
  if (!AreNeighbours(web, ring1, spoke1, ring2, spoke2)) return false;
  const TMatrixCell& a = m.At(ring1, spoke1);
  const TMatrixCell& b = m.At(ring2, spoke2);
  if (a.HoleName.empty() || b.HoleName.empty()) return false;
  if (a.Color == kColorNone || b.Color == kColorNone) return false;
  if (web.IsHoleBroken(a.HoleName) || web.IsHoleBroken(b.HoleName)) return false;
  if (web.IsLinkBroken(a.HoleName, b.HoleName)) return false;
  // Only the colours are swapped, and swapped back after the test, so m ends as it began.
  std::swap(m.At(ring1, spoke1).Color, m.At(ring2, spoke2).Color);
  const bool chain = HasAnyChain(m, web);
  std::swap(m.At(ring1, spoke1).Color, m.At(ring2, spoke2).Color);
  return chain;
}

namespace {

// The holes of one spoke between barriers, outermost first; `fed` when new balls reach it.
void PlanSegment(const TMatrix& m, int spoke, const std::vector<int>& rings, bool fed,
                 std::vector<TFallStep>& plan) {
  // Balls move to the outermost free slots in order: for rings [5,4,3] with 5 empty, 4 goes to 5,
  // 3 goes to 4, and a fed segment then gets a new ball from ring 0 into 3.
  size_t slot = 0;
  for (int r : rings) {
    if (m.At(r, spoke).Color == kColorNone) continue;
    if (rings[slot] != r) plan.push_back({spoke, r, rings[slot]});
    ++slot;
  }
  // Only a fed segment takes new balls; in others the freed holes stay empty.
  if (fed)
    for (; slot < rings.size(); ++slot) plan.push_back({spoke, 0, rings[slot]});
}

}  // namespace

std::vector<TFallStep> PlanFall(const TMatrix& m, const TWeb& web) {
  std::vector<TFallStep> plan;
  std::vector<int> segment;
  for (int a = 0; a < web.Angles; ++a) {
    segment.clear();
    const std::string* previous = nullptr;
    // Walks each spoke from the outer ring inward, splitting it into segments at barriers.
    for (int r = web.Levels; r >= 1; --r) {
      const TMatrixCell& cell = m.At(r, a);
      const bool exists = !cell.HoleName.empty();
      if (exists) {
        // A broken link to the hole just outward closes the segment; previous is null when that
        // ring had no hole.
        if (web.IsLinkBroken(cell.HoleName, previous ? *previous : std::string())) {
          PlanSegment(m, a, segment, false, plan);
          segment.clear();
        }
        // A broken hole is a barrier and belongs to neither segment.
        if (web.IsHoleBroken(cell.HoleName)) {
          PlanSegment(m, a, segment, false, plan);
          segment.clear();
        } else {
          segment.push_back(r);
        }
      }
      previous = exists ? &cell.HoleName : nullptr;
    }
    // The innermost segment, reached last, is the one new balls feed.
    PlanSegment(m, a, segment, true, plan);
  }
  return plan;
}

bool NeedsFall(const TMatrix& m, const TWeb& web) {
  for (int a = 0; a < web.Angles; ++a) {
    // gap counts the empty holes outward of the current cell within its segment, and is reset at
    // the same barriers PlanFall uses.
    int gap = 0;
    const std::string* previous = nullptr;
    for (int r = web.Levels; r >= 1; --r) {
      const TMatrixCell& cell = m.At(r, a);
      const bool exists = !cell.HoleName.empty();
      if (exists) {
        if (web.IsLinkBroken(cell.HoleName, previous ? *previous : std::string())) gap = 0;
        if (web.IsHoleBroken(cell.HoleName))
          gap = 0;
        else if (cell.Color == kColorNone)
          ++gap;
        else if (gap > 0)
          return true;
      }
      previous = exists ? &cell.HoleName : nullptr;
    }
    // Empty holes left in the innermost segment need new balls.
    if (gap > 0) return true;
  }
  return false;
}

}  // namespace vc
