// Row kernels of the drawing surfaces. Each mode has a plain per-pixel version that states the
// formula and is the reference, and an optimised version (SSE2 on x86-64, AVX2 where the
// processor has it) that must give the same bytes; the surfaces call the optimised ones.
#pragma once

#include <cstdint>

#include "engine/EngineSurface.h"

namespace vc::surface_rows {

// d.c := ((255 - L) d.c + L s.c + 255) >> 8, d.A := L.
void TranslucentScalar(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level);
void Translucent(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level);

// Source over destination by the source's alpha; a transparent destination takes the source.
void BlendScalar(TRGBQuad* d, const TRGBQuad* s, int n);
void Blend(TRGBQuad* d, const TRGBQuad* s, int n);

// Source over destination by the source's alpha scaled by L.
void BlendLevelScalar(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level);
void BlendLevel(TRGBQuad* d, const TRGBQuad* s, int n, std::uint8_t level);

// Colour through the mask's alpha at full strength (a = 255): mask 255 writes the colour whole.
void MaskFillOpaqueScalar(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour);
void MaskFillOpaque(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour);

// Colour through the mask's alpha scaled by a < 255; the destination's alpha is kept.
void MaskFillScalar(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour, std::uint8_t a);
void MaskFill(TRGBQuad* d, const TRGBQuad* mask, int n, TRGBQuad colour, std::uint8_t a);

// Every pixel := colour.
void Fill(TRGBQuad* d, int n, TRGBQuad colour);
// Translucent fill: d.c := (a C.c + 255 + (255 - a) d.c) >> 8, d.A := max(d.A, a).
void FillBlendScalar(TRGBQuad* d, int n, TRGBQuad colour, std::uint8_t a);
void FillBlend(TRGBQuad* d, int n, TRGBQuad colour, std::uint8_t a);

// Transformed rows. Positions are 16.16 fixed point, starting at (u, v) and stepping by
// (du, dv) per pixel; rows[y] is the source's row y. The caller guarantees that every position
// of the run lies inside: 0 <= u >> 16 < ws for the nearest pixel; -1 <= u >> 16 < ws (and the
// same for v and hs) for the bilinear filter.
void TransformNearestRow(TRGBQuad* d, int n, const TRGBQuad* const* rows, std::int32_t u,
                         std::int32_t v, std::int32_t du, std::int32_t dv);
void TransformBilinearRowScalar(TRGBQuad* d, int n, const TRGBQuad* const* rows, int ws, int hs,
                                std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv);
void TransformBilinearRow(TRGBQuad* d, int n, const TRGBQuad* const* rows, int ws, int hs,
                          std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv);

// The whole transform pixel by pixel in 64-bit positions, as the reference for the surfaces'
// run-splitting version. dst is wd x hd, src is ws x hs, both with rows back to back.
void DrawTransformedScalar(TRGBQuad* dst, int wd, int hd, const TRGBQuad* src, int ws, int hs,
                           std::int32_t x, std::int32_t y, double angle, bool smooth,
                           std::int32_t scale);

// Allows or forbids the AVX2 kernels (allowed by default where the processor has them), so that
// tests can check the SSE2 ones too; answers the previous setting.
bool EnableAvx2(bool on);

}  // namespace vc::surface_rows
