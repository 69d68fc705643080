#include "tools/artgen/SceneLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tools/artgen/Declared.h"
#include "tools/artgen/EffectArt.h"

namespace vc::art {
namespace {

namespace w = web;

constexpr int kCell = 4;  // the cost map's and the ink samples' grid
constexpr int kCols = w::kScreenWidth / kCell, kRows = w::kScreenHeight / kCell;
constexpr int kReach = 400, kFreeStep = 8;
constexpr float kWebMiddle = 160;
constexpr float kSolid = 8;  // a plate's weight: far worse than losing the part off the screen
// Scenery moved off the screen is lost: worse still than hidden.
constexpr float kLost = 2 * kSolid;
constexpr float kMoveCost = 0.0005f;  // per pixel moved: a part stays near where it was drawn

// Cost of a pixel of scenery on each cell: the heaviest cover over it.
const std::vector<float>& CostMap() {
  static const std::vector<float> map = [] {
    std::vector<float> m(size_t(kCols) * kRows, 0.0f);
    for (const SceneCover& c : SceneCovers())
      for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
          const float x = (float(i) + 0.5f) * kCell, y = (float(j) + 0.5f) * kCell;
          const w::Rect& r = c.rect;
          bool in = x >= float(r.left) && x < float(r.left + r.width) && y >= float(r.top) &&
                    y < float(r.top + r.height);
          if (c.round) {
            const float rx = float(r.width) / 2, ry = float(r.height) / 2;
            const float u = (x - float(r.left) - rx) / rx, v = (y - float(r.top) - ry) / ry;
            in = u * u + v * v <= 1;
          }
          float& cell = m[size_t(j) * kCols + i];
          if (in) cell = std::max(cell, c.weight);
        }
    return m;
  }();
  return map;
}

struct Ink {
  int x, y;
  float a;
};

}  // namespace

const std::vector<SceneCover>& SceneCovers() {
  static const std::vector<SceneCover> covers = [] {
    const int figureTop = kChameleonTop + kChameleonFigureTop;
    const int tongueTop = figureTop + kChameleonMouthTop - kTongueTipSize / 2;
    // The plates, the frog and the timer hide all they cover; the tongue is thin and the
    // corner button stands on the ground, so big plants may reach under them.
    return std::vector<SceneCover>{
        {{kLevelPlateLeft, kLevelPlateTop, kLevelPlateWidth, kLevelPlateHeight}, kSolid, false},
        {{kScorePlateLeft, kScorePlateTop, kScorePlateWidth, kScorePlateHeight}, kSolid, false},
        {{kFrogLeft, kFrogTop, 120, 100}, kSolid, false},
        {{w::kBoardLeft + kHudPlateLeft, w::kBoardTop + kHudPlateTop, kHudPlateWidth,
          kHudPlateHeight},
         kSolid,
         false},
        {{0, figureTop, kChameleonWidth, kChameleonHeight}, kSolid, false},
        {{kChameleonMouthLeft, tongueTop, kTongueWidth + kTongueTipSize, kTongueTipSize}, 1, false},
        {{kCornerButtonLeft, kCornerButtonTop, kCornerButtonWidth, kCornerButtonHeight}, 1, false},
        // Shown only at a level's end.
        {{kItemsLeft, kItemsTop, kItemsWidth, kItemsHeight}, 0.4f, false},
        // The level's word, while it is played.
        {{kPhraseLeft, 60, 200, 40}, 0.25f, false},
        // The web's middle, where rings and balls lie closest, hides what is under it; further
        // out they hide much of it.
        {{int(w::kBoardLeft + w::kCentreX - kWebMiddle),
          int(w::kBoardTop + w::kCentreY - kWebMiddle), int(2 * kWebMiddle), int(2 * kWebMiddle)},
         kSolid,
         true},
        {{int(w::kBoardLeft + w::kCentreX - w::kRimRadius),
          int(w::kBoardTop + w::kCentreY - w::kRimRadius), int(2 * w::kRimRadius),
          int(2 * w::kRimRadius)},
         0.3f,
         true},
    };
  }();
  return covers;
}

Ref<TSurface> PlaceInView(const Ref<TSurface>& part) {
  const int width = part->GetWidth(), height = part->GetHeight();
  std::vector<Ink> ink;
  float total = 0;
  bool top = false, bottom = false, side = false;
  for (int y = 0; y < height; ++y) {
    const TRGBQuad* row = part->GetScanLine(y);
    for (int x = 0; x < width; ++x) {
      if (row[x].A < 40) continue;
      top |= y < 3, bottom |= y >= height - 3, side |= x < 3 || x >= width - 3;
      if (x % kCell == 0 && y % kCell == 0) {
        ink.push_back({x, y, row[x].A / 255.0f});
        total += row[x].A / 255.0f;
      }
    }
  }
  if (ink.empty() || width != w::kScreenWidth || height != w::kScreenHeight) return part;
  float cx = 0, cy = 0;
  for (const Ink& p : ink) cx += p.a * float(p.x), cy += p.a * float(p.y);
  cx = cx / total - float(width) / 2, cy = cy / total - float(height) / 2;
  // A part keeps to its corner of the screen.
  auto sameSide = [](float a, float b) { return (a < 0) == (b < 0); };
  const std::vector<float>& map = CostMap();
  auto cost = [&](int dx, int dy) {
    float sum = 0;
    for (const Ink& p : ink) {
      const int x = p.x + dx, y = p.y + dy;
      sum += p.a * (x < 0 || y < 0 || x >= width || y >= height
                        ? kLost
                        : map[size_t(y / kCell) * kCols + x / kCell]);
    }
    return sum / total + kMoveCost * float(std::abs(dx) + std::abs(dy));
  };
  // What it stands on, grows from or hangs from decides the way it may move.
  const bool moveX = bottom || !side, moveY = !bottom && (side || !top);
  const int stepX = moveY ? kFreeStep : kCell, stepY = moveX ? kFreeStep : kCell;
  int bestX = 0, bestY = 0;
  float best = cost(0, 0);
  for (int dy = moveY ? -kReach : 0; dy <= (moveY ? kReach : 0); dy += stepY)
    for (int dx = moveX ? -kReach : 0; dx <= (moveX ? kReach : 0); dx += stepX)
      if (sameSide(cx, cx + float(dx)) && sameSide(cy, cy + float(dy)))
        if (const float c = cost(dx, dy); c < best - 1e-6f) best = c, bestX = dx, bestY = dy;
  if (bestX == 0 && bestY == 0) return part;
  Ref<TSurface> out = Create<TSurface>();
  out->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = y - bestY;
    if (sy < 0 || sy >= height) continue;
    const TRGBQuad* from = part->GetScanLine(sy);
    TRGBQuad* to = out->GetScanLine(y);
    for (int x = 0; x < width; ++x) {
      const int sx = x - bestX;
      if (sx >= 0 && sx < width) to[x] = from[sx];
    }
  }
  return out;
}

}  // namespace vc::art
