/*
 * Holds the shared sound-building helpers: the generators (`Strike`, `Pluck`, `Whoosh`) compute a
 * `Wave` of doubles at a given or fixed rate, `Fade` softens its ends, and `MixAt` layers parts
 * onto one timeline. A finished wave becomes 16-bit samples in one of two ways: `ToPcm16` scales
 * to a fixed peak, while `FinishEffect` filters and scales to a loudness target under a peak cap.
 * `WriteWav` then wraps the samples in a mono 16-bit WAV header at `kWavRate`. Every failure goes
 * through `Fail`, which throws.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace vc::soundgen {

void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

// The stream is checked after `close`, so a failed final flush is also reported.
void Bytes::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(Size()));
  out.close();
  if (!out) Fail("cannot write '" + path + "'");
}

// MIDI note 69 is 440 Hz, and each 12 notes doubles it: note 81 gives 880 Hz.
double Hz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// A raised cosine that rises from 0 at `i` = 0 towards 1. Any `i` at or past `length` gives 1, so
// a length of 0 means no ramp at all.
double Ramp(size_t i, size_t length) {
  if (i >= length) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / length);
}

// Both ramps multiply the same samples, so on a wave shorter than attack plus release they overlap
// and the middle never reaches full level.
void Fade(Wave& wave, size_t attack, size_t release) {
  for (size_t i = 0; i < wave.size(); ++i) {
    wave[i] *= Ramp(i, attack);
    size_t fromEnd = wave.size() - 1 - i;
    wave[i] *= Ramp(fromEnd, release);
  }
}

// Scales so the largest magnitude lands at `peak` of full scale. With peak 0.9 and top 2.0 the
// gain is 14745.15. An all-zero wave stays zero, and the clamp leaves -32768 unused.
std::vector<int16_t> ToPcm16(const Wave& wave, double peak) {
  double top = 0;
  for (double v : wave) top = std::max(top, std::abs(v));
  double gain = top > 0 ? peak * 32767.0 / top : 0;
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<long>(std::lround(wave[i] * gain), -32767, 32767));
  return out;
}

// Each partial is a decaying sine at `ratio` times `hz`, phase-shifted by 0.5 per index. A
// smoothed noise tap with a 4 ms decay adds the strike.
Wave Strike(double hz, double seconds, const std::vector<Partial>& partials, double tap, int rate,
            uint32_t seed) {
  const size_t length = static_cast<size_t>(seconds * rate);
  Wave wave(length);
  Noise noise(seed);
  double smooth = 0;
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      const Partial& m = partials[p];
      // Modes above the audible band would only alias.
      if (m.ratio * hz >= rate * 0.45) continue;
      v += m.level * std::exp(-t / m.decay) * std::sin(kTwoPi * m.ratio * hz * t + 0.5 * p);
    }
    smooth += 0.2 * (noise.Next() - smooth);
    wave[i] = v + tap * smooth * std::exp(-t / 0.004);
  }
  Fade(wave, static_cast<size_t>(rate * 0.002), static_cast<size_t>(rate * 0.03));
  return wave;
}

Wave Pluck(double hz, double seconds, double brightness, double decay, int rate, uint32_t seed) {
  const size_t length = static_cast<size_t>(seconds * rate);
  // The two-point average in the loop delays by half a sample; the rest of the period is the
  // line, read between samples.
  const double delay = rate / hz - 0.5;
  // Holds the whole delay plus one sample, so the interpolated read and its neighbour both fit. At
  // rate 22050 and 261.34 Hz the delay is about 83.87, so the size is 85.
  const size_t size = static_cast<size_t>(delay) + 2;
  std::vector<double> line(size);
  Noise noise(seed);
  double smooth = 0;
  // Brightness 0 smooths the starting noise hard (0.1 per step); brightness 1 keeps it raw.
  const double keep = 0.1 + 0.9 * brightness;
  for (double& v : line) {
    smooth += keep * (noise.Next() - smooth);
    v = smooth;
  }
  // The starting noise is centred on zero, so the string does not ring around an offset.
  double mean = 0;
  for (double v : line) mean += v / static_cast<double>(size);
  for (double& v : line) v -= mean;
  const double loss = std::exp(-1.0 / (decay * rate));
  Wave wave(length);
  size_t write = 0;
  double previous = 0;
  // Reading at `write + back` modulo `size` is the same as reading `delay` samples behind `write`.
  // With size 85 and delay 83.87, `back` is 1.13.
  const double back = static_cast<double>(size) - delay;  // the read position, behind `write`
  for (size_t i = 0; i < length; ++i) {
    const double pos = static_cast<double>(write) + back;
    const size_t a = static_cast<size_t>(pos) % size, b = (a + 1) % size;
    const double frac = pos - std::floor(pos);
    const double out = line[a] * (1 - frac) + line[b] * frac;
    // Averaging each output with the one before is a low-pass applied on every trip round the
    // line. This is what mellows the tone; `loss` shortens the ring as well.
    line[write] = loss * 0.5 * (out + previous);
    previous = out;
    write = (write + 1) % size;
    wave[i] = out;
  }
  Fade(wave, static_cast<size_t>(rate * 0.001), static_cast<size_t>(rate * 0.03));
  return wave;
}

Wave Whoosh(double seconds, double fromHz, double peakHz, double toHz, double rise, uint32_t seed) {
  const size_t length = static_cast<size_t>(seconds * kWavRate);
  Wave wave(length);
  Noise noise(seed);
  // Two band-passes in a row: steep enough sides that the breath stays soft, with no hiss above.
  double low[2] = {0, 0}, band[2] = {0, 0}, air = 0;
  const double airCut = 1.0 - std::exp(-kTwoPi * 8000.0 / kWavRate);
  for (size_t i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / length;
    // The centre glides geometrically from `fromHz` to `peakHz` over the first half, then from
    // `peakHz` to `toHz`.
    const double centre = x < 0.5 ? fromHz * std::pow(peakHz / fromHz, x / 0.5)
                                  : peakHz * std::pow(toHz / peakHz, (x - 0.5) / 0.5);
    // State-variable band-passes, stable while the centre stays well below a sixth of the rate.
    const double f = 2.0 * std::sin(std::numbers::pi * std::min(centre, 7000.0) / kWavRate);
    const double damping = 0.7;
    double in = noise.Next();
    for (int k = 0; k < 2; ++k) {
      const double high = in - low[k] - damping * band[k];
      band[k] += f * high;
      low[k] += f * band[k];
      in = band[k];
    }
    // Rises as a quarter sine over the `rise` fraction, then falls as a squared cosine to zero at
    // the end.
    const double swell =
        x < rise ? std::sin(0.5 * std::numbers::pi * x / rise)
                 : std::pow(std::cos(0.5 * std::numbers::pi * (x - rise) / (1.0 - rise)), 2.0);
    air += airCut * (in - air);  // the filters' response near the top of the band, taken off
    wave[i] = air * swell * swell;
  }
  return wave;
}

void MixAt(Wave& into, const Wave& part, double at, double gain) {
  // `at` is in seconds; `into` grows when the part runs past its end.
  const size_t start = static_cast<size_t>(at * kWavRate);
  if (into.size() < start + part.size()) into.resize(start + part.size());
  for (size_t i = 0; i < part.size(); ++i) into[start + i] += gain * part[i];
}

namespace {

constexpr double kLoudness = 0.2;  // RMS of the loudest 50 ms, of full scale
constexpr double kSafePeak = 0.89;

double LoudestWindowRms(const Wave& wave) {
  const size_t window = kWavRate / 20;
  double sum = 0, best = 0;
  for (size_t i = 0; i < wave.size(); ++i) {
    sum += wave[i] * wave[i];
    // A running sum of squares over the last 50 ms; the clamp to zero guards against rounding
    // drift below it.
    if (i >= window) sum -= wave[i - window] * wave[i - window];
    best = std::max(best, sum);
  }
  // A wave shorter than the window is divided by its own length instead.
  return std::sqrt(std::max(best, 0.0) / static_cast<double>(std::min(window, wave.size())));
}

}  // namespace

std::vector<int16_t> FinishEffect(Wave wave) {
  // A one-pole high-pass at about 20 Hz takes out any offset the decaying modes leave.
  const double a = std::exp(-kTwoPi * 20.0 / kWavRate);
  double x1 = 0, y1 = 0;
  for (double& v : wave) {
    const double y = a * (y1 + v - x1);
    x1 = v;
    y1 = y;
    v = y;
  }
  Fade(wave, kWavRate * 2 / 1000, kWavRate * 25 / 1000);
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  const double rms = LoudestWindowRms(wave);
  if (peak <= 0 || rms <= 0) Fail("silent sound");
  // Whichever limit is tighter wins. For rms 0.1 and peak 0.5, loudness asks for 2.0 but the peak
  // allows 1.78, so 1.78 is used.
  const double gain = std::min(kLoudness / rms, kSafePeak / peak);
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(wave[i] * gain * 32767.0));
  return out;
}

void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  Bytes b;
  b.Text("RIFF", 4);
  // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
  // data.
  b.U32(36 + dataBytes);
  b.Text("WAVE", 4);
  b.Text("fmt ", 4);
  b.U32(16);
  b.U16(1);  // PCM
  b.U16(1);  // mono
  b.U32(kWavRate);
  // Byte rate is two bytes per mono 16-bit sample.
  b.U32(kWavRate * 2);
  b.U16(2);  // block align
  b.U16(16);
  b.Text("data", 4);
  b.U32(dataBytes);
  for (int16_t s : pcm) b.U16(static_cast<uint16_t>(s));
  b.Save(path);
}

}  // namespace vc::soundgen
