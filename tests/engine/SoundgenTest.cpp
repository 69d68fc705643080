// Runs the built soundgen and reads its output back: the click as a WAV file, the music through
// libxmp, the module player the audio layer uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef VC_HAVE_XMP
#include <xmp.h>
#endif

#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

extern char** environ;

namespace vc {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunTool;

const std::string kSoundgen = VC_BINARY_DIR "/tools/soundgen";

uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

class SoundgenTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Make(const std::string& command, const std::string& name) {
    EXPECT_EQ(RunTool(kSoundgen, {command, Path(name)}, Path("stderr.txt")), 0)
        << ReadFile(Path("stderr.txt"));
    return ReadFile(Path(name));
  }

  test::TempFolder dir_{"vc-soundgen"};
};

TEST_F(SoundgenTest, ClickIsAShortSoftPcmWav) {
  const std::string wav = Make("click", "click.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(wav, 16), 16u);
  EXPECT_EQ(U16(wav, 20), 1);  // PCM
  EXPECT_EQ(U16(wav, 22), 1);  // mono
  EXPECT_EQ(U32(wav, 24), 44100u);
  EXPECT_EQ(U32(wav, 28), 44100u * 2);
  EXPECT_EQ(U16(wav, 32), 2);
  EXPECT_EQ(U16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  ASSERT_EQ(U32(wav, 40), wav.size() - 44);

  std::vector<int16_t> pcm((wav.size() - 44) / 2);
  std::memcpy(pcm.data(), wav.data() + 44, pcm.size() * 2);
  const double ms = pcm.size() * 1000.0 / 44100;
  EXPECT_GE(ms, 15);
  EXPECT_LE(ms, 100);
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 8000) << "audible";
  EXPECT_LT(peak, 32000) << "no clipping";
  // Soft edges: it starts and ends at rest, and the first half millisecond is still quiet.
  EXPECT_LT(std::abs(pcm.front()), 100);
  EXPECT_LT(std::abs(pcm.back()), 100);
  for (size_t i = 0; i < 22; ++i) EXPECT_LT(std::abs(pcm[i]), peak / 2) << i;
}

#ifdef VC_HAVE_XMP
struct Playback {
  int loopMs = -1;  // time at which the order list wrapped to the start, -1: never
  int peak = 0;
  double rms = 0;
};

// Plays the module until it loops (at most two minutes), optionally with one channel alone.
Playback Play(const std::string& path, int soloChannel, int maxMs) {
  Playback out;
  xmp_context ctx = xmp_create_context();
  EXPECT_EQ(xmp_load_module(ctx, path.c_str()), 0);
  EXPECT_EQ(xmp_start_player(ctx, 44100, 0), 0);
  if (soloChannel >= 0)
    for (int ch = 0; ch < XMP_MAX_CHANNELS; ++ch) xmp_channel_mute(ctx, ch, ch != soloChannel);
  double sum = 0;
  long count = 0;
  long long elapsedUs = 0;
  xmp_frame_info fi;
  while (elapsedUs < maxMs * 1000LL && xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 0) {
      out.loopMs = static_cast<int>(elapsedUs / 1000);
      break;
    }
    const int16_t* s = static_cast<const int16_t*>(fi.buffer);
    for (int i = 0; i < fi.buffer_size / 2; ++i) {
      out.peak = std::max(out.peak, std::abs(int(s[i])));
      sum += double(s[i]) * s[i];
    }
    count += fi.buffer_size / 2;
    elapsedUs += fi.frame_time;  // microseconds
  }
  out.rms = count ? std::sqrt(sum / count) : 0;
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return out;
}

TEST_F(SoundgenTest, MusicLoadsPlaysAndLoops) {
  Make("music", "music.xm");
  xmp_context ctx = xmp_create_context();
  ASSERT_EQ(xmp_load_module(ctx, Path("music.xm").c_str()), 0);
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  EXPECT_EQ(info.mod->chn, 10);
  EXPECT_EQ(info.mod->ins, 4);
  EXPECT_EQ(info.mod->len, 4);
  EXPECT_EQ(info.mod->rst, 0) << "the loop starts over";
  xmp_release_module(ctx);
  xmp_free_context(ctx);

  Playback whole = Play(Path("music.xm"), -1, 120000);
  EXPECT_GE(whole.loopMs, 20000);
  EXPECT_LE(whole.loopMs, 90000);
  EXPECT_GT(whole.rms, 1500) << "clearly audible";
  EXPECT_LT(whole.peak, 32000) << "no clipping";

  // Every voice (pads, bass, lead, echo, percussion) sounds in the first pattern.
  for (int ch = 0; ch < 10; ++ch) EXPECT_GT(Play(Path("music.xm"), ch, 10000).peak, 500) << ch;
}
#endif

TEST_F(SoundgenTest, SameInputGivesSameBytes) {
  for (const char* command : {"click", "music"}) {
    std::string first = Make(command, "a");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Make(command, "b"), first) << command;
  }
}

TEST_F(SoundgenTest, BadArgumentsFailWithAMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"click"},
      {"drums", Path("x.wav")},
      {"music", Path("x.xm"), "extra"},
      {"click", Path("no/such/dir.wav")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "" : args[0]);
    EXPECT_EQ(RunTool(kSoundgen, args, Path("stderr.txt")), 1);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("soundgen: "), std::string::npos);
  }
}

}  // namespace
}  // namespace vc
