// The program's icon, which the desktop shows in its menus and task bars.
#pragma once

#include "tools/artgen/ArtCommon.h"

namespace vc::art {

// The smallest and largest edge an icon is drawn at, in pixels.
constexpr int kIconMinSize = 16, kIconMaxSize = 512;

// A square icon of size x size pixels. Each size is drawn anew rather than scaled down, so that
// a small icon keeps fewer, thicker shapes instead of a blur of the large one.
Canvas Icon(int size);

}  // namespace vc::art
