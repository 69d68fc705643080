// The synthesis kit every sound and instrument is made with: deterministic noise, struck and
// plucked tones, swept noise, fades and the 16-bit conversion.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace vc::soundgen {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kWavRate = 44100;

[[noreturn]] void Fail(const std::string& message);

class Bytes {
 public:
  void U8(unsigned v) { data_.push_back(static_cast<uint8_t>(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A fixed-size text field, padded with zero bytes.
  void Text(std::string_view s, size_t size) {
    for (size_t i = 0; i < size; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
  size_t Size() const { return data_.size(); }
  void PatchU16(size_t at, unsigned v) {
    data_[at] = v & 0xFF;
    data_[at + 1] = (v >> 8) & 0xFF;
  }
  void Save(const std::string& path) const;

 private:
  std::vector<uint8_t> data_;
};

// Deterministic white noise in [-1, 1); each seed gives its own stream.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x2545F491u) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

using Wave = std::vector<double>;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Hz(double midi);

// Raised-cosine ramp from 0 to 1 over `length` samples.
double Ramp(size_t i, size_t length);
// Soft start and a fade to silence at the end, so a sample never starts or stops on a step.
void Fade(Wave& wave, size_t attack, size_t release);
// Scales to the given peak and converts to 16-bit samples.
std::vector<int16_t> ToPcm16(const Wave& wave, double peak);

// One mode of a struck body: frequency ratio to the fundamental, level and 1/e decay time.
struct Partial {
  double ratio, level, decay;
};

// A struck bar, bell or glass: decaying sine modes after a short attack, with a breath of
// filtered noise (`tap`) for the mallet's contact.
Wave Strike(double hz, double seconds, const std::vector<Partial>& partials, double tap = 0,
            int rate = kWavRate, uint32_t seed = 0x2545F491u);
// A plucked string (Karplus-Strong): `brightness` 0..1 shapes the pluck's noise, `decay` is the
// 1/e time of the whole tone.
Wave Pluck(double hz, double seconds, double brightness, double decay, int rate = kWavRate,
           uint32_t seed = 0x9E3779B9u);
// Breathy noise through a band-pass whose centre glides from `fromHz` through `peakHz` (at the
// middle) to `toHz`, under a swell that rises for `rise` of the length and dies away after.
Wave Whoosh(double seconds, double fromHz, double peakHz, double toHz, double rise,
            uint32_t seed = 0x6A09E667u);

// Adds `part` into `into` starting at `at` seconds, growing `into` as needed.
void MixAt(Wave& into, const Wave& part, double at, double gain = 1.0);

// Finishes a sound effect: no DC, soft edges, and one loudness for the whole set (the loudest
// 50 ms at a common level, never above a safe peak).
std::vector<int16_t> FinishEffect(Wave wave);

void WriteWav(const std::string& path, const std::vector<int16_t>& pcm);

}  // namespace vc::soundgen
