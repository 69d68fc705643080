// soundgen: synthesises the game's sounds and music in code.
//
//   soundgen click OUT.wav   a short button click, 16-bit mono PCM WAV at 44100 Hz
//   soundgen music OUT.xm    a short looping piece in the extended module (XM) format
//
// No recorded material is used: every waveform is computed here, and noise comes from a fixed
// seed, so one build gives the same bytes every time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ToolMain.h"

namespace vc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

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
  void Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(Size()));
    out.close();
    if (!out) Fail("cannot write '" + path + "'");
  }

 private:
  std::vector<uint8_t> data_;
};

// Deterministic white noise in [-1, 1).
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// Scales to the given peak and converts to 16-bit samples.
std::vector<int16_t> ToPcm16(const std::vector<double>& wave, double peak) {
  double top = 0;
  for (double v : wave) top = std::max(top, std::abs(v));
  double gain = top > 0 ? peak * 32767.0 / top : 0;
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<long>(std::lround(wave[i] * gain), -32767, 32767));
  return out;
}

// Raised-cosine ramp from 0 to 1 over `length` samples.
double Ramp(size_t i, size_t length) {
  if (i >= length) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / length);
}

// Soft start and a fade to silence at the end, so a sample never starts or stops on a step.
void Fade(std::vector<double>& wave, size_t attack, size_t release) {
  for (size_t i = 0; i < wave.size(); ++i) {
    wave[i] *= Ramp(i, attack);
    size_t fromEnd = wave.size() - 1 - i;
    wave[i] *= Ramp(fromEnd, release);
  }
}

// ---- Button click ---------------------------------------------------------------------------

constexpr int kWavRate = 44100;

// A short wooden "tock": a tone gliding down from 2.2 kHz to 1.4 kHz, a lower body tone and a
// breath of filtered noise for the contact, under a 1.5 ms attack and a 45 ms decay.
std::vector<int16_t> SynthesizeClick() {
  const size_t length = kWavRate * 45 / 1000;
  std::vector<double> wave(length);
  Noise noise;
  double phase = 0, body = 0, smooth = 0;
  for (size_t i = 0; i < length; ++i) {
    double t = static_cast<double>(i) / kWavRate;
    double freq = 1400.0 + 800.0 * std::exp(-t / 0.004);
    phase += kTwoPi * freq / kWavRate;
    body += kTwoPi * 700.0 / kWavRate;
    smooth += 0.35 * (noise.Next() - smooth);
    wave[i] = 0.60 * std::sin(phase) * std::exp(-t / 0.007) +
              0.35 * std::sin(body) * std::exp(-t / 0.012) + 0.25 * smooth * std::exp(-t / 0.002);
  }
  Fade(wave, kWavRate * 15 / 10000, kWavRate * 10 / 1000);
  return ToPcm16(wave, 0.7);
}

void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  Bytes b;
  b.Text("RIFF", 4);
  b.U32(36 + dataBytes);
  b.Text("WAVE", 4);
  b.Text("fmt ", 4);
  b.U32(16);
  b.U16(1);  // PCM
  b.U16(1);  // mono
  b.U32(kWavRate);
  b.U32(kWavRate * 2);
  b.U16(2);  // block align
  b.U16(16);
  b.Text("data", 4);
  b.U32(dataBytes);
  for (int16_t s : pcm) b.U16(static_cast<uint16_t>(s));
  b.Save(path);
}

// ---- Module music -------------------------------------------------------------------------
//
// Pitch: with the linear frequency table, note C-4 plays a sample at 8363 Hz and each octave
// doubles that. A sample holding one cycle in 32 * 2^(relnote / 12) samples therefore sounds at
// its written pitch (C-4 = 8363 / 32 = 261.3 Hz), so each instrument picks its relative note
// and synthesises with that cycle length.

struct EnvelopePoint {
  int tick, value;
};

struct Instrument {
  std::string name;
  std::vector<int16_t> pcm;
  bool loop = false;  // the whole sample loops forwards
  int relativeNote = 0;
  std::vector<EnvelopePoint> volume;  // empty: no volume envelope
  int sustainPoint = 0;
  int fadeout = 0;
};

// Cycle length in samples at the written pitch for a relative note that is a whole octave.
int CycleLength(int relativeNote) {
  return 32 << (relativeNote / 12);
}

// Soft pad: a few harmonics whose levels drift slowly; every partial and drift completes whole
// cycles within the loop, so the loop has no seam.
Instrument MakePad() {
  Instrument ins{"soft pad", {}, true, 24, {{0, 0}, {12, 64}, {24, 52}, {72, 0}}, 2, 0x200};
  const int cycle = CycleLength(ins.relativeNote);
  const size_t length = static_cast<size_t>(cycle) * 128;
  const double level[] = {1.0, 0.45, 0.28, 0.16, 0.09, 0.05};
  const int drift[] = {1, 2, 1, 3, 2, 1};
  std::vector<double> wave(length);
  for (size_t i = 0; i < length; ++i) {
    double x = static_cast<double>(i);
    double v = 0;
    for (int h = 0; h < 6; ++h) {
      double wobble = 1.0 + 0.3 * std::sin(kTwoPi * drift[h] * x / length + h);
      v += level[h] * wobble * std::sin(kTwoPi * (h + 1) * x / cycle + 0.7 * h);
    }
    wave[i] = v;
  }
  ins.pcm = ToPcm16(wave, 0.9);
  return ins;
}

// A decaying sum of harmonics and a touch of noise for the strike: plucked and struck tones.
// Times are as heard at octave `octave` (written C of that octave), where most notes fall.
std::vector<int16_t> Struck(int relativeNote, int octave, double seconds,
                            const std::vector<double>& partial, const std::vector<double>& level,
                            const std::vector<double>& decay, double strike) {
  const double pitch = 261.34 * std::pow(2.0, octave - 4);
  const double rate = CycleLength(relativeNote) * pitch;  // playback rate at that C
  const size_t length = static_cast<size_t>(seconds * rate);
  std::vector<double> wave(length);
  Noise noise;
  double smooth = 0;
  for (size_t i = 0; i < length; ++i) {
    double t = static_cast<double>(i) / rate;
    double v = 0;
    for (size_t p = 0; p < partial.size(); ++p)
      v += level[p] * std::exp(-t / decay[p]) * std::sin(kTwoPi * partial[p] * pitch * t);
    smooth += 0.2 * (noise.Next() - smooth);
    wave[i] = v + strike * smooth * std::exp(-t / 0.004);
  }
  Fade(wave, static_cast<size_t>(rate * 0.002), static_cast<size_t>(rate * 0.08));
  return ToPcm16(wave, 0.9);
}

Instrument MakeBass() {
  Instrument ins{"plucked bass", {}, false, 36, {}, 0, 0};
  ins.pcm = Struck(ins.relativeNote, 2, 1.0, {1, 2, 3, 4, 5}, {1.0, 0.5, 0.25, 0.12, 0.06},
                   {0.45, 0.25, 0.15, 0.10, 0.07}, 0.05);
  return ins;
}

// Marimba-like lead: the bar's overtones near 4 and 10 times the fundamental die away fast.
Instrument MakeLead() {
  Instrument ins{"marimba", {}, false, 12, {}, 0, 0};
  ins.pcm =
      Struck(ins.relativeNote, 5, 0.7, {1, 4, 10}, {1.0, 0.35, 0.12}, {0.28, 0.06, 0.02}, 0.1);
  return ins;
}

// Light percussion tick: bright noise (differenced, so it has no low end) with a quick decay.
Instrument MakeTick() {
  Instrument ins{"tick", {}, false, 24, {}, 0, 0};
  const double rate = CycleLength(ins.relativeNote) * 261.34;
  const size_t length = static_cast<size_t>(rate * 0.04);
  std::vector<double> wave(length);
  Noise noise;
  double last = 0;
  for (size_t i = 0; i < length; ++i) {
    double t = static_cast<double>(i) / rate;
    double n = noise.Next();
    wave[i] = (n - last) * std::exp(-t / 0.006) +
              0.5 * std::sin(kTwoPi * 3100 * t) * std::exp(-t / 0.003);
    last = n;
  }
  Fade(wave, static_cast<size_t>(rate * 0.0005), static_cast<size_t>(rate * 0.01));
  ins.pcm = ToPcm16(wave, 0.9);
  return ins;
}

constexpr int kChannels = 10;
constexpr int kRows = 64;
constexpr int kRowsPerBar = 16;
constexpr int kKeyOff = 97;

enum Channel { kPadA = 0, kPadB = 3, kBass = 6, kLead = 7, kEcho = 8, kTick = 9 };
enum InstrumentNumber { kInsPad = 1, kInsBass, kInsLead, kInsTick };

struct Cell {
  int note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
  bool hasEffect = false;
};

struct Pattern {
  Cell cells[kRows][kChannels];

  void Play(int row, int channel, int note, int instrument, int volume, int pan) {
    Cell& c = cells[row][channel];
    c.note = note;
    c.instrument = instrument;
    c.volume = 0x10 + volume;  // volume column "set volume" 0-64
    c.effect = 0x8;            // set panning
    c.param = pan;
    c.hasEffect = true;
  }
  void KeyOff(int row, int channel) { cells[row][channel].note = kKeyOff; }
};

// "C-4", "F#5": note numbers with C-0 = 1.
int Note(std::string_view name) {
  static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = semitone[name[0] - 'A'];
  if (name[1] == '#') ++n;
  return (name[2] - '0') * 12 + n + 1;
}

struct Bar {
  const char* chord[3];
  const char* bass;
  struct Step {
    int row;
    const char* note;
  } melody[4];
};

// Sixteen bars in C major: two phrases over I-vi-IV-V, then a lift through IV-V and back; the
// last bar rests on V so the loop falls home to the first.
const Bar kSong[16] = {
    {{"C-4", "E-4", "G-4"}, "C-3", {{0, "E-5"}, {4, "G-5"}, {8, "A-5"}, {12, "G-5"}}},
    {{"C-4", "E-4", "A-4"}, "A-2", {{0, "E-5"}, {6, "C-5"}, {8, "D-5"}, {12, "E-5"}}},
    {{"C-4", "F-4", "A-4"}, "F-2", {{0, "A-5"}, {6, "C-6"}, {8, "A-5"}, {12, "G-5"}}},
    {{"B-3", "D-4", "G-4"}, "G-2", {{0, "G-5"}, {4, "E-5"}, {8, "D-5"}, {-1, ""}}},
    {{"C-4", "E-4", "G-4"}, "C-3", {{0, "E-5"}, {4, "G-5"}, {8, "C-6"}, {12, "G-5"}}},
    {{"C-4", "E-4", "A-4"}, "A-2", {{0, "A-5"}, {4, "G-5"}, {8, "E-5"}, {12, "C-5"}}},
    {{"D-4", "F-4", "A-4"}, "D-3", {{0, "D-5"}, {4, "F-5"}, {8, "A-5"}, {12, "G-5"}}},
    {{"B-3", "D-4", "G-4"}, "G-2", {{0, "G-5"}, {12, "D-5"}, {-1, ""}, {-1, ""}}},
    {{"C-4", "F-4", "A-4"}, "F-2", {{0, "C-6"}, {4, "A-5"}, {8, "F-5"}, {12, "A-5"}}},
    {{"B-3", "D-4", "G-4"}, "G-2", {{0, "B-5"}, {4, "G-5"}, {8, "D-5"}, {12, "G-5"}}},
    {{"B-3", "E-4", "G-4"}, "E-3", {{0, "E-5"}, {4, "G-5"}, {8, "B-5"}, {12, "G-5"}}},
    {{"C-4", "E-4", "A-4"}, "A-2", {{0, "A-5"}, {6, "E-5"}, {8, "C-5"}, {12, "E-5"}}},
    {{"C-4", "F-4", "A-4"}, "F-2", {{0, "F-5"}, {4, "A-5"}, {8, "C-6"}, {12, "A-5"}}},
    {{"B-3", "D-4", "G-4"}, "G-2", {{0, "G-5"}, {4, "B-5"}, {8, "D-6"}, {12, "B-5"}}},
    {{"D-4", "F-4", "A-4"}, "D-3", {{0, "A-5"}, {4, "F-5"}, {8, "D-5"}, {12, "F-5"}}},
    {{"B-3", "D-4", "G-4"}, "G-2", {{0, "G-5"}, {8, "F-5"}, {12, "D-5"}, {-1, ""}}},
};

constexpr int kEchoDelay = 3;  // rows

std::vector<Pattern> ComposePatterns() {
  const int barsPerPattern = kRows / kRowsPerBar;
  const int patternCount = 16 / barsPerPattern;
  std::vector<Pattern> patterns(patternCount);
  for (int bar = 0; bar < 16; ++bar) {
    Pattern& p = patterns[bar / barsPerPattern];
    const int base = (bar % barsPerPattern) * kRowsPerBar;
    const Bar& b = kSong[bar];
    // Chords alternate between two groups of voices, so one chord releases while the next
    // swells in.
    const int group = bar % 2 == 0 ? kPadA : kPadB;
    const int other = bar % 2 == 0 ? kPadB : kPadA;
    const int pan[3] = {0x60, 0x80, 0xA0};
    for (int v = 0; v < 3; ++v) {
      p.Play(base, group + v, Note(b.chord[v]), kInsPad, 40, pan[v]);
      p.KeyOff(base, other + v);
    }
    const int root = Note(b.bass);
    p.Play(base + 0, kBass, root, kInsBass, 60, 0x80);
    p.Play(base + 6, kBass, root, kInsBass, 36, 0x80);
    p.Play(base + 8, kBass, root + 7, kInsBass, 52, 0x80);
    p.Play(base + 12, kBass, root + 12, kInsBass, 42, 0x80);
    for (const Bar::Step& s : b.melody) {
      if (s.row < 0) continue;
      p.Play(base + s.row, kLead, Note(s.note), kInsLead, 58, 0x70);
      p.Play(base + s.row + kEchoDelay, kEcho, Note(s.note), kInsLead, 22, 0xB0);
    }
    for (int beat = 0; beat < 4; ++beat) {
      p.Play(base + beat * 4, kTick, Note("C-4"), kInsTick, beat == 0 ? 34 : 21, 0x90);
      if (bar >= 8) p.Play(base + beat * 4 + 2, kTick, Note("G-4"), kInsTick, 12, 0x70);
    }
  }
  return patterns;
}

void WritePattern(Bytes& b, const Pattern& p) {
  b.U32(9);  // pattern header length
  b.U8(0);   // packing type
  b.U16(kRows);
  const size_t sizeAt = b.Size();
  b.U16(0);
  const size_t start = b.Size();
  for (int row = 0; row < kRows; ++row) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const Cell& c = p.cells[row][ch];
      unsigned mask = (c.note ? 0x01 : 0) | (c.instrument ? 0x02 : 0) | (c.volume ? 0x04 : 0) |
                      (c.hasEffect ? 0x18 : 0);
      b.U8(0x80 | mask);
      if (c.note) b.U8(c.note);
      if (c.instrument) b.U8(c.instrument);
      if (c.volume) b.U8(c.volume);
      if (c.hasEffect) {
        b.U8(c.effect);
        b.U8(c.param);
      }
    }
  }
  const size_t packed = b.Size() - start;
  if (packed > 0xFFFF) Fail("pattern too large");
  b.PatchU16(sizeAt, static_cast<unsigned>(packed));
}

void WriteInstrument(Bytes& b, const Instrument& ins) {
  const size_t headerSize = 263;
  const size_t start = b.Size();
  b.U32(headerSize);
  b.Text(ins.name, 22);
  b.U8(0);
  b.U16(1);     // one sample
  b.U32(40);    // sample header size
  b.Zeros(96);  // every note plays sample 0
  for (int i = 0; i < 12; ++i) {
    bool used = i < static_cast<int>(ins.volume.size());
    b.U16(used ? ins.volume[i].tick : 0);
    b.U16(used ? ins.volume[i].value : 0);
  }
  b.Zeros(48);  // no panning envelope
  b.U8(static_cast<unsigned>(ins.volume.size()));
  b.U8(0);
  b.U8(ins.sustainPoint);
  b.U8(0);  // volume loop start
  b.U8(0);  // volume loop end
  b.U8(0);
  b.U8(0);
  b.U8(0);
  b.U8(ins.volume.empty() ? 0 : 0x03);  // envelope on, with sustain
  b.U8(0);
  b.Zeros(4);  // no auto-vibrato
  b.U16(ins.fadeout);
  b.Zeros(headerSize - (b.Size() - start));

  const uint32_t bytes = static_cast<uint32_t>(ins.pcm.size() * 2);
  b.U32(bytes);
  b.U32(0);
  b.U32(ins.loop ? bytes : 0);
  b.U8(64);                               // volume
  b.U8(0);                                // finetune
  b.U8((ins.loop ? 0x01 : 0x00) | 0x10);  // forward loop, 16-bit
  b.U8(0x80);                             // panning
  b.U8(static_cast<uint8_t>(static_cast<int8_t>(ins.relativeNote)));
  b.U8(0);
  b.Text(ins.name, 22);

  int16_t previous = 0;  // sample data is stored as differences
  for (int16_t s : ins.pcm) {
    b.U16(static_cast<uint16_t>(static_cast<uint16_t>(s) - static_cast<uint16_t>(previous)));
    previous = s;
  }
}

void WriteModule(const std::string& path) {
  const std::vector<Pattern> patterns = ComposePatterns();
  const std::vector<Instrument> instruments = {MakePad(), MakeBass(), MakeLead(), MakeTick()};
  Bytes b;
  b.Text("Extended Module: ", 17);
  b.Text("Vellichord", 20);
  b.U8(0x1A);
  b.Text("Vellichord soundgen", 20);
  b.U16(0x0104);
  b.U32(276);  // header size from here: 20 bytes of fields and the 256-entry order table
  b.U16(static_cast<unsigned>(patterns.size()));  // song length
  b.U16(0);                                       // restart position: the loop starts over
  b.U16(kChannels);
  b.U16(static_cast<unsigned>(patterns.size()));
  b.U16(static_cast<unsigned>(instruments.size()));
  b.U16(1);   // linear frequency table
  b.U16(6);   // ticks per row
  b.U16(96);  // beats per minute, four rows a beat
  for (int i = 0; i < 256; ++i) b.U8(i < static_cast<int>(patterns.size()) ? i : 0);
  for (const Pattern& p : patterns) WritePattern(b, p);
  for (const Instrument& ins : instruments) WriteInstrument(b, ins);
  b.Save(path);
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) Fail("expected a command and an output file");
  const std::string& command = args[0];
  if (command == "click") {
    WriteWav(args[1], SynthesizeClick());
  } else if (command == "music") {
    WriteModule(args[1]);
  } else {
    Fail("unknown command '" + command + "'");
  }
  return 0;
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{
      "soundgen", "soundgen click OUT.wav | soundgen music OUT.xm\n", {}};
  return vc::tool::ToolMain(argc, argv, spec, vc::Run);
}
