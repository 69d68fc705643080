// Drawing surfaces against the well-known software blitters doing the same job, in pixels per
// second: BM_Surface/<op>/<size>/<alpha>/<library>.
//
// copy        plain copy, against memcpy of the same rows (one call: they are back to back)
// translucent copy at level 128, against pixman OVER of an opaque source through a solid mask
// blend       alpha blend, against pixman OVER of the premultiplied source and SDL's blended blit
// blendlevel  alpha blend at level 160, against pixman OVER through a solid mask and SDL's
//             blended blit with an alpha modulation
// maskfill    opaque colour through a mask's alpha, against pixman OVER of a solid colour
//             through an 8-bit mask
// transform   bilinear rotation by 30 degrees and scale 1.25 about the centre, against pixman
//             SRC with the same affine transform and its bilinear filter
//
// Sizes 64x64, 256x256 and 800x600; the source's (or mask's) alpha is opaque, clear, an
// anti-aliased disc, or random. The destination is an opaque picture. pixman and SDL get their
// native a8r8g8b8 layout (the same bytes per pixel in another order), and pixman its 8-bit mask.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bench/PixmanTurn.h"
#include "engine/EngineSurface.h"

namespace {

using namespace vc;

class TGen {
 public:
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_ = 2463534242u;
};

enum class Alpha { Opaque, Clear, Disc, Random };
const char* AlphaName(Alpha a) {
  switch (a) {
    case Alpha::Opaque:
      return "opaque";
    case Alpha::Clear:
      return "clear";
    case Alpha::Disc:
      return "disc";
    default:
      return "random";
  }
}

std::uint8_t AlphaAt(Alpha kind, int x, int y, int w, int h, TGen& gen) {
  switch (kind) {
    case Alpha::Opaque:
      return 255;
    case Alpha::Clear:
      return 0;
    case Alpha::Random:
      return std::uint8_t(gen.Next() >> 24);
    case Alpha::Disc: {
      // A disc filling the picture with a one-pixel soft edge.
      const double r = std::min(w, h) / 2.0 - 1;
      const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
      return std::uint8_t(std::clamp((r - d + 0.5) * 255.0, 0.0, 255.0));
    }
  }
  return 0;
}

Ref<TSurface> MakePicture(int w, int h, Alpha kind, std::uint32_t seed) {
  TGen gen;
  for (std::uint32_t i = 0; i < seed; ++i) gen.Next();
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  s->SetUseAlphaChannel(true);
  for (int y = 0; y < h; ++y) {
    TRGBQuad* row = s->GetScanLine(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = gen.Next();
      row[x] = TRGBQuad{AlphaAt(kind, x, y, w, h, gen), std::uint8_t(r), std::uint8_t(r >> 8),
                        std::uint8_t(r >> 16)};
    }
  }
  return s;
}

// The picture as a8r8g8b8 words, premultiplied when asked.
std::vector<std::uint32_t> ToARGB(TSurface* s, bool premultiply) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->GetHeight(); ++y) {
    const TRGBQuad* row = s->GetScanLine(y);
    for (int x = 0; x < s->GetWidth(); ++x) {
      TRGBQuad p = row[x];
      if (premultiply) {
        p.R = std::uint8_t((p.R * p.A + 127) / 255);
        p.G = std::uint8_t((p.G * p.A + 127) / 255);
        p.B = std::uint8_t((p.B * p.A + 127) / 255);
      }
      out.push_back(ARGBFromRGBQuad(p));
    }
  }
  return out;
}

struct TCase {
  int w, h;
  Alpha alpha;
  Ref<TSurface> source, dest;  // ours
  std::vector<std::uint32_t> sourceARGB, sourcePremul, destARGB;
  std::vector<std::uint8_t> maskA8;

  TCase(int width, int height, Alpha a) : w(width), h(height), alpha(a) {
    source = MakePicture(w, h, a, 1);
    dest = MakePicture(w, h, Alpha::Opaque, 2);
    sourceARGB = ToARGB(source.get(), false);
    sourcePremul = ToARGB(source.get(), true);
    destARGB = ToARGB(dest.get(), false);
    for (std::uint32_t p : sourceARGB) maskA8.push_back(std::uint8_t(p >> 24));
  }
};

pixman_image_t* PixmanImage(pixman_format_code_t format, int w, int h, void* bits, int stride) {
  return pixman_image_create_bits(format, w, h, static_cast<std::uint32_t*>(bits), stride);
}

void Count(benchmark::State& state, const TCase& c) {
  state.SetItemsProcessed(state.iterations() * std::int64_t(c.w) * c.h);
}

constexpr double kAngle = 30.0;
constexpr std::int32_t kScale = 52429;  // 65536 / 1.25

void Register(const std::string& name, std::function<void(benchmark::State&)> fn) {
  benchmark::RegisterBenchmark(("BM_Surface/" + name).c_str(), fn);
}

void RegisterCase(int w, int h) {
  const std::string size = w == h ? std::to_string(w) : std::to_string(w) + "x" + std::to_string(h);
  for (Alpha a : {Alpha::Opaque, Alpha::Clear, Alpha::Disc, Alpha::Random}) {
    auto c = std::make_shared<TCase>(w, h, a);
    const std::string tail = "/" + size + "/" + AlphaName(a) + "/";
    const TRect all{0, 0, w, h};

    // ---- copy ----
    Register("copy" + tail + "ours", [c, all](benchmark::State& st) {
      c->source->SetUseAlphaChannel(false);
      for (auto _ : st) benchmark::DoNotOptimize(c->dest->Draw(c->source.get(), all, all, 255));
      c->source->SetUseAlphaChannel(true);
      Count(st, *c);
    });
    Register("copy" + tail + "memcpy", [c](benchmark::State& st) {
      // The rows are back to back on both sides, so one call copies them all.
      for (auto _ : st) {
        std::memcpy(c->dest->GetScanLine(0), c->source->GetScanLine(0),
                    std::size_t(c->w) * c->h * 4);
        benchmark::ClobberMemory();
      }
      Count(st, *c);
    });

    // ---- translucent ----
    Register("translucent" + tail + "ours", [c, all](benchmark::State& st) {
      c->source->SetUseAlphaChannel(false);
      for (auto _ : st) benchmark::DoNotOptimize(c->dest->Draw(c->source.get(), all, all, 128));
      c->source->SetUseAlphaChannel(true);
      Count(st, *c);
    });
    Register("translucent" + tail + "pixman", [c](benchmark::State& st) {
      pixman_image_t* src =
          PixmanImage(PIXMAN_x8r8g8b8, c->w, c->h, c->sourceARGB.data(), c->w * 4);
      pixman_image_t* dst = PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->destARGB.data(), c->w * 4);
      const pixman_color_t level{0, 0, 0, 0x8080};
      pixman_image_t* mask = pixman_image_create_solid_fill(&level);
      for (auto _ : st) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, c->w, c->h);
        benchmark::ClobberMemory();
      }
      pixman_image_unref(mask), pixman_image_unref(src), pixman_image_unref(dst);
      Count(st, *c);
    });

    // ---- blend and blend with level ----
    for (int level : {255, 160}) {
      const std::string op = level == 255 ? "blend" : "blendlevel";
      Register(op + tail + "ours", [c, all, level](benchmark::State& st) {
        for (auto _ : st)
          benchmark::DoNotOptimize(c->dest->Draw(c->source.get(), all, all, std::uint8_t(level)));
        Count(st, *c);
      });
      Register(op + tail + "pixman", [c, level](benchmark::State& st) {
        pixman_image_t* src =
            PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->sourcePremul.data(), c->w * 4);
        pixman_image_t* dst =
            PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->destARGB.data(), c->w * 4);
        const pixman_color_t colour{0, 0, 0, std::uint16_t(level * 257)};
        pixman_image_t* mask = level == 255 ? nullptr : pixman_image_create_solid_fill(&colour);
        for (auto _ : st) {
          pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, c->w, c->h);
          benchmark::ClobberMemory();
        }
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(src), pixman_image_unref(dst);
        Count(st, *c);
      });
      Register(op + tail + "sdl", [c, level](benchmark::State& st) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(c->sourceARGB.data(), c->w, c->h, 32,
                                                              c->w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(c->destARGB.data(), c->w, c->h, 32,
                                                              c->w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(src, std::uint8_t(level));
        for (auto _ : st) {
          SDL_BlitSurface(src, nullptr, dst, nullptr);
          benchmark::ClobberMemory();
        }
        SDL_FreeSurface(src), SDL_FreeSurface(dst);
        Count(st, *c);
      });
    }

    // ---- masked fill ----
    Register("maskfill" + tail + "ours", [c, all](benchmark::State& st) {
      const TRGBQuad colour{255, 40, 160, 220};
      for (auto _ : st)
        benchmark::DoNotOptimize(c->dest->FillColor(colour, c->source.get(), all, all, 255));
      Count(st, *c);
    });
    Register("maskfill" + tail + "pixman", [c](benchmark::State& st) {
      pixman_image_t* mask =
          PixmanImage(PIXMAN_a8, c->w, c->h, c->maskA8.data(), (c->w + 3) / 4 * 4);
      pixman_image_t* dst = PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->destARGB.data(), c->w * 4);
      const pixman_color_t colour{40 * 257, 160 * 257, 220 * 257, 0xFFFF};
      pixman_image_t* src = pixman_image_create_solid_fill(&colour);
      for (auto _ : st) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, c->w, c->h);
        benchmark::ClobberMemory();
      }
      pixman_image_unref(mask), pixman_image_unref(src), pixman_image_unref(dst);
      Count(st, *c);
    });

    // ---- bilinear transform ----
    Register("transform" + tail + "ours", [c](benchmark::State& st) {
      for (auto _ : st)
        benchmark::DoNotOptimize(
            c->dest->DrawTransformed(c->source.get(), c->w / 2, c->h / 2, kAngle, 1, kScale));
      Count(st, *c);
    });
    Register("transform" + tail + "pixman", [c](benchmark::State& st) {
      pixman_image_t* src =
          PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->sourcePremul.data(), c->w * 4);
      pixman_image_t* dst = PixmanImage(PIXMAN_a8r8g8b8, c->w, c->h, c->destARGB.data(), c->w * 4);
      // Destination to source, as ours: turn by the angle and scale about the centre.
      bench::TurnAbout(src, kAngle * std::numbers::pi / 180, kScale / 65536.0, c->w / 2.0,
                       c->h / 2.0);
      for (auto _ : st) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, c->w, c->h);
        benchmark::ClobberMemory();
      }
      pixman_image_unref(src), pixman_image_unref(dst);
      Count(st, *c);
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCase(64, 64);
  RegisterCase(256, 256);
  RegisterCase(800, 600);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
