#include "tools/soundgen/Songs.h"

#include <cmath>

#include "tools/soundgen/Synth.h"

namespace vc::soundgen {
namespace {

// ---- Instruments ----------------------------------------------------------------------------

// Soft pad: a few harmonics whose levels drift slowly; every partial and drift completes whole
// cycles within the loop, so the loop has no seam. `darkness` 0..1 thins the upper harmonics.
Instrument Pad(const char* name, double darkness) {
  Instrument ins{name, {}, true, 24, {{0, 0}, {12, 64}, {24, 52}, {72, 0}}, 2, 0x200};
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
      v += level[h] * std::pow(1.0 - darkness, h) * wobble *
           std::sin(kTwoPi * (h + 1) * x / cycle + 0.7 * h);
    }
    wave[i] = v;
  }
  ins.pcm = ToPcm16(wave, 0.9);
  return ins;
}
Instrument MakePad() {
  return Pad("soft pad", 0);
}
// The same pad with its brightness taken down, for the night piece.
Instrument MakeDarkPad() {
  return Pad("dark pad", 0.35);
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

// Glass bell lead: a struck glass bar's inharmonic modes over a long, pure fundamental.
Instrument MakeBell() {
  Instrument ins{"glass bell", {}, false, 12, {}, 0, 0};
  const int rate = static_cast<int>(PlaybackRate(ins.relativeNote, 5));
  const Wave w =
      Strike(261.34 * 2, 1.1,
             {{1, 1.0, 0.5}, {2.0, 0.18, 0.2}, {2.76, 0.22, 0.12}, {5.4, 0.08, 0.04}}, 0.05, rate);
  ins.pcm = ToPcm16(w, 0.9);
  return ins;
}

// Harp: a plucked string, bright at the start and mellowing as it rings.
Instrument MakeHarp() {
  Instrument ins{"harp", {}, false, 24, {}, 0, 0};
  const int rate = static_cast<int>(PlaybackRate(ins.relativeNote, 4));
  ins.pcm = ToPcm16(Pluck(261.34, 1.2, 0.55, 0.5, rate), 0.9);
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

// Shaker: a breath of high noise that swells for a few milliseconds and falls away.
Instrument MakeShaker() {
  Instrument ins{"shaker", {}, false, 24, {}, 0, 0};
  const double rate = PlaybackRate(ins.relativeNote, 4);
  const size_t length = static_cast<size_t>(rate * 0.09);
  Wave wave(length);
  Noise noise(0xB5297A4Du);
  double last = 0;
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double n = noise.Next();
    wave[i] = (n - last) * (1 - std::exp(-t / 0.006)) * std::exp(-t / 0.02);
    last = n;
  }
  Fade(wave, static_cast<size_t>(rate * 0.001), static_cast<size_t>(rate * 0.02));
  ins.pcm = ToPcm16(wave, 0.9);
  return ins;
}

// Soft felt drum: a low sine that sags in pitch as it fades, with no click on top.
Instrument MakeThump() {
  Instrument ins{"felt drum", {}, false, 24, {}, 0, 0};
  const double rate = PlaybackRate(ins.relativeNote, 4);
  const size_t length = static_cast<size_t>(rate * 0.3);
  Wave wave(length);
  double phase = 0;
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += kTwoPi * (52.0 + 40.0 * std::exp(-t / 0.03)) / rate;
    wave[i] = std::sin(phase) * std::exp(-t / 0.09);
  }
  Fade(wave, static_cast<size_t>(rate * 0.003), static_cast<size_t>(rate * 0.05));
  ins.pcm = ToPcm16(wave, 0.9);
  return ins;
}

// ---- Menu music -----------------------------------------------------------------------------

constexpr int kMenuChannels = 10;
constexpr int kRowsPerBar = 16;

enum MenuChannel { kPadA = 0, kPadB = 3, kBass = 6, kLead = 7, kEcho = 8, kTick = 9 };
enum MenuInstrument { kInsPad = 1, kInsBass, kInsLead, kInsTick };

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

// menu: sixteen unhurried bars in C major at 96 beats a minute: soft pads, plucked bass, a
// marimba tune with its echo and a light tick.
Module MenuMusic() {
  Module m{"Vellichord", kMenuChannels, 6, 96, {}, {}};
  const int barsPerPattern = kRows / kRowsPerBar;
  const int patternCount = 16 / barsPerPattern;
  m.patterns.assign(patternCount, Pattern(kMenuChannels));
  for (int bar = 0; bar < 16; ++bar) {
    Pattern& p = m.patterns[bar / barsPerPattern];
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
  m.instruments = {MakePad(), MakeBass(), MakeLead(), MakeTick()};
  return m;
}

// ---- Level music and the jingle: composed from chords, motifs and textures ------------------
//
// A piece is a list of sections; each bar of a section names its chord as a degree of the
// piece's scale and the motif its tune plays over it. Motifs count in scale steps above the
// chord's root, so one motif fits every chord and stays in key.

enum Voice {
  kVPad = 0,  // two groups of three, alternating
  kVBass = 6,
  kVLead,
  kVEcho,
  kVArp,  // two, alternating so plucks ring into each other
  kVTick = 11,
  kVShaker,
  kVThump,
  kVoices
};
enum PieceInstrument { kIPad = 1, kIBass, kILead, kIHarp, kITick, kIShaker, kIThump };

enum Texture : unsigned {
  kTune = 1,        // the lead plays the motifs
  kTuneEcho = 2,    // an echo answers the lead
  kArpQuarter = 4,  // the harp walks the chord in quarters
  kArpEighth = 8,   // ... or in eighths
  kBeat = 16,       // ticks on the beats
  kGroove = 32,     // felt drum and shaker
  kBassWalk = 64,   // the bass moves within the bar instead of holding
};

struct Step {
  int row, offset, volume;
};
using Motif = std::vector<Step>;

struct Section {
  std::vector<int> chords;  // scale degree of each bar, 0 = tonic
  std::vector<int> motifs;  // motif of each bar, -1: the tune rests
  unsigned texture;
};

struct Piece {
  const char* title;
  int bpm;
  const char* tonic;  // the key note in octave 4, "F-4"
  int scale[7];       // semitones of the seven degrees
  std::vector<Motif> motifs;
  std::vector<Section> form;
  Instrument (*pad)();
  Instrument (*lead)();
  bool fadeAtEnd = false;  // the last bar lets everything ring out
};

// Semitones above the tonic of a scale degree, any octave.
int Degree(const Piece& piece, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return octave * 12 + piece.scale[degree - octave * 7];
}

Module Compose(const Piece& piece) {
  int bars = 0;
  for (const Section& s : piece.form) bars += static_cast<int>(s.chords.size());
  const int barsPerPattern = kRows / kRowsPerBar;
  if (bars % barsPerPattern != 0) Fail("a piece fills whole patterns");
  Module m{piece.title, kVoices, 6, piece.bpm, {}, {}};
  m.patterns.assign(bars / barsPerPattern, Pattern(kVoices));
  const int tonic = Note(piece.tonic);
  int bar = 0;
  for (const Section& section : piece.form) {
    for (size_t i = 0; i < section.chords.size(); ++i, ++bar) {
      Pattern& p = m.patterns[bar / barsPerPattern];
      const int base = (bar % barsPerPattern) * kRowsPerBar;
      const int root = section.chords[i];
      const unsigned tex = section.texture;
      const bool last = bar == bars - 1;

      // Pads: the triad folded into the octave around the tonic, so chords move by small steps.
      const int group = bar % 2 == 0 ? kVPad : kVPad + 3;
      const int other = bar % 2 == 0 ? kVPad + 3 : kVPad;
      const int pan[3] = {0x60, 0x80, 0xA0};
      for (int v = 0; v < 3; ++v) {
        const int semis = ((Degree(piece, root + 2 * v) + 5) % 12 + 12) % 12 - 5;
        p.Play(base, group + v, tonic + semis, kIPad, 34, pan[v]);
        p.KeyOff(base, other + v);
        if (last && piece.fadeAtEnd) p.KeyOff(base + 8, group + v);
      }

      // Bass two octaves down, the root held or walking to the fifth and the octave.
      const int low = tonic - 24 + (Degree(piece, root) % 12 + 12) % 12;
      p.Play(base, kVBass, low, kIBass, 56, 0x80);
      if (tex & kBassWalk) {
        p.Play(base + 6, kVBass, low, kIBass, 34, 0x80);
        p.Play(base + 8, kVBass, low + 7, kIBass, 48, 0x80);
        p.Play(base + 12, kVBass, low + 12, kIBass, 40, 0x80);
      } else if (!(last && piece.fadeAtEnd)) {
        p.Play(base + 8, kVBass, low + 7, kIBass, 40, 0x80);
      }

      // Harp: up and down the chord from the tonic's octave.
      if (tex & (kArpQuarter | kArpEighth)) {
        static const int kShape[8] = {0, 2, 4, 7, 9, 7, 4, 2};
        const int step = tex & kArpEighth ? 2 : 4;
        const int degreeBase = root >= 4 ? root - 7 : root;
        // A jingle's last half bar is left to the ringing chord, a breath before it comes round.
        const int end = last && piece.fadeAtEnd ? kRowsPerBar / 2 : kRowsPerBar;
        for (int r = 0, k = 0; r < end; r += step, ++k) {
          const int note = tonic + Degree(piece, degreeBase + kShape[k % 8]);
          p.Play(base + r, kVArp + k % 2, note, kIHarp, k == 0 ? 30 : 22, k % 2 ? 0x58 : 0xA8);
        }
      }

      // Tune an octave above the harp, with its echo three rows behind on the other side.
      const int motif = section.motifs[i % section.motifs.size()];
      if ((tex & kTune) && motif >= 0) {
        const int degreeBase = root >= 4 ? root - 7 : root;
        for (const Step& s : piece.motifs[motif]) {
          const int note = tonic + 12 + Degree(piece, degreeBase + s.offset);
          p.Play(base + s.row, kVLead, note, kILead, s.volume, 0x70);
          if ((tex & kTuneEcho) && base + s.row + kEchoDelay < kRows)
            p.Play(base + s.row + kEchoDelay, kVEcho, note, kILead, s.volume / 3, 0xB0);
        }
      }

      for (int beat = 0; beat < 4; ++beat) {
        const int row = base + beat * 4;
        if (tex & kBeat) p.Play(row, kVTick, Note("C-4"), kITick, beat == 0 ? 26 : 16, 0x90);
        if (tex & kGroove) {
          if (beat % 2 == 0) p.Play(row, kVThump, Note("C-4"), kIThump, 50, 0x80);
          p.Play(row + 2, kVShaker, Note("C-4"), kIShaker, beat % 2 ? 20 : 14, 0x68);
        }
      }
    }
  }
  m.instruments = {piece.pad(), MakeBass(),   piece.lead(), MakeHarp(),
                   MakeTick(),  MakeShaker(), MakeThump()};
  return m;
}

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

Piece WithScale(Piece piece, const int (&scale)[7]) {
  for (int i = 0; i < 7; ++i) piece.scale[i] = scale[i];
  return piece;
}

// level1: calm morning: F major at 84 beats a minute, glass bell over a walking harp; 28 bars,
// about 80 s, ending on the dominant so the loop lands home.
Module Level1() {
  Piece piece{"Dew on the Web", 84, "F-4", {}, {}, {}, MakePad, MakeBell};
  piece.motifs = {
      {{0, 4, 52}, {4, 2, 44}, {8, 4, 50}, {12, 7, 46}},
      {{0, 7, 52}, {6, 4, 44}, {8, 5, 48}, {12, 4, 44}},
      {{0, 2, 50}, {4, 4, 46}, {8, 2, 44}, {10, 1, 40}, {12, 0, 46}},
      {{0, 4, 52}, {8, 3, 44}, {12, 1, 40}},
      {{0, 9, 50}, {4, 7, 46}, {8, 4, 48}, {12, 2, 44}},
      {{0, 7, 50}, {2, 8, 40}, {4, 9, 46}, {8, 7, 48}, {12, 4, 44}},
  };
  piece.form = {
      {{0, 4, 5, 3}, {-1}, kArpQuarter},
      {{0, 4, 5, 3, 0, 4, 3, 4}, {0, 1, 2, 3}, kTune | kArpQuarter | kBeat},
      {{3, 4, 2, 5, 3, 4, 1, 4}, {4, 5, 4, 3, 4, 5, 2, 3}, kTune | kTuneEcho | kArpEighth | kBeat},
      {{0, 4, 5, 3, 0, 4, 3, 4},
       {0, 1, 2, 3, 0, 1, 2, -1},
       kTune | kTuneEcho | kArpQuarter | kBeat | kBassWalk},
  };
  return Compose(WithScale(piece, kMajor));
}

// level2: lively spinning: G major at 120 beats a minute, marimba tune, eighth-note harp, felt
// drum and shaker, a calmer break in the middle; 48 bars, 96 s.
Module Level2() {
  Piece piece{"Spinning Marbles", 120, "G-4", {}, {}, {}, MakePad, MakeLead};
  piece.motifs = {
      {{0, 4, 52}, {3, 5, 40}, {6, 4, 46}, {8, 2, 48}, {10, 4, 42}, {12, 7, 50}},
      {{0, 7, 50}, {2, 6, 40}, {4, 4, 46}, {8, 5, 48}, {12, 4, 46}, {14, 2, 40}},
      {{0, 2, 50}, {4, 0, 44}, {6, 2, 42}, {8, 4, 50}, {11, 2, 40}, {12, 1, 44}},
      {{0, 0, 50}, {4, 4, 46}, {8, 0, 44}},
      {{0, 9, 50}, {2, 7, 42}, {4, 9, 46}, {6, 11, 42}, {8, 9, 50}, {12, 7, 46}},
      {{0, 4, 48}, {6, 4, 40}, {8, 6, 46}, {12, 7, 50}},
  };
  const unsigned full = kTune | kArpEighth | kGroove | kBeat | kBassWalk;
  piece.form = {
      {{0, 3, 0, 4}, {-1}, kArpEighth | kGroove},
      {{0, 3, 5, 4, 0, 3, 1, 4}, {0, 1, 2, 3, 0, 1, 5, 3}, full},
      {{5, 3, 0, 4, 5, 3, 1, 4}, {4, 1, 4, 5, 4, 1, 2, 3}, full | kTuneEcho},
      {{5, 2, 3, 0, 5, 2, 3, 4}, {-1, 0, -1, 1, -1, 2, -1, 5}, kTune | kTuneEcho | kArpQuarter},
      {{0, 3, 5, 4, 0, 3, 1, 4}, {0, 1, 2, 3, 0, 1, 5, 3}, full | kTuneEcho},
      {{5, 3, 0, 4, 5, 3, 1, 4}, {4, 1, 4, 5, 4, 1, 5, 3}, full},
      {{0, 3, 1, 4}, {0, -1, 1, -1}, kTune | kArpEighth | kGroove},
  };
  return Compose(WithScale(piece, kMajor));
}

// level3: a moonlit night: A minor at 76 beats a minute, dark pad, sparse glass bell with its
// echo and a slow harp; 24 bars, about 76 s.
Module Level3() {
  Piece piece{"Moonlit Glass", 76, "A-3", {}, {}, {}, MakeDarkPad, MakeBell};
  piece.motifs = {
      {{0, 4, 50}, {8, 2, 44}, {12, 3, 40}},
      {{0, 2, 48}, {6, 1, 40}, {8, 0, 46}},
      {{0, 7, 50}, {4, 6, 42}, {8, 4, 48}, {14, 2, 40}},
      {{0, 4, 46}, {10, 6, 44}},
  };
  piece.form = {
      {{0, 5, 3, 4}, {-1}, kArpEighth},
      {{0, 5, 3, 4, 0, 5, 6, 4}, {0, 1, 0, 3, 0, 1, 2, 3}, kTune | kTuneEcho | kArpEighth},
      {{5, 6, 0, 0, 5, 6, 3, 4},
       {2, 1, 2, -1, 2, 1, 0, 3},
       kTune | kTuneEcho | kArpQuarter | kBeat | kBassWalk},
      {{0, 5, 3, 4}, {0, -1, 1, -1}, kTune | kTuneEcho | kArpEighth},
  };
  return Compose(WithScale(piece, kMinor));
}

// map: the map's jingle: four bars in C major at 112 beats a minute, a glass-bell call rising
// over eighth-note harp through I-IV-V and home, then letting the last chord ring out; 8.6 s.
Module MapJingle() {
  Piece piece{"Map", 112, "C-4", {}, {}, {}, MakePad, MakeBell, true};
  piece.motifs = {
      {{0, 2, 50}, {4, 4, 46}, {8, 7, 54}},
      {{0, 4, 50}, {4, 5, 44}, {8, 7, 52}},
      {{0, 4, 50}, {4, 6, 46}, {8, 8, 54}, {12, 7, 44}},
      {{0, 7, 58}},
  };
  piece.form = {{{0, 3, 4, 0}, {0, 1, 2, 3}, kTune | kTuneEcho | kArpEighth}};
  return Compose(WithScale(piece, kMajor));
}

}  // namespace

const std::vector<Song>& Songs() {
  // "music" is the menu's module, under the name it has always had.
  static const std::vector<Song> songs = {
      {"music", MenuMusic}, {"level1", Level1}, {"level2", Level2},
      {"level3", Level3},   {"map", MapJingle},
  };
  return songs;
}

}  // namespace vc::soundgen
