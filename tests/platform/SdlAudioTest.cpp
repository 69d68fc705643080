// The SDL2_mixer sound output on SDL's disk driver, which writes the mixed stream to a file in
// real time: samples and module music are heard, copies are capped, a paused music resumes at
// the frame it stopped on, and without a device everything is silent.

#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

void Wait(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 16-bit mono WAV of a sine tone.
std::string SineWav(int ms, double hz = 440.0, int rate = 44100) {
  const uint32_t frames = uint32_t(rate) * uint32_t(ms) / 1000;
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
  };
  out += "RIFF";
  u32(36 + frames * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(rate));
  u32(uint32_t(rate) * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    u16(uint16_t(int16_t(12000 * std::sin(2 * std::numbers::pi * hz * i / rate))));
  return out;
}

// A four-channel module of one pattern: a looped square wave held on channel 1 from the first
// row, at speed 1 and tempo 255, so the whole song lasts about 0.6 s before it wraps.
std::string TinyMod() {
  std::string out(20, '\0');  // title
  auto u16be = [&](unsigned v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
  };
  const unsigned sampleWords = 32;
  for (int i = 0; i < 31; ++i) {
    out += std::string(22, '\0');
    u16be(i == 0 ? sampleWords : 0);  // length
    out += '\0';                      // finetune
    out += char(i == 0 ? 64 : 0);     // volume
    u16be(0);                         // loop start
    u16be(i == 0 ? sampleWords : 1);  // loop length
  }
  out += char(1);    // song length
  out += char(127);  // restart
  out += std::string(128, '\0');
  out += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  const unsigned period = 428, sample = 1;
  auto cell = [&](int row, int channel, unsigned effect, unsigned param) {
    const size_t at = size_t(row * 4 + channel) * 4;
    pattern[at + 2] = char((pattern[at + 2] & 0xF0) | effect);
    pattern[at + 3] = char(param);
  };
  pattern[0] = char((sample & 0xF0) | (period >> 8));
  pattern[1] = char(period & 0xFF);
  pattern[2] = char((sample & 0x0F) << 4);
  cell(0, 1, 0xF, 0x01);  // speed 1
  cell(0, 2, 0xF, 0xFF);  // tempo 255
  out += pattern;
  for (unsigned i = 0; i < sampleWords * 2; ++i) out += char(i < sampleWords ? 100 : -100);
  return out;
}

// The loudest value of a stream of 16-bit samples.
int Peak(const std::string& raw) {
  int peak = 0;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    const int16_t v = int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8));
    peak = std::max(peak, std::abs(int(v)));
  }
  return peak;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_.String();
    output = dir / "mixed.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  void TearDown() override {
    audio.Stop();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // soundgen's click or its module, made for this test.
  std::string Generated(const std::string& kind, const std::string& file) {
    const std::string command = std::string(VC_BINARY_DIR "/tools/soundgen ") + kind + " " +
                                (dir / file).string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return ReadFile(dir / file);
  }
  // Everything mixed since Start; the output closes first.
  std::string Mixed() {
    audio.Stop();
    return ReadFile(output);
  }

  test::TempFolder temp_{"vc-audio"};
  fs::path dir, output;
  TSdlAudio audio;
};

TEST_F(SdlAudioTest, GeneratedClickAndModuleAreHeard) {
  const std::string click = Generated("click", "click.wav");
  const std::string module = Generated("music", "music.xm");
  ASSERT_FALSE(click.empty());
  ASSERT_FALSE(module.empty());
  ASSERT_TRUE(audio.Start()) << audio.LastError();

  const uint32_t sample = audio.LoadSample(click.data(), click.size(), 1);
  ASSERT_NE(sample, 0u);
  EXPECT_NE(audio.PlaySample(sample, 100, 0), 0u);
  Wait(150);
  EXPECT_GT(Peak(Mixed()), 1000);

  ASSERT_TRUE(audio.Start());
  const uint32_t music = audio.LoadMusic(module.data(), module.size());
  ASSERT_NE(music, 0u);
  audio.PlayMusic(music, true);
  Wait(400);
  EXPECT_GT(audio.MusicPosition(music).Frames, 0u);
  EXPECT_GT(Peak(Mixed()), 1000);
}

TEST_F(SdlAudioTest, AModuleLoopsWhenItEnds) {
  ASSERT_TRUE(audio.Start()) << audio.LastError();
  const std::string mod = TinyMod();
  const uint32_t music = audio.LoadMusic(mod.data(), mod.size());
  ASSERT_NE(music, 0u);
  audio.PlayMusic(music, true);
  Wait(1500);
  EXPECT_GE(audio.MusicPosition(music).Loops, 1);
  const std::string mixed = Mixed();
  // Still heard after the first pass: the last quarter second of the output.
  const size_t quarter = 44100 / 4 * 4;
  ASSERT_GT(mixed.size(), quarter);
  EXPECT_GT(Peak(mixed.substr(mixed.size() - quarter)), 1000);
}

TEST_F(SdlAudioTest, CopiesOfASampleAreCappedAndAFullMixerRefusesQuietly) {
  ASSERT_TRUE(audio.Start()) << audio.LastError();
  const std::string tone = SineWav(2000);
  const uint32_t twice = audio.LoadSample(tone.data(), tone.size(), 2);
  ASSERT_NE(twice, 0u);
  EXPECT_NE(audio.PlaySample(twice, 100, 0), 0u);
  EXPECT_NE(audio.PlaySample(twice, 100, 0), 0u);
  EXPECT_EQ(audio.PlaySample(twice, 100, 0), 0u);
  audio.StopSample(twice);
  EXPECT_NE(audio.PlaySample(twice, 100, 0), 0u);

  const uint32_t many = audio.LoadSample(tone.data(), tone.size(), 1000);
  int played = 1;
  while (played <= TSdlAudio::kChannels && audio.PlaySample(many, 50, -40) != 0) ++played;
  EXPECT_EQ(played, TSdlAudio::kChannels);
  // Freeing the sample ends its copies and makes room.
  audio.FreeSample(many);
  EXPECT_NE(audio.PlaySample(twice, 100, 0), 0u);
  EXPECT_EQ(audio.PlaySample(many, 100, 0), 0u);

  // Data that is no sound, and nothing at all, load nothing.
  const std::string junk = "RIFF junk";
  EXPECT_EQ(audio.LoadSample(junk.data(), junk.size(), 1), 0u);
  EXPECT_EQ(audio.LoadSample(nullptr, 0, 1), 0u);
  EXPECT_EQ(audio.LoadMusic(junk.data(), junk.size()), 0u);
}

TEST_F(SdlAudioTest, PausedMusicResumesWhereItStoppedAndRestartsFromTheBeginning) {
  const std::string module = Generated("music", "music.xm");
  ASSERT_FALSE(module.empty());
  ASSERT_TRUE(audio.Start()) << audio.LastError();
  const uint32_t music = audio.LoadMusic(module.data(), module.size());
  const uint32_t other = audio.LoadMusic(module.data(), module.size());
  ASSERT_NE(music, 0u);
  ASSERT_NE(other, 0u);

  audio.PlayMusic(music, true);
  Wait(500);
  audio.PauseMusic(music);
  audio.PlayMusic(other, true);
  const TSdlAudio::TMusicPosition paused = audio.MusicPosition(music);
  EXPECT_GT(paused.TimeMs, 0);
  Wait(300);
  // The other music played on; the paused one stood still.
  EXPECT_GT(audio.MusicPosition(other).Frames, 0u);
  const TSdlAudio::TMusicPosition still = audio.MusicPosition(music);
  EXPECT_EQ(still.Frames, paused.Frames);
  EXPECT_EQ(still.TimeMs, paused.TimeMs);
  EXPECT_EQ(still.Row, paused.Row);

  audio.PauseMusic(other);
  audio.PlayMusic(music, false);
  Wait(200);
  const TSdlAudio::TMusicPosition resumed = audio.MusicPosition(music);
  EXPECT_GT(resumed.Frames, paused.Frames);
  EXPECT_GE(resumed.TimeMs, paused.TimeMs);
  // Continued, not started again and not skipped ahead by the time it was paused.
  EXPECT_LT(resumed.TimeMs - paused.TimeMs, 300);

  // The global pause holds every music as well.
  audio.Pause();
  const TSdlAudio::TMusicPosition held = audio.MusicPosition(music);
  Wait(200);
  EXPECT_EQ(audio.MusicPosition(music).Frames, held.Frames);
  audio.Resume();
  Wait(200);
  EXPECT_GT(audio.MusicPosition(music).Frames, held.Frames);

  // Held, so the mixer thread cannot play on between the restart and the reading.
  audio.Pause();
  audio.PlayMusic(music, true);
  EXPECT_EQ(audio.MusicPosition(music).Frames, 0u);
  EXPECT_EQ(audio.MusicPosition(music).TimeMs, 0);
  audio.Resume();

  audio.FreeMusic(music);
  audio.PlayMusic(music, false);
  EXPECT_EQ(audio.MusicPosition(music).Frames, 0u);
}

TEST_F(SdlAudioTest, VolumesOfZeroSilenceTheOutput) {
  const std::string module = Generated("music", "music.xm");
  ASSERT_FALSE(module.empty());
  audio.SetSampleVolume(0);
  audio.SetMusicVolume(0);
  ASSERT_TRUE(audio.Start()) << audio.LastError();
  const std::string tone = SineWav(500);
  EXPECT_NE(audio.PlaySample(audio.LoadSample(tone.data(), tone.size(), 1), 100, 0), 0u);
  const uint32_t music = audio.LoadMusic(module.data(), module.size());
  audio.PlayMusic(music, true);
  // The mixing thread may start late on a busy machine: waited for until it has played a while.
  for (int i = 0; i < 100 && audio.MusicPosition(music).Frames == 0; ++i) Wait(50);
  Wait(300);
  EXPECT_GT(audio.MusicPosition(music).Frames, 0u);
  EXPECT_EQ(Peak(Mixed()), 0);
}

TEST_F(SdlAudioTest, WithoutADeviceNothingStartsAndEveryCallIsQuiet) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audio.Start());
  EXPECT_FALSE(audio.LastError().empty());
  EXPECT_FALSE(audio.Started());
  const std::string tone = SineWav(100);
  const uint32_t sample = audio.LoadSample(tone.data(), tone.size(), 1);
  EXPECT_EQ(sample, 0u);
  EXPECT_EQ(audio.PlaySample(sample, 100, 0), 0u);
  EXPECT_EQ(audio.LoadMusic(tone.data(), tone.size()), 0u);
  audio.SetMusicVolume(50);
  audio.Pause();
  audio.Resume();
  audio.PlayMusic(1, true);
  audio.Stop();
  audio.Stop();
}

}  // namespace
}  // namespace vc
