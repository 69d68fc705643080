// Where the in-game screen lets its scenery be seen: the plates, the frog and the level timer
// that lie over the location's picture, the web in the middle, and the column where a won
// level's location items appear. The level parts are moved clear of them, and the items drawn
// for that column, from this one description.
#pragma once

#include <vector>

#include "engine/EngineSurface.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art {

// The level timer's control, window coordinates (its picture lies kChameleonFigureTop lower).
constexpr int kChameleonTop = 516, kChameleonFigureTop = 16;
// The menu button and, at a level's end, the next button in its place: the lower right corner.
constexpr int kCornerButtonLeft = web::kScreenWidth - 224,
              kCornerButtonTop = web::kScreenHeight - 60;
constexpr int kCornerButtonWidth = 220, kCornerButtonHeight = 56;

// The location items: one frame per level of the location, a column of kItemSlots slots on the
// right of the web, the first slot at the top.
constexpr int kItemSlots = 5;
constexpr int kItemsLeft = 704, kItemsTop = 92, kItemsWidth = 92, kItemSlotHeight = 72;
constexpr int kItemsHeight = kItemSlots * kItemSlotHeight;

// A part of the screen that hides scenery: weight 1 hides it always, less only partly or only
// for a while.
struct SceneCover {
  web::Rect rect;
  float weight;
  bool round;  // the circle inscribed in rect
};
const std::vector<SceneCover>& SceneCovers();

// A level part moved as little as it can be to where it is seen: a part that stands on the
// ground slides along it, one that grows from a side slides along that side, one that hangs from
// the top slides along the top, and the others move freely.
Ref<TSurface> PlaceInView(const Ref<TSurface>& part);

}  // namespace vc::art
