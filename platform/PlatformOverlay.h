// The frame-rate text drawn over a presented picture, with a built-in font so that it needs no
// resource. Both back ends use it, so the headless one shows what the window would.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Platform.h"

namespace vc {

// Draws `text` on the bottom edge of an A, R, G, B picture, right of its middle: white with a
// grey shadow.
// Characters without a glyph leave a gap.
void DrawOverlayText(uint8_t* pixels, int width, int height, const std::string& text);
// The part of a width x height picture that DrawOverlayText may change for `text`, clipped to
// the picture; empty for no text.
TPresentRect OverlayTextRect(int width, int height, const std::string& text);

}  // namespace vc
