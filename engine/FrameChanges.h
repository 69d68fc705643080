// The parts of a picture that changed since the last present, found by comparing it with the
// picture presented in bands of rows: what the screen needs to receive again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/EngineSurface.h"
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

// One drawing call as recorded: a fingerprint of what it draws and how, and the part of the
// picture it may touch.
struct TDrawCall {
  std::uint64_t Hash = 0;
  TRect Bounds;
};

// A stand-in for the back buffer that draws nothing: it records the drawing calls made on it
// (the content stamps of the pictures drawn from, where, how and in what colour), so that the
// parts of a frame that differ from the frame before are known without drawing either. A
// caller that reads the picture, writes its rows or resizes it leaves the frame unknown.
class TDrawRecorder : public TAbstractObject, public virtual ISurface {
 public:
  // Starts a frame on a picture of the given size.
  void Reset(std::int32_t width, std::int32_t height);
  bool Known() const { return Known_; }
  const std::vector<TDrawCall>& Calls() const { return Calls_; }
  // Trades the calls for another list, to keep them as the frame before (the recorder's next
  // frame reuses the other list's room).
  void SwapCalls(std::vector<TDrawCall>& other) { Calls_.swap(other); }

  std::int32_t GetWidth() const override { return Width_; }
  std::int32_t GetHeight() const override { return Height_; }
  void SetSize(std::int32_t width, std::int32_t height) override;
  PPixelLine GetScanLine(std::int32_t y) override;
  const TRGBQuad* ReadScanLine(std::int32_t y) const override;
  std::uint64_t GetContentStamp() const override;
  TRGBQuad GetPixel(std::int32_t x, std::int32_t y) const override;
  void SetPixel(std::int32_t x, std::int32_t y, TRGBQuad colour) override;
  bool GetUseAlphaChannel() const override { return false; }
  void SetUseAlphaChannel(bool value) override;
  bool Draw(ISurface* source, const TRect& sourceRect, const TRect& destRect,
            std::uint8_t level) override;
  bool FillColor(TRGBQuad colour, ISurface* mask, const TRect& maskRect, const TRect& destRect,
                 std::uint8_t level) override;
  bool DrawTransformed(ISurface* source, std::int32_t x, std::int32_t y, double angle,
                       std::uint8_t smooth, std::int32_t scale) override;

 private:
  // A new call of the given kind touching at most `bounds` (cut to the picture).
  void Begin(std::uint64_t kind, TRect bounds);
  void Mix(std::uint64_t value);
  void Mix(const TRect& rect);
  // The stamp of a picture drawn from; the recorder itself is no picture.
  void MixSource(const ISurface* source);

  std::int32_t Width_ = 0;
  std::int32_t Height_ = 0;
  mutable bool Known_ = true;
  std::vector<TDrawCall> Calls_;
  // Rows handed to callers that ask for the picture's rows; what they write goes nowhere.
  mutable std::vector<TRGBQuad> Scratch_;
};

// The parts of a width x height picture that a frame making the calls `after` may draw
// differently from a frame that made `before`, drawn over that frame's picture. Equal calls of
// the two lists are paired in order; the bounds of every call left without a partner make the
// parts, so every pixel outside them goes through the same calls in the same order in both
// frames. None when the lists are the same; a few rectangles, or the whole picture when they
// would cover more than half of it.
std::vector<TRect> ChangedAreas(const std::vector<TDrawCall>& before,
                                const std::vector<TDrawCall>& after, int width, int height);

}  // namespace vc
