// The PNG, JPEG and jpng decoders on arbitrary bytes: they answer a whole surface within the size
// limits or none, and never crash, leak or end the program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/ImageDecoders.h"

namespace {

void Check(const vc::Ref<vc::ISurface>& surface, bool alpha) {
  if (!surface) return;
  const int64_t w = surface->GetWidth(), h = surface->GetHeight();
  if (w <= 0 || h <= 0 || w > vc::kMaxImageSide || h > vc::kMaxImageSide ||
      uint64_t(w * h * 4) > vc::kMaxImageBytes || !surface->GetScanLine(int32_t(h - 1)) ||
      surface->GetUseAlphaChannel() != alpha)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(vc::DecodePng(data, size), true);
  Check(vc::DecodeJpeg(data, size), false);
  // jpng: the first two bytes say where the mask ends and the JPEG begins.
  if (size > 2) {
    const size_t maskSize = (size_t(data[0]) | size_t(data[1]) << 8) % (size - 1);
    Check(vc::DecodeJpng(data + 2 + maskSize, size - 2 - maskSize, data + 2, maskSize), true);
  }
  return 0;
}
