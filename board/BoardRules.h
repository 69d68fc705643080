// The web's geometry, ball colours and chain rule as plain code over a snapshot of the board.
//
// Rings are numbered 1 (innermost) to Levels, spokes 0 to Angles - 1; a ring wraps, a spoke does
// not. Hole names are "hole" + ring + spoke. A hole-name list is a string in which every name is
// preceded by ";". The board control, the scenarios, the level managers and the tutorial board
// all take their rule decisions here.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

// Ball colour codes.
constexpr int kColorNone = -1;
constexpr int kColorFirst = 0;
constexpr int kColorLast = 6;
constexpr int kColorBonus = 14;     // never starts or continues a run
constexpr int kColorWildcard = 15;  // continues a run of any colour
constexpr int kColorBlack = 16;     // never in a run; taken on the outermost ring

constexpr int kMaxWebLevels = 6;
constexpr int kMaxWebAngles = 9;
constexpr int kMinWebAngles = 3;
constexpr int kMinChainLength = 3;

inline bool IsOrdinaryColor(int c) {
  return c >= kColorFirst && c <= kColorLast;
}

struct TMatrixCell {
  int Color = kColorNone;
  bool Exploded = true;
  std::string HoleName;  // empty where there is no hole
};

// Row i - 1 for ring i, column j for spoke j.
struct TMatrix {
  std::array<std::array<TMatrixCell, kMaxWebAngles>, kMaxWebLevels> Cells;
  TMatrixCell& At(int ring, int spoke) { return Cells[ring - 1][spoke]; }
  const TMatrixCell& At(int ring, int spoke) const { return Cells[ring - 1][spoke]; }
};

// The geometry in play and the level's broken links and holes. An empty test answers false.
struct TWeb {
  int Angles = 8;
  int Levels = 6;
  std::function<bool(std::string_view, std::string_view)> LinkBroken;
  std::function<bool(std::string_view)> HoleBroken;

  bool IsLinkBroken(std::string_view a, std::string_view b) const {
    return LinkBroken && LinkBroken(a, b);
  }
  bool IsHoleBroken(std::string_view hole) const { return HoleBroken && HoleBroken(hole); }
};

// Keeps a loaded geometry inside what the snapshot holds.
int ClampWebAngles(int angles);
int ClampWebLevels(int levels);

std::string HoleName(int ring, int spoke);
// Ring and spoke of a hole name; false when the text is not one (spokes 0..9, rings 0..9).
bool ParseHoleName(std::string_view name, int& ring, int& spoke);
// The names of a hole-name list, empty pieces dropped.
std::vector<std::string> SplitHoleList(std::string_view list);

// A snapshot of a full web: every hole of the geometry present and not exploded, colours from
// the rows (row i - 1 for ring i; missing entries are empty).
TMatrix MakeMatrix(const TWeb& web, const std::vector<std::vector<int>>& colors);

// The walk along ring `ring` and along spoke `spoke` through (ring, spoke); on a run of at least
// kMinChainLength the run is appended to `list` and the answer is true.
bool FindRingChain(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list);
bool FindRadialChain(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list);
// The ring run, else the spoke run. The list is not cleared first.
bool FindChainAt(const TMatrix& m, const TWeb& web, int ring, int spoke, std::string& list);
// One step of the explosion pass: clears the list, then finds the run through (ring, spoke) and
// marks its cells Exploded. A cell already Exploded (or without a hole) is skipped; a black ball
// answers whether it lies on the outermost ring and marks only its own cell. On the wildcard
// pass only wildcards are searched, otherwise every colour but the wildcard.
bool MarkChainAt(TMatrix& m, const TWeb& web, int ring, int spoke, bool wildcardPass,
                 std::string& list);
// Whether some ball of an ordinary colour lies in a run: the one test of "an explodable chain"
// for swaps, hints and the stuck board.
bool HasAnyChain(const TMatrix& m, const TWeb& web);

// Whether two holes are neighbours along a ring or a spoke of the geometry.
bool AreNeighbours(const TWeb& web, int ring1, int spoke1, int ring2, int spoke2);
// Whether swapping the balls of the two neighbouring holes makes an explodable chain. A swap
// across a broken link, or with an empty or broken hole, is none.
bool SwapMakesChain(const TMatrix& m, const TWeb& web, int ring1, int spoke1, int ring2,
                    int spoke2);
// The same on the caller's snapshot, swapped for the test and swapped back: no copy, for
// searches that try every link.
bool SwapMakesChainOn(TMatrix& m, const TWeb& web, int ring1, int spoke1, int ring2, int spoke2);

// Balls fall outward, new balls enter at ring 1. A broken link or a broken hole is a barrier:
// the balls inward of it fill only the holes on their side, and only the part of a spoke that
// reaches ring 1 without a barrier is refilled.
struct TFallStep {
  int Spoke = 0;
  int FromRing = 0;  // 0: a new ball from the centre
  int ToRing = 0;
};
std::vector<TFallStep> PlanFall(const TMatrix& m, const TWeb& web);
// Whether some ball must fall or some hole must be refilled; true exactly when PlanFall is not
// empty.
bool NeedsFall(const TMatrix& m, const TWeb& web);

}  // namespace vc
