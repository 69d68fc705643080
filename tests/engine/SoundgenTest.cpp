// Runs the built soundgen and reads its output back: the sounds as WAV files, measured, and the
// music through libxmp, the module player the audio layer uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The samples of a 16-bit PCM WAV at 44100 Hz, mono or stereo (channels interleaved); empty,
// with a failure, when the file is anything else.
std::vector<int16_t> ReadWav(const std::string& wav, int* channels) {
  if (wav.size() < 44 || wav.substr(0, 4) != "RIFF" || wav.substr(8, 8) != "WAVEfmt " ||
      U32(wav, 4) != wav.size() - 8 || U32(wav, 16) != 16 || U16(wav, 20) != 1 ||
      U32(wav, 24) != 44100 || U16(wav, 34) != 16 || wav.substr(36, 4) != "data" ||
      U32(wav, 40) != wav.size() - 44) {
    ADD_FAILURE() << "not a 16-bit PCM WAV at 44100 Hz";
    return {};
  }
  *channels = U16(wav, 22);
  EXPECT_TRUE(*channels == 1 || *channels == 2);
  EXPECT_EQ(U16(wav, 32), 2 * *channels);
  std::vector<int16_t> pcm((wav.size() - 44) / 2);
  std::memcpy(pcm.data(), wav.data() + 44, pcm.size() * 2);
  return pcm;
}

// What an ear would notice first, measured on the mono mix.
struct Measure {
  double seconds = 0;
  int peak = 0;
  double loudness = 0;   // RMS of the loudest 50 ms
  double rms = 0;        // RMS of the whole sound
  double frequency = 0;  // RMS frequency, Hz: sqrt of the power spectrum's second moment
  double dc = 0;         // mean sample
  int startPeak = 0;     // loudest sample of the first quarter millisecond
  int endPeak = 0;       // ... and of the last two milliseconds
};

Measure Analyse(const std::vector<int16_t>& interleaved, int channels) {
  std::vector<double> x(interleaved.size() / channels);
  for (size_t i = 0; i < x.size(); ++i)
    for (int c = 0; c < channels; ++c) x[i] += double(interleaved[i * channels + c]) / channels;
  Measure m;
  if (x.empty()) return m;
  m.seconds = x.size() / 44100.0;
  const size_t window = 2205;
  double sum = 0, best = 0, all = 0, diff = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    m.peak = std::max(m.peak, int(std::abs(x[i])));
    m.dc += x[i] / x.size();
    all += x[i] * x[i];
    if (i > 0) diff += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    sum += x[i] * x[i];
    if (i >= window) sum -= x[i - window] * x[i - window];
    best = std::max(best, sum);
  }
  m.loudness = std::sqrt(best / std::min(window, x.size()));
  m.rms = std::sqrt(all / x.size());
  // A sine of frequency f has RMS(difference) / RMS = 2 sin(pi f / rate).
  m.frequency = 44100 / M_PI * std::asin(std::min(1.0, std::sqrt(diff / all) / 2));
  for (size_t i = 0; i < std::min<size_t>(11, x.size()); ++i)
    m.startPeak = std::max(m.startPeak, int(std::abs(x[i])));
  for (size_t i = x.size() > 88 ? x.size() - 88 : 0; i < x.size(); ++i)
    m.endPeak = std::max(m.endPeak, int(std::abs(x[i])));
  return m;
}

std::ostream& operator<<(std::ostream& out, const Measure& m) {
  return out << m.seconds << " s, peak " << m.peak << ", loudness " << m.loudness << ", rms "
             << m.rms << ", " << m.frequency << " Hz, dc " << m.dc << ", edges " << m.startPeak
             << "/" << m.endPeak;
}

// How a sound would be told apart by ear: its spectrum in sixth-octave bands from 125 Hz to
// 16 kHz and its envelope in 10 ms steps over the first 1.5 s, both in dB below their loudest
// (floored at -60 dB).
struct Fingerprint {
  std::vector<double> bands, envelope;
};

// In-place radix-2 FFT of a power-of-two length.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> root = std::polar(1.0, -2 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= root) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

std::vector<double> Decibels(std::vector<double> power) {
  const double top = *std::max_element(power.begin(), power.end());
  for (double& p : power) p = top > 0 ? std::max(-60.0, 10 * std::log10(p / top + 1e-12)) : -60;
  return power;
}

Fingerprint Fingerprinted(const std::vector<int16_t>& pcm) {
  const size_t frame = 2048, bandCount = 42;
  std::vector<double> bands(bandCount), envelope(150);
  std::vector<std::complex<double>> a(frame);
  for (size_t start = 0; start < pcm.size(); start += frame / 2) {
    for (size_t i = 0; i < frame; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / frame);
      a[i] = start + i < pcm.size() ? hann * pcm[start + i] : 0.0;
    }
    Fft(a);
    for (size_t k = 1; k < frame / 2; ++k) {
      const double band = 6 * std::log2(k * 44100.0 / frame / 125);
      if (band >= 0 && band < bandCount) bands[size_t(band)] += std::norm(a[k]);
    }
  }
  for (size_t i = 0; i < pcm.size() && i / 441 < envelope.size(); ++i)
    envelope[i / 441] += double(pcm[i]) * pcm[i];
  return {Decibels(bands), Decibels(envelope)};
}

// RMS difference in dB.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / double(a.size()));
}

class SoundgenTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // soundgen --list: name -> "wav" or "xm".
  std::map<std::string, std::string> List() {
    EXPECT_EQ(RunTool(kSoundgen, {"--list"}, Path("stderr.txt"), Path("list.txt")), 0);
    std::map<std::string, std::string> out;
    std::istringstream lines(ReadFile(Path("list.txt")));
    std::string name, kind;
    while (lines >> name >> kind) out[name] = kind;
    return out;
  }
  // Every sound effect but the button click, which keeps its own quieter level.
  std::map<std::string, Measure> MeasureEffects() {
    std::map<std::string, Measure> out;
    for (const auto& [name, kind] : List()) {
      if (kind != "wav" || name == "click") continue;
      int channels = 1;
      const std::vector<int16_t> pcm = ReadWav(Make(name, name + ".wav"), &channels);
      out[name] = Analyse(pcm, channels);
    }
    return out;
  }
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

TEST_F(SoundgenTest, EverySoundIsShortCleanAndOfOneLoudness) {
  const std::map<std::string, Measure> sounds = MeasureEffects();
  ASSERT_GE(sounds.size(), 21u);
  int short_ = 0;
  for (const auto& [name, m] : sounds) {
    SCOPED_TRACE(::testing::Message() << name << ": " << m);
    EXPECT_GT(m.seconds, 0.05);
    EXPECT_LT(m.seconds, 1.5);
    short_ += m.seconds < 0.6;
    EXPECT_LT(m.peak, 30000) << "no clipping";
    // One loudness: the loudest 50 ms of each within 1 dB of -14 dBFS; and peaks within 5 dB
    // of each other, so no sound stands out by a sharper attack.
    EXPECT_GT(m.loudness, 5850);
    EXPECT_LT(m.loudness, 7350);
    EXPECT_GT(m.peak, 14000);
    EXPECT_LT(m.peak, 25000);
    // It starts and ends at rest, so it never clicks on or off.
    EXPECT_LT(m.startPeak, m.peak / 20);
    EXPECT_LT(m.endPeak, m.peak / 20);
    EXPECT_LT(std::abs(m.dc), m.rms / 100) << "no DC offset";
  }
  EXPECT_GT(short_ * 2, int(sounds.size())) << "most are quick";
}

TEST_F(SoundgenTest, SoundsDifferAndVariantsAreOneFamily) {
  const std::map<std::string, Measure> sounds = MeasureEffects();
  auto apart = [](double a, double b) { return std::abs(a - b) / std::max(a, b); };
  for (auto a = sounds.begin(); a != sounds.end(); ++a)
    for (auto b = std::next(a); b != sounds.end(); ++b) {
      const Measure &x = a->second, &y = b->second;
      const double difference = std::max({apart(x.seconds, y.seconds), apart(x.rms, y.rms),
                                          apart(x.frequency, y.frequency), apart(x.peak, y.peak)});
      EXPECT_GT(difference, 0.04) << a->first << " and " << b->first << " sound alike";
    }
  // Variants share their timbre and length but not their pitch.
  for (const auto& [family, count] : {std::pair<std::string, int>{"swap", 3},
                                      {"explosion", 5},
                                      {"startgame", 2},
                                      {"level_complete", 3},
                                      {"time", 3}}) {
    const Measure& first = sounds.at(family + "1");
    for (int v = 2; v <= count; ++v) {
      const Measure& m = sounds.at(family + std::to_string(v));
      SCOPED_TRACE(family + std::to_string(v));
      EXPECT_LT(apart(m.frequency, first.frequency), 0.4);
      EXPECT_LT(apart(m.seconds, first.seconds), 0.3);
    }
  }
  // The drop patterns' sounds answer the level-complete fanfare.
  for (int v = 1; v <= 3; ++v)
    EXPECT_LT(apart(sounds.at("level_complete" + std::to_string(v)).frequency,
                    sounds.at("level_complete").frequency),
              0.4)
        << v;
}

// No two sounds are alike to the ear: each pair differs clearly in its spectrum or in its
// envelope, the click included.
TEST_F(SoundgenTest, NoTwoSoundsSoundAlike) {
  std::map<std::string, Fingerprint> prints;
  for (const auto& [name, kind] : List()) {
    if (kind != "wav") continue;
    int channels = 1;
    prints[name] = Fingerprinted(ReadWav(Make(name, name + ".wav"), &channels));
  }
  ASSERT_GE(prints.size(), 35u);
  for (auto a = prints.begin(); a != prints.end(); ++a)
    for (auto b = std::next(a); b != prints.end(); ++b) {
      const double spectrum = Distance(a->second.bands, b->second.bands);
      const double envelope = Distance(a->second.envelope, b->second.envelope);
      // 5 dB apart: the nearest pair, two swap variants a semitone apart, differ by 7 dB.
      EXPECT_GT(std::max(spectrum, envelope), 5.0)
          << a->first << " and " << b->first << " sound alike: spectra " << spectrum
          << " dB, envelopes " << envelope << " dB apart";
    }
}

// Sounds the game replays as fast as they end must bear it: the time bonus step is a short,
// round tone that a 50 ms repeat turns into a patter, not a buzz or a hiss; the last seconds'
// pulse rests before it ends, so back to back it beats instead of droning; and the minute
// warnings climb as time runs short.
TEST_F(SoundgenTest, RepeatedAndWarningSoundsSuitTheirUse) {
  int channels = 1;
  const std::vector<int16_t> bonus = ReadWav(Make("time_bonus", "time_bonus.wav"), &channels);
  const Measure tick = Analyse(bonus, channels);
  SCOPED_TRACE(::testing::Message() << "time_bonus: " << tick);
  EXPECT_LT(tick.seconds, 0.1);
  EXPECT_GT(tick.seconds, 0.03);
  EXPECT_LT(tick.frequency, 2500) << "no hiss";
  EXPECT_GT(tick.frequency, 500) << "a chime, not a thud";
  // Half its length at most is loud: the rest is its fall.
  size_t loud = 0;
  for (int16_t s : bonus) loud += std::abs(int(s)) > tick.peak / 4;
  EXPECT_LT(loud * 2, bonus.size());

  const std::vector<int16_t> pulse = ReadWav(Make("attention", "attention.wav"), &channels);
  const Measure beat = Analyse(pulse, channels);
  SCOPED_TRACE(::testing::Message() << "attention: " << beat);
  EXPECT_GE(beat.seconds, 0.3);
  EXPECT_LE(beat.seconds, 1.0);
  const size_t rest = 44100 / 10;
  ASSERT_GT(pulse.size(), rest);
  int restPeak = 0;
  for (size_t i = pulse.size() - rest; i < pulse.size(); ++i)
    restPeak = std::max(restPeak, std::abs(int(pulse[i])));
  EXPECT_LT(restPeak, beat.peak / 10) << "the last 100 ms rest";

  std::vector<Measure> warnings;
  for (int minutes = 3; minutes >= 1; --minutes) {
    const std::string name = "time" + std::to_string(minutes);
    warnings.push_back(Analyse(ReadWav(Make(name, name + ".wav"), &channels), channels));
  }
  for (size_t i = 1; i < warnings.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << warnings[i - 1] << " then " << warnings[i]);
    EXPECT_GT(warnings[i].frequency, warnings[i - 1].frequency * 1.05) << "higher";
    EXPECT_GT(warnings[i].rms, warnings[i - 1].rms * 1.05) << "busier";
  }
}

// Every sound and music the resource description declares is made by a line of sounds.txt, and
// the names the board and the screens play are all declared.
TEST_F(SoundgenTest, DeclaredSoundsAreAllMadeByTheDataBuild) {
  const std::map<std::string, std::string> made = List();
  std::map<std::string, std::string> built;  // file -> soundgen command
  std::istringstream lines(ReadFile(VC_SOURCE_DIR "/data/sounds.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string command, path;
    if (!(words >> command >> path) || command[0] == '#') continue;
    ASSERT_TRUE(made.count(command)) << line;
    EXPECT_EQ(path.substr(path.size() - made.at(command).size()), made.at(command)) << line;
    EXPECT_TRUE(built.emplace(path, command).second) << path << " made twice";
  }

  const std::string xml = ReadFile(VC_SOURCE_DIR "/data/res/data/ini/asynch.xml");
  const std::regex resource(
      R"re(<resource type="(SoundResource|MusicResource)" name="([^"]+)" file="([^"]+)"([^>]*)/>)re");
  std::set<std::string> names, files;
  for (std::sregex_iterator it(xml.begin(), xml.end(), resource), end; it != end; ++it) {
    const std::string type = (*it)[1], name = (*it)[2], extra = (*it)[4];
    std::string file = (*it)[3];
    std::replace(file.begin(), file.end(), '\\', '/');
    SCOPED_TRACE(name);
    EXPECT_TRUE(built.count(file)) << file << " is not made";
    EXPECT_TRUE(names.insert(name).second) << "declared twice";
    files.insert(file);
    if (type == "SoundResource") {
      EXPECT_NE(extra.find("maxplaybacks=\""), std::string::npos);
    }
  }
  for (const auto& [file, command] : built) EXPECT_TRUE(files.count(file)) << file << " unused";
  for (const char* name :
       {"snd_click",      "snd_swap1",          "snd_swap2",        "snd_swap3",
        "snd_drop",       "snd_appearance",     "snd_explosion1",   "snd_explosion2",
        "snd_explosion3", "snd_explosion4",     "snd_explosion5",   "snd_letter_fly",
        "snd_letter",     "snd_add_life",       "snd_hint",         "snd_choice",
        "snd_shine",      "snd_level_complete", "snd_level_failed", "snd_tick",
        "snd_game_over",  "snd_map_appear",     "mus_menu",         "mus_level1",
        "mus_level2",     "mus_level3",         "mus_map"})
    EXPECT_TRUE(names.count(name)) << name << " is not declared";
  for (const char* name :
       {"snd_startgame1", "snd_startgame2", "snd_fill", "snd_level_complete1",
        "snd_level_complete2", "snd_level_complete3", "snd_time_bonus", "snd_loose_life",
        "snd_time1", "snd_time2", "snd_time3", "snd_attention", "snd_show_window"})
    EXPECT_TRUE(names.count(name)) << name << " is not declared";
}

#ifdef VC_HAVE_XMP
// A module as the engine plays it: wrapping at its end and playing on. `mono` holds the mix
// from the start; `wrapAt` is the first sample of the second time round, -1 when it never
// wrapped within `maxMs`.
struct Rendering {
  std::vector<double> mono;
  long wrapAt = -1;
  int peak = 0;  // of either channel, over the first time round
};

Rendering Render(const std::string& path, int soloChannel, int maxMs, int afterWrapMs = 0) {
  Rendering out;
  xmp_context ctx = xmp_create_context();
  EXPECT_EQ(xmp_load_module(ctx, path.c_str()), 0);
  EXPECT_EQ(xmp_start_player(ctx, 44100, 0), 0);
  if (soloChannel >= 0)
    for (int ch = 0; ch < XMP_MAX_CHANNELS; ++ch) xmp_channel_mute(ctx, ch, ch != soloChannel);
  const size_t limit = size_t(maxMs) * 441 / 10, after = size_t(afterWrapMs) * 441 / 10;
  xmp_frame_info fi;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 0 && out.wrapAt < 0) out.wrapAt = long(out.mono.size());
    if (out.wrapAt >= 0 ? out.mono.size() >= out.wrapAt + after : out.mono.size() >= limit) break;
    const int16_t* s = static_cast<const int16_t*>(fi.buffer);
    for (int i = 0; i + 1 < fi.buffer_size / 2; i += 2) {
      if (out.wrapAt < 0)
        out.peak = std::max({out.peak, std::abs(int(s[i])), std::abs(int(s[i + 1]))});
      out.mono.push_back((s[i] + s[i + 1]) / 2.0);
    }
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return out;
}

double Rms(const std::vector<double>& x, long from, long to) {
  double sum = 0;
  for (long i = from; i < to; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / double(to - from));
}
// The largest jump between neighbouring samples in [from, to).
double Jump(const std::vector<double>& x, long from, long to) {
  double most = 0;
  for (long i = std::max(from, 1L); i < to; ++i) most = std::max(most, std::abs(x[i] - x[i - 1]));
  return most;
}

int ModuleTempo(const std::string& path) {
  xmp_context ctx = xmp_create_context();
  EXPECT_EQ(xmp_load_module(ctx, path.c_str()), 0);
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  EXPECT_EQ(info.mod->rst, 0) << "the loop starts over";
  const int bpm = info.mod->bpm;
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return bpm;
}

// The menu's and the levels' pieces play for minutes each, at one loudness, and come round
// with no seam: no gap, no click and no jump in level where the end runs into the start.
TEST_F(SoundgenTest, PiecesLastMinutesAtOneLevelAndLoopWithoutASeam) {
  std::set<int> tempos;
  std::map<std::string, double> levels;
  for (const char* name : {"music", "level1", "level2", "level3"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(name) + ".xm";
    Make(name, file);
    tempos.insert(ModuleTempo(Path(file)));
    const Rendering r = Render(Path(file), -1, 300000, 3000);
    ASSERT_GT(r.wrapAt, 0) << "it comes round";
    const long w = r.wrapAt, second = 44100, ms = 44;
    EXPECT_GE(w, 150 * second);
    EXPECT_LE(w, 240 * second);
    EXPECT_LT(r.peak, 32000) << "no clipping";
    const double level = Rms(r.mono, 0, w);
    levels[name] = level;

    // The last two seconds and the first two after the wrap within 2 dB of each other, and
    // no 50 ms around the wrap falls towards silence.
    const double before = Rms(r.mono, w - 2 * second, w), after = Rms(r.mono, w, w + 2 * second);
    EXPECT_LT(std::abs(20 * std::log10(after / before)), 2.0) << before << " then " << after;
    double quietest = level;
    for (long at = w - second; at < w + second; at += 50 * ms)
      quietest = std::min(quietest, Rms(r.mono, at, at + 50 * ms));
    EXPECT_GT(quietest, level / 5) << "a gap at the wrap";

    // Across the wrap no jump larger than the onsets the piece itself is made of: the jumps of
    // its loudest hundredth of 10 ms stretches.
    std::vector<double> jumps;
    for (long at = 10 * ms; at + 10 * ms < w; at += 10 * ms)
      jumps.push_back(Jump(r.mono, at, at + 10 * ms));
    std::nth_element(jumps.begin(), jumps.begin() + jumps.size() * 99 / 100, jumps.end());
    const double loud = jumps[jumps.size() * 99 / 100];
    EXPECT_LE(Jump(r.mono, w - 5 * ms, w + 5 * ms), 1.25 * loud);
  }
  EXPECT_EQ(tempos.size(), 4u) << "each piece has its own pace";
  // One loudness: every piece within 1 dB of the others.
  const auto [quiet, loud] = std::minmax_element(
      levels.begin(), levels.end(), [](auto& a, auto& b) { return a.second < b.second; });
  EXPECT_LT(20 * std::log10(loud->second / quiet->second), 1.0)
      << quiet->first << " " << quiet->second << ", " << loud->first << " " << loud->second;
  for (const auto& [name, level] : levels) EXPECT_GT(level, 1500) << name << ": clearly audible";

  // Every voice is heard early: within 20 s in the menu's pads, bass, tune, echo,
  // harp and ticks; within 30 s in the liveliest piece the felt drum and the shaker as well.
  for (int ch = 0; ch < 12; ++ch) EXPECT_GT(Render(Path("music.xm"), ch, 20000).peak, 300) << ch;
  for (int ch = 0; ch < 14; ++ch) EXPECT_GT(Render(Path("level2.xm"), ch, 30000).peak, 300) << ch;
}

TEST_F(SoundgenTest, MapJingleIsShortAndComesRound) {
  Make("map", "map.xm");
  const Rendering r = Render(Path("map.xm"), -1, 30000);
  EXPECT_GE(r.wrapAt, 4 * 44100);
  EXPECT_LE(r.wrapAt, 15 * 44100);
  EXPECT_LT(r.peak, 32000) << "no clipping";
  EXPECT_GT(Rms(r.mono, 0, r.wrapAt), 1500) << "clearly audible";
  EXPECT_EQ(ModuleTempo(Path("map.xm")), 112);
}
#endif

TEST_F(SoundgenTest, SameInputGivesSameBytes) {
  const std::map<std::string, std::string> made = List();
  ASSERT_GE(made.size(), 27u);
  for (const auto& [command, kind] : made) {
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
