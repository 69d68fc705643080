// Tracker modules in the extended module (XM) format: instruments holding one synthesised
// sample each, patterns of rows, and the writer.
//
// Pitch: with the linear frequency table, note C-4 plays a sample at 8363 Hz and each octave
// doubles that. A sample holding one cycle in 32 * 2^(relnote / 12) samples therefore sounds at
// its written pitch (C-4 = 8363 / 32 = 261.3 Hz), so each instrument picks its relative note
// and synthesises with that cycle length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::soundgen {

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
int CycleLength(int relativeNote);
// The rate at which a sample of that relative note plays when written at C of `octave`.
double PlaybackRate(int relativeNote, int octave);

constexpr int kRows = 64;
constexpr int kKeyOff = 97;

// "C-4", "F#5": note numbers with C-0 = 1.
int Note(std::string_view name);

struct Cell {
  int note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
  bool hasEffect = false;
};

class Pattern {
 public:
  explicit Pattern(int channels) : channels_(channels), cells_(size_t(kRows) * channels) {}

  int Channels() const { return channels_; }
  const Cell& At(int row, int channel) const { return cells_[size_t(row) * channels_ + channel]; }
  Cell& At(int row, int channel) { return cells_[size_t(row) * channels_ + channel]; }

  // A note at a volume of 0-64 and a panning of 0-255.
  void Play(int row, int channel, int note, int instrument, int volume, int pan) {
    Cell& c = At(row, channel);
    c.note = note;
    c.instrument = instrument;
    c.volume = 0x10 + volume;  // volume column "set volume" 0-64
    c.effect = 0x8;            // set panning
    c.param = pan;
    c.hasEffect = true;
  }
  void KeyOff(int row, int channel) { At(row, channel).note = kKeyOff; }

 private:
  int channels_;
  std::vector<Cell> cells_;
};

struct Module {
  std::string title;
  int channels = 0;
  int speed = 6;  // ticks per row
  int bpm = 125;
  std::vector<Pattern> patterns;  // played once each, in order, then from the first again
  std::vector<Instrument> instruments;
};

void WriteModule(const std::string& path, const Module& module);

}  // namespace vc::soundgen
