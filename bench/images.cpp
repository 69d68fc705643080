// Image loading: our PNG and JPEG decoders into surfaces against libpng's simplified API and
// libjpeg-turbo decoding the same files into buffers of the same layout (A, R, G, B bytes).
//
//   BM_ImageDecode/png/<case>/ours    against  BM_ImageDecode/png/<case>/libpng
//   BM_ImageDecode/jpeg/<case>/ours   against  BM_ImageDecode/jpeg/<case>/libjpeg

#include <benchmark/benchmark.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineSurface.h"
#include "engine/ImageDecoders.h"
#include "engine/ImageEncoders.h"

namespace {

// Smooth gradients with noise on top, like a photograph or a painted sprite.
std::vector<uint8_t> PhotoLike(int width, int height, int channels, uint32_t seed) {
  // Pixels are stored row by row with the channels interleaved, so the index is (y * width + x) *
  // channels + c. A 256x256 RGBA picture takes 262,144 bytes.
  std::vector<uint8_t> pixels(size_t(width) * height * channels);
  uint32_t state = seed;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        // This is a linear congruential step. The same seed always gives the same bytes, so each
        // case decodes identical files on every run.
        state = state * 1664525u + 1013904223u;
        // The top four bits minus 8 give noise from -8 to 7.
        const int noise = int(state >> 28) - 8;
        // Alpha (channel 3) averages a horizontal ramp and a vertical ramp. Each colour channel
        // has its own slope and wraps at 256. For example, width 64, x 32, y 0 and c 0 give 32 *
        // 97 / 64 = 48.
        int v = c == 3 ? (x * 255 / width + y * 255 / height) / 2
                       : (x * (c + 1) * 97 / width + y * (3 - c) * 61 / height) % 256;
        v += noise;
        // Clamping stops noise near 0 or 255 from wrapping around.
        pixels[(size_t(y) * width + x) * channels + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  return pixels;
}

std::string EncodePng(int width, int height, bool alpha, uint32_t seed) {
  const std::vector<uint8_t> pixels = PhotoLike(width, height, alpha ? 4 : 3, seed);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // This first call has a null buffer, so it only fills size with the bytes needed. A row stride
  // of 0 lets libpng derive the stride from the width and format.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  // The second call writes into the sized string and sets size to the bytes actually written,
  // which the resize then applies.
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("png encoding failed");
  out.resize(size);
  return out;
}

// Through the engine's own encoder, which writes the level previews.
std::string EncodeJpeg(int width, int height, uint32_t seed) {
  // Only three channels are filled, since JPEG holds no alpha.
  const std::vector<uint8_t> pixels = PhotoLike(width, height, 3, seed);
  vc::Ref<vc::TSurface> surface = vc::Create<vc::TSurface>();
  surface->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    vc::TRGBQuad* line = surface->GetScanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
      line[x].R = p[0];
      line[x].G = p[1];
      line[x].B = p[2];
    }
  }
  // The quality is 85, and an empty vector is how a failed encode shows.
  const std::vector<uint8_t> bytes = vc::EncodeJpeg(*surface, 85);
  if (bytes.empty()) throw std::runtime_error("jpeg encoding failed");
  return std::string(bytes.begin(), bytes.end());
}

void ReferencePng(const std::string& file, benchmark::State& state) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A refused file marks the benchmark as skipped, and this call returns without decoding.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    state.SkipWithError("libpng refused the file");
    return;
  }
  // Setting the format after the header is read asks libpng to convert to A, R, G, B bytes, the
  // layout the comparison uses.
  image.format = PNG_FORMAT_ARGB;
  // PNG_IMAGE_SIZE is computed from the width, the height and the chosen format. For 800x600 ARGB
  // that is 1,920,000 bytes.
  auto* buffer = static_cast<png_bytep>(std::malloc(PNG_IMAGE_SIZE(image)));
  if (!png_image_finish_read(&image, nullptr, buffer, 0, nullptr))
    state.SkipWithError("libpng failed");
  // Reading one byte keeps the decode from being optimised away.
  benchmark::DoNotOptimize(buffer[0]);
  std::free(buffer);
}

void ReferenceJpeg(const std::string& file, benchmark::State& state) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&info, TRUE);
  // JCS_EXT_ARGB is libjpeg-turbo's four-byte A, R, G, B output. It must be set after
  // jpeg_read_header and before jpeg_start_decompress.
  info.out_color_space = JCS_EXT_ARGB;
  jpeg_start_decompress(&info);
  // output_width is known only once jpeg_start_decompress has run. At 4 bytes per pixel, an
  // 800-pixel row is 3,200 bytes.
  const size_t stride = size_t(info.output_width) * 4;
  auto* buffer = static_cast<uint8_t*>(std::malloc(stride * info.output_height));
  // Each row pointer points at its own scanline inside the single buffer.
  std::vector<JSAMPROW> rows(info.output_height);
  for (JDIMENSION y = 0; y < info.output_height; ++y) rows[y] = buffer + y * stride;
  // jpeg_read_scanlines may return fewer rows than asked for, so the loop resumes at
  // output_scanline until every row is in.
  while (info.output_scanline < info.output_height)
    jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                        info.output_height - info.output_scanline);
  jpeg_finish_decompress(&info);
  // Destroying the decompressor frees libjpeg's own allocations. The pixel buffer is allocated
  // here and is freed separately below.
  jpeg_destroy_decompress(&info);
  benchmark::DoNotOptimize(buffer[0]);
  std::free(buffer);
}

void Register(const std::string& name, const std::string& file, bool png) {
  // The prefix is, for example, "BM_ImageDecode/png/rgba-64x64".
  const std::string prefix = std::string("BM_ImageDecode/") + (png ? "png/" : "jpeg/") + name;
  // The lambda captures its own copy of the encoded file, because the caller's string is a
  // temporary built in main.
  benchmark::RegisterBenchmark((prefix + "/ours").c_str(), [file, png](benchmark::State& state) {
    for (auto _ : state) {
      vc::Ref<vc::ISurface> surface =
          png ? vc::DecodePng(file.data(), file.size()) : vc::DecodeJpeg(file.data(), file.size());
      // A null surface marks the benchmark as skipped with an error.
      if (!surface) state.SkipWithError("decoding failed");
      benchmark::DoNotOptimize(surface.get());
    }
    // Throughput counts compressed input bytes, so both sides of a pair report the same bytes per
    // iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
  });
  benchmark::RegisterBenchmark(
      (prefix + (png ? "/libpng" : "/libjpeg")).c_str(), [file, png](benchmark::State& state) {
        for (auto _ : state) {
          // png is fixed for each registration, so the same reference decoder runs on every
          // iteration.
          if (png)
            ReferencePng(file, state);
          else
            ReferenceJpeg(file, state);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
      });
}

}  // namespace

int main(int argc, char** argv) {
  // Every file is encoded here, before any benchmark runs, so encoding never enters a timing. Each
  // case gets its own seed.
  Register("rgba-64x64", EncodePng(64, 64, true, 1), true);
  Register("rgba-256x256", EncodePng(256, 256, true, 2), true);
  Register("rgb-256x256", EncodePng(256, 256, false, 3), true);
  Register("rgba-800x600", EncodePng(800, 600, true, 4), true);
  Register("rgb-800x600", EncodePng(800, 600, false, 5), true);
  Register("64x64", EncodeJpeg(64, 64, 6), false);
  Register("256x256", EncodeJpeg(256, 256, 7), false);
  Register("800x600", EncodeJpeg(800, 600, 8), false);
  // Registering before Initialize lets command-line filters select among all these benchmarks.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
