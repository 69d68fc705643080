// The parts of a picture that changed since the last present, found by comparing it with the
// picture presented in bands of rows: what the screen needs to receive again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Platform.h"

namespace vc {

// Rows compared together: a band gives at most one rectangle.
constexpr int kChangeBandRows = 16;

// Rectangles covering every pixel of `after` that differs from `before` (both bytes A, R, G, B,
// width x height, rows contiguous), each bounding the changes of a band of rows or of
// neighbouring bands; none when nothing changed. When they would cover more than half the
// picture, the whole picture is the one rectangle: sending it at once costs less.
std::vector<TPresentRect> ChangedRects(const uint8_t* before, const uint8_t* after, int width,
                                       int height);

// Copies the rectangles of `from` into `to`, both width pixels wide.
void CopyRects(const uint8_t* from, uint8_t* to, int width, const std::vector<TPresentRect>& rects);

}  // namespace vc
