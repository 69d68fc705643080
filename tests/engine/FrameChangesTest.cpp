// The draw recorder and the parts of a frame its calls say must be drawn again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/EngineSurface.h"
#include "engine/FrameChanges.h"

namespace vc {
namespace {

TDrawCall Call(std::uint64_t hash, TRect bounds) {
  return TDrawCall{hash, bounds};
}

// ChangedAreas compares the calls of two frames for a 100 by 80 picture and returns the areas to
// redraw.
TEST(ChangedAreas, FromTheCallsThatDiffer) {
  const std::vector<TDrawCall> frame = {Call(1, {0, 0, 100, 80}), Call(2, {10, 10, 20, 20}),
                                        Call(3, {60, 50, 70, 60})};
  struct TCase {
    const char* name;
    std::vector<TDrawCall> after;
    std::vector<TRect> want;
  };
  // Areas join when their edges touch: {10, 10, 20, 20} and {20, 15, 30, 25} share x = 20 and join
  // to {10, 10, 30, 25}. {30, 10, 40, 20} is 10 pixels away from {10, 10, 20, 20} and stays
  // separate. A call inserted or left out in the middle changes only its own area, so calls are
  // not simply compared by position.
  const TCase cases[] = {
      {"the same calls", frame, {}},
      {"one call moved: where it was and where it is",
       {frame[0], Call(4, {30, 10, 40, 20}), frame[2]},
       {{10, 10, 20, 20}, {30, 10, 40, 20}}},
      {"areas that touch join",
       {frame[0], Call(4, {20, 15, 30, 25}), frame[2]},
       {{10, 10, 30, 25}}},
      {"a call more", {frame[0], frame[1], frame[2], Call(5, {1, 70, 5, 75})}, {{1, 70, 5, 75}}},
      {"a call less", {frame[0], frame[1]}, {{60, 50, 70, 60}}},
      {"a call that draws nothing", {frame[0], frame[1], frame[2], Call(6, {})}, {}},
      {"a call drawn in the middle shifts none of the others",
       {frame[0], Call(8, {40, 40, 45, 45}), frame[1], frame[2]},
       {{40, 40, 45, 45}}},
      {"a call left out in the middle", {frame[0], frame[2]}, {{10, 10, 20, 20}}},
      {"more than half the picture is all of it",
       {Call(7, {0, 0, 100, 45}), frame[1], frame[2]},
       {{0, 0, 100, 80}}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ChangedAreas(frame, c.after, 100, 80), c.want) << c.name;

  // Many small areas apart are drawn as their union.
  std::vector<TDrawCall> before, after;
  // Six 5 by 5 areas, 15 pixels apart, all have new hashes. The result is their single bounding
  // rect {0, 0, 80, 5}, since the last area is 75 to 80.
  for (int i = 0; i < 6; ++i) {
    before.push_back(Call(10 + i, {i * 15, 0, i * 15 + 5, 5}));
    after.push_back(Call(20 + i, {i * 15, 0, i * 15 + 5, 5}));
  }
  EXPECT_EQ(ChangedAreas(before, after, 100, 80), (std::vector<TRect>{{0, 0, 80, 5}}));
}

// The calls of a frame on a recorder, as a list.
std::vector<TDrawCall> Record(TDrawRecorder& recorder, const std::function<void(ISurface&)>& draw) {
  // Reset gives the frame size that bounds are clipped to and starts a new frame. SwapCalls then
  // moves the recorded calls out into the list.
  recorder.Reset(100, 80);
  draw(recorder);
  std::vector<TDrawCall> calls;
  recorder.SwapCalls(calls);
  return calls;
}

TEST(DrawRecorder, SameCallsSameListAndEveryArgumentCounts) {
  Ref<TSurface> picture = Create<TSurface>();
  picture->SetSize(10, 10);
  picture->SetUseAlphaChannel(true);
  Ref<TDrawRecorder> recorder = Create<TDrawRecorder>();
  // Every frame makes the same five calls, and only the level, the draw destination and the colour
  // vary.
  auto frame = [&](std::uint8_t level, TRect dest, TRGBQuad colour) {
    return Record(*recorder, [&](ISurface& s) {
      s.Draw(picture.get(), {0, 0, 10, 10}, dest, level);
      s.FillColor(colour, picture.get(), {0, 0, 10, 10}, {50, 50, 60, 60}, 255);
      s.FillColor(colour, nullptr, {}, {0, 70, 99, 79}, 255);
      s.DrawTransformed(picture.get(), 1, 2, 30.0, 1, 65536);
      s.SetPixel(3, 4, colour);
    });
  };
  const TRGBQuad red{255, 255, 0, 0};
  // The destination {-5, 75, 5, 85} is clipped to the 100 by 80 frame, giving {0, 75, 5, 80}.
  const auto first = frame(255, {-5, 75, 5, 85}, red);
  EXPECT_TRUE(recorder->Known());
  ASSERT_EQ(first.size(), 5u);
  // The parts each call may touch, cut to the picture; a fill without a mask takes its right and
  // bottom edges, a turn the whole picture.
  EXPECT_EQ(first[0].Bounds, (TRect{0, 75, 5, 80}));
  EXPECT_EQ(first[1].Bounds, (TRect{50, 50, 60, 60}));
  // The unmasked fill {0, 70, 99, 79} grows by one on the right and bottom to {0, 70, 100, 80}.
  EXPECT_EQ(first[2].Bounds, (TRect{0, 70, 100, 80}));
  EXPECT_EQ(first[3].Bounds, (TRect{0, 0, 100, 80}));
  EXPECT_EQ(first[4].Bounds, (TRect{3, 4, 4, 5}));

  auto hashes = [](const std::vector<TDrawCall>& calls) {
    std::vector<std::uint64_t> out;
    for (const TDrawCall& c : calls) out.push_back(c.Hash);
    return out;
  };
  EXPECT_EQ(hashes(frame(255, {-5, 75, 5, 85}, red)), hashes(first));
  EXPECT_NE(hashes(frame(254, {-5, 75, 5, 85}, red)), hashes(first)) << "level";
  EXPECT_NE(hashes(frame(255, {-4, 75, 5, 85}, red)), hashes(first)) << "place";
  EXPECT_NE(hashes(frame(255, {-5, 75, 5, 85}, TRGBQuad{255, 255, 0, 1})), hashes(first))
      << "colour";
  // Changing a pixel of the picture changes the hash of the three calls that draw from it: the
  // draw, the masked fill and the transformed draw. The unmasked fill and the SetPixel do not read
  // the picture.
  picture->SetPixel(0, 0, red);
  const auto changed = frame(255, {-5, 75, 5, 85}, red);
  for (size_t i : {0u, 1u, 3u}) EXPECT_NE(changed[i].Hash, first[i].Hash) << "picture, call " << i;
}

// A frame whose calls read the picture, write its rows, resize it or draw from it cannot be
// known from its calls.
TEST(DrawRecorder, ReadingThePictureMakesTheFrameUnknown) {
  // One recorder is reused for every case, so each case also checks that the next Reset clears the
  // unknown state.
  Ref<TDrawRecorder> recorder = Create<TDrawRecorder>();
  const std::pair<const char*, std::function<void(ISurface&)>> uses[] = {
      {"row written",
       [](ISurface& s) {
         // GetScanLine hands out a row that can be written, so the recorder can't know what ends
         // up in it.
         s.GetScanLine(3)[2] = TRGBQuad{1, 1, 1, 1};
       }},
      {"row read", [](ISurface& s) { (void)s.ReadScanLine(3); }},
      {"pixel read", [](ISurface& s) { (void)s.GetPixel(1, 1); }},
      {"resized", [](ISurface& s) { s.SetSize(10, 10); }},
      {"alpha flag", [](ISurface& s) { s.SetUseAlphaChannel(true); }},
      {"drawn from itself",
       [](ISurface& s) {
         s.Draw(&s, {0, 0, 5, 5}, {5, 5, 10, 10}, 255);
       }},
  };
  for (const auto& [name, use] : uses) {
    Record(*recorder, use);
    EXPECT_FALSE(recorder->Known()) << name;
    Record(*recorder, [](ISurface&) {});
    EXPECT_TRUE(recorder->Known()) << "a new frame after " << name;
  }
}

}  // namespace
}  // namespace vc
