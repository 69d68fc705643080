// Writing pictures: a surface as a JPEG file (the level previews in the player's folder), and the
// half-size copy those previews are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineSurface.h"

namespace vc {

// The JPEG of the surface's colour (alpha ignored) at quality 1..100; empty when the surface is
// empty or the encoder fails.
std::vector<uint8_t> EncodeJpeg(ISurface& surface, int quality);

// Writes the JPEG as every player file is written (SaveFileSafely): a reader never finds half a
// picture, and a crash leaves the old picture or the new one. False on any failure.
bool SaveJpegFile(ISurface& surface, const std::string& path, int quality);

// A new opaque surface of half the size (rounded down): each pixel the mean, rounded down, of
// the four it covers.
Ref<ISurface> HalveSurface(ISurface& surface);

}  // namespace vc
