#include "tools/soundgen/Songs.h"

#include <algorithm>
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

// ---- Composition: chords, motifs and textures -----------------------------------------------
//
// A piece is a list of sections; each bar of a section names its chord as a degree of the
// piece's scale and the motif its tune plays over it. Motifs count in scale steps above the
// chord's root, so one motif fits every chord and stays in key. A section may move the key,
// hand the tune to another instrument or vary it, so a piece of several minutes keeps changing.

constexpr int kRowsPerBar = 16;
constexpr int kEchoDelay = 3;  // rows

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
enum PieceInstrument {
  kIPad = 1,
  kIDarkPad,
  kIBass,
  kIMarimba,
  kIBell,
  kIHarp,
  kITick,
  kIShaker,
  kIThump,
  kIEnd
};
Instrument (*const kMakers[kIEnd])() = {nullptr,  MakePad,  MakeDarkPad, MakeBass,   MakeLead,
                                        MakeBell, MakeHarp, MakeTick,    MakeShaker, MakeThump};

enum Texture : unsigned {
  kTune = 1,        // the lead plays the motifs
  kTuneEcho = 2,    // an echo answers the lead
  kArpQuarter = 4,  // the harp walks the chord in quarters
  kArpEighth = 8,   // ... or in eighths
  kBeat = 16,       // ticks on the beats
  kGroove = 32,     // felt drum and shaker
  kBassWalk = 64,   // the bass moves within the bar instead of holding
  kOffBeat = 128,   // soft ticks between the beats as well
  kDark = 256,      // the dimmer pad
};

// How a section retells its motifs.
enum class Variation {
  kPlain,
  kOrnament,  // a passing note leads into each note that follows a long one
  kInvert,    // the contour mirrored about the first note
  kSparse,    // only the notes on the first and third beats
  kHigh,      // an octave up
};

struct Step {
  int row, offset, volume;
};
using Motif = std::vector<Step>;

struct Section {
  std::vector<int> chords;  // scale degree of each bar, 0 = tonic
  std::vector<int> motifs;  // motif of each bar, -1: the tune rests
  unsigned texture;
  int lead = kIBell;  // the tune's instrument
  Variation variation = Variation::kPlain;
  int key = 0;  // semitones above the piece's key
};

struct Piece {
  const char* title;
  int bpm;
  const char* tonic;  // the key note in octave 4, "F-4"
  const int* scale;   // semitones of the seven degrees
  std::vector<Motif> motifs = {};
  std::vector<Section> form = {};
  int gain = 100;          // percent of every written volume, to match the pieces' loudness
  bool fadeAtEnd = false;  // the last bar lets everything ring out
};

// Semitones above the tonic of a scale degree, any octave.
int Degree(const int* scale, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return octave * 12 + scale[degree - octave * 7];
}

Motif Vary(const Motif& motif, Variation variation) {
  Motif out;
  switch (variation) {
    case Variation::kPlain:
      return motif;
    case Variation::kOrnament:
      for (size_t i = 0; i < motif.size(); ++i) {
        out.push_back(motif[i]);
        if (i + 1 == motif.size() || motif[i + 1].row - motif[i].row < 4) continue;
        const Step& next = motif[i + 1];
        const int from = next.offset > motif[i].offset ? -1 : 1;
        out.push_back(
            {next.row - 2, next.offset + from, std::min(motif[i].volume, next.volume) - 8});
      }
      return out;
    case Variation::kInvert:
      for (const Step& s : motif)
        out.push_back({s.row, 2 * motif.front().offset - s.offset, s.volume});
      return out;
    case Variation::kSparse:
      for (const Step& s : motif)
        if (s.row % 8 == 0) out.push_back(s);
      return out;
    case Variation::kHigh:
      for (const Step& s : motif) out.push_back({s.row, s.offset + 7, s.volume - 4});
      return out;
  }
  return out;
}

// Writes into the piece's rows as one long strip; a note past the end wraps to the start, as
// the player does, so an echo carries across the loop.
class Score {
 public:
  Score(int patterns, int gain) : patterns_(patterns, Pattern(kVoices)), gain_(gain) {}
  void Play(int row, int channel, int note, int instrument, int volume, int pan) {
    if (note < 1 || note > 96) Fail("a note outside the module's eight octaves");
    const int v = std::clamp((volume * gain_ + 50) / 100, 1, 64);
    At(row).Play(row % kRows, channel, note, instrument, v, pan);
    used_[instrument] = true;
  }
  void KeyOff(int row, int channel) { At(row).KeyOff(row % kRows, channel); }

  // The patterns with instruments renumbered to those played, and those instruments made.
  Module Finish(const Piece& piece) {
    int number[kIEnd] = {};
    Module m{piece.title, kVoices, 6, piece.bpm, {}, {}};
    for (int i = 1; i < kIEnd; ++i)
      if (used_[i]) {
        m.instruments.push_back(kMakers[i]());
        number[i] = static_cast<int>(m.instruments.size());
      }
    for (Pattern& p : patterns_)
      for (int row = 0; row < kRows; ++row)
        for (int ch = 0; ch < kVoices; ++ch) {
          Cell& c = p.At(row, ch);
          if (c.instrument) c.instrument = number[c.instrument];
        }
    m.patterns = std::move(patterns_);
    return m;
  }

 private:
  Pattern& At(int row) { return patterns_[static_cast<size_t>(row / kRows) % patterns_.size()]; }

  std::vector<Pattern> patterns_;
  int gain_;
  bool used_[kIEnd] = {};
};

Module Compose(const Piece& piece) {
  int bars = 0;
  for (const Section& s : piece.form) bars += static_cast<int>(s.chords.size());
  const int barsPerPattern = kRows / kRowsPerBar;
  if (bars % barsPerPattern != 0) Fail("a piece fills whole patterns");
  Score score(bars / barsPerPattern, piece.gain);
  int bar = 0;
  for (const Section& section : piece.form) {
    const int tonic = Note(piece.tonic) + section.key;
    const unsigned tex = section.texture;
    for (size_t i = 0; i < section.chords.size(); ++i, ++bar) {
      const int base = bar * kRowsPerBar;
      const int root = section.chords[i];
      const bool last = bar == bars - 1;
      const int degreeBase = root >= 4 ? root - 7 : root;

      // Pads: the triad folded into the octave around the tonic, so chords move by small steps.
      // The groups alternate over an even number of bars, so the loop keeps the alternation.
      const int group = bar % 2 == 0 ? kVPad : kVPad + 3;
      const int other = bar % 2 == 0 ? kVPad + 3 : kVPad;
      const int pan[3] = {0x60, 0x80, 0xA0};
      for (int v = 0; v < 3; ++v) {
        const int semis = ((Degree(piece.scale, root + 2 * v) + 5) % 12 + 12) % 12 - 5;
        score.Play(base, group + v, tonic + semis, tex & kDark ? kIDarkPad : kIPad, 34, pan[v]);
        score.KeyOff(base, other + v);
        if (last && piece.fadeAtEnd) score.KeyOff(base + 8, group + v);
      }

      // Bass two octaves down, the root held or walking to the fifth and the octave.
      const int low = tonic - 24 + (Degree(piece.scale, root) % 12 + 12) % 12;
      score.Play(base, kVBass, low, kIBass, 56, 0x80);
      if (tex & kBassWalk) {
        score.Play(base + 6, kVBass, low, kIBass, 34, 0x80);
        score.Play(base + 8, kVBass, low + 7, kIBass, 48, 0x80);
        score.Play(base + 12, kVBass, low + 12, kIBass, 40, 0x80);
      } else if (!(last && piece.fadeAtEnd)) {
        score.Play(base + 8, kVBass, low + 7, kIBass, 40, 0x80);
      }

      // Harp: up and down the chord from the tonic's octave.
      if (tex & (kArpQuarter | kArpEighth)) {
        static const int kShape[8] = {0, 2, 4, 7, 9, 7, 4, 2};
        const int step = tex & kArpEighth ? 2 : 4;
        // A jingle's last half bar is left to the ringing chord, a breath before it comes round.
        const int end = last && piece.fadeAtEnd ? kRowsPerBar / 2 : kRowsPerBar;
        for (int r = 0, k = 0; r < end; r += step, ++k) {
          const int note = tonic + Degree(piece.scale, degreeBase + kShape[k % 8]);
          score.Play(base + r, kVArp + k % 2, note, kIHarp, k == 0 ? 30 : 22, k % 2 ? 0x58 : 0xA8);
        }
      }

      // Tune an octave above the harp, with its echo three rows behind on the other side.
      const int motif = section.motifs[i % section.motifs.size()];
      if ((tex & kTune) && motif >= 0) {
        for (const Step& s : Vary(piece.motifs[motif], section.variation)) {
          int note = tonic + 12 + Degree(piece.scale, degreeBase + s.offset);
          // Above C-7 a struck tone only whistles: such a note comes back an octave.
          if (note > Note("C-7")) note -= 12;
          score.Play(base + s.row, kVLead, note, section.lead, s.volume, 0x70);
          if (tex & kTuneEcho)
            score.Play(base + s.row + kEchoDelay, kVEcho, note, section.lead, s.volume / 3, 0xB0);
        }
      }

      for (int beat = 0; beat < 4; ++beat) {
        const int row = base + beat * 4;
        if (tex & kBeat) score.Play(row, kVTick, Note("C-4"), kITick, beat == 0 ? 26 : 16, 0x90);
        if (tex & kOffBeat) score.Play(row + 2, kVTick, Note("G-4"), kITick, 10, 0x70);
        if (tex & kGroove) {
          if (beat % 2 == 0) score.Play(row, kVThump, Note("C-4"), kIThump, 50, 0x80);
          score.Play(row + 2, kVShaker, Note("C-4"), kIShaker, beat % 2 ? 20 : 14, 0x68);
        }
      }
    }
  }
  return score.Finish(piece);
}

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

using V = Variation;

// Each looping piece opens and closes with the same texture, and its last bar stands on a chord
// that leads into the first, so the loop point passes unheard.

// music (the menu): "Vellichord", C major at 96 beats a minute, 72 bars, 3 min. A welcoming
// marimba tune with its echo over pads, plucked bass and a light tick; the bell takes the
// middle eight, a quiet bridge in the relative minor lifts a whole step to D major for the
// tune's return, and a last round in C leads home.
Module MenuMusic() {
  Piece piece{"Vellichord", 96, "C-4", kMajor};
  piece.motifs = {
      {{0, 2, 56}, {4, 4, 50}, {8, 5, 52}, {12, 4, 48}},   // 0: over I
      {{0, 4, 54}, {6, 2, 46}, {8, 3, 48}, {12, 4, 50}},   // 1: over vi
      {{0, 2, 54}, {6, 4, 50}, {8, 2, 48}, {12, 1, 46}},   // 2: over IV
      {{0, 7, 54}, {4, 5, 48}, {8, 4, 50}},                // 3: over V, a breath
      {{0, 2, 56}, {4, 4, 50}, {8, 7, 54}, {12, 4, 48}},   // 4: over I, higher
      {{0, 7, 54}, {4, 6, 50}, {8, 4, 48}, {12, 2, 46}},   // 5: over vi, falling
      {{0, 0, 52}, {4, 2, 48}, {8, 4, 50}, {12, 3, 46}},   // 6: over ii
      {{0, 7, 54}, {12, 4, 46}},                           // 7: over V, held
      {{0, 4, 54}, {4, 2, 48}, {8, 0, 48}, {12, 2, 46}},   // 8: down and back
      {{0, 9, 54}, {4, 7, 48}, {8, 4, 50}, {12, 7, 46}},   // 9: over V, leaping
      {{0, 0, 52}, {4, 2, 48}, {8, 4, 52}, {12, 2, 46}},   // 10: up and back
      {{0, 7, 54}, {6, 4, 46}, {8, 2, 48}, {12, 4, 48}},   // 11: over vi
      {{0, 7, 54}, {4, 9, 50}, {8, 11, 54}, {12, 9, 48}},  // 12: climbing
      {{0, 7, 54}, {8, 6, 48}, {12, 4, 46}},               // 13: settling
  };
  const std::vector<int> verse = {0, 5, 3, 4, 0, 5, 1, 4};
  const std::vector<int> verseTune = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<int> lift = {3, 4, 2, 5, 3, 4, 1, 4};
  const std::vector<int> liftTune = {8, 9, 10, 11, 10, 12, 8, 13};
  const unsigned song = kTune | kTuneEcho | kBeat;
  piece.form = {
      {{0, 5, 3, 4}, {-1}, kArpQuarter | kBeat},
      {verse, verseTune, song, kIMarimba},
      {verse, verseTune, song | kBassWalk | kArpEighth, kIMarimba, V::kOrnament},
      {lift, liftTune, song | kBassWalk | kArpQuarter, kIBell},
      {verse, verseTune, song | kBassWalk | kOffBeat, kIMarimba, V::kInvert},
      {{5, 2, 3, 0, 5, 2, 1, 4},
       {7, 3, 2, 0, 7, 3, 6, 7},
       kTune | kArpEighth | kDark,
       kIHarp,
       V::kSparse},
      {verse, verseTune, song | kBassWalk | kArpEighth | kOffBeat, kIMarimba, V::kPlain, 2},
      {lift, liftTune, song | kBassWalk | kArpQuarter, kIBell, V::kOrnament, 2},
      {{3, 4, 0, 5, 3, 4, 1, 4}, {2, 3, 0, 1, 2, 13, 6, 7}, song | kArpQuarter, kIMarimba},
      {{0, 5, 3, 4}, {-1}, kArpQuarter | kBeat},
  };
  piece.gain = 100;
  return Compose(piece);
}

// level1: "Dew on the Web", a calm morning: F major at 84 beats a minute, 64 bars, 3 min 3 s.
// A glass bell over a walking harp; the marimba answers in the second theme, a hushed bridge in
// D minor turns to G major for both themes, and the bell brings the first home in F.
Module Level1() {
  Piece piece{"Dew on the Web", 84, "F-4", kMajor};
  piece.motifs = {
      {{0, 4, 52}, {4, 2, 44}, {8, 4, 50}, {12, 7, 46}},
      {{0, 7, 52}, {6, 4, 44}, {8, 5, 48}, {12, 4, 44}},
      {{0, 2, 50}, {4, 4, 46}, {8, 2, 44}, {10, 1, 40}, {12, 0, 46}},
      {{0, 4, 52}, {8, 3, 44}, {12, 1, 40}},
      {{0, 9, 50}, {4, 7, 46}, {8, 4, 48}, {12, 2, 44}},
      {{0, 7, 50}, {2, 8, 40}, {4, 9, 46}, {8, 7, 48}, {12, 4, 44}},
  };
  const std::vector<int> a = {0, 4, 5, 3, 0, 4, 3, 4};
  const std::vector<int> b = {3, 4, 2, 5, 3, 4, 1, 4};
  const unsigned calm = kTune | kArpQuarter | kBeat;
  piece.form = {
      {{0, 4, 5, 3}, {-1}, kArpQuarter},
      {a, {0, 1, 2, 3}, calm},
      {a, {0, 1, 2, 3}, calm | kTuneEcho | kBassWalk, kIBell, V::kOrnament},
      {b, {4, 5, 4, 3, 4, 5, 2, 3}, kTune | kTuneEcho | kArpEighth | kBeat, kIMarimba},
      {{5, 2, 3, 0, 5, 2, 1, 4},
       {3, -1, 2, -1, 0, -1, 2, 3},
       kTune | kArpEighth | kDark,
       kIHarp,
       V::kInvert},
      {a, {0, 1, 2, 3}, calm | kTuneEcho | kBassWalk, kIBell, V::kHigh, 2},
      {{3, 4, 2, 5, 3, 4, 5, 1},
       {4, 5, 4, 3, 4, 5, 2, 3},
       kTune | kArpEighth | kBeat | kOffBeat,
       kIMarimba,
       V::kOrnament,
       2},
      {a, {0, 1, 2, 3, 0, 1, 2, -1}, calm | kTuneEcho | kBassWalk},
      {{0, 4, 3, 4}, {-1}, kArpQuarter},
  };
  piece.gain = 108;
  return Compose(piece);
}

// level2: "Spinning Marbles", lively: G major at 120 beats a minute, 88 bars, 2 min 56 s. A
// marimba tune over eighth-note harp, felt drum and shaker; a calmer bell break, both themes
// again a step up in A major, a dark break in E minor on the way back, and the themes in G.
Module Level2() {
  Piece piece{"Spinning Marbles", 120, "G-4", kMajor};
  piece.motifs = {
      {{0, 4, 52}, {3, 5, 40}, {6, 4, 46}, {8, 2, 48}, {10, 4, 42}, {12, 7, 50}},
      {{0, 7, 50}, {2, 6, 40}, {4, 4, 46}, {8, 5, 48}, {12, 4, 46}, {14, 2, 40}},
      {{0, 2, 50}, {4, 0, 44}, {6, 2, 42}, {8, 4, 50}, {11, 2, 40}, {12, 1, 44}},
      {{0, 0, 50}, {4, 4, 46}, {8, 0, 44}},
      {{0, 9, 50}, {2, 7, 42}, {4, 9, 46}, {6, 11, 42}, {8, 9, 50}, {12, 7, 46}},
      {{0, 4, 48}, {6, 4, 40}, {8, 6, 46}, {12, 7, 50}},
  };
  const std::vector<int> a = {0, 3, 5, 4, 0, 3, 1, 4};
  const std::vector<int> aTune = {0, 1, 2, 3, 0, 1, 5, 3};
  const std::vector<int> b = {5, 3, 0, 4, 5, 3, 1, 4};
  const std::vector<int> bTune = {4, 1, 4, 5, 4, 1, 2, 3};
  const unsigned full = kTune | kArpEighth | kGroove | kBeat | kBassWalk;
  piece.form = {
      {{0, 3, 0, 4}, {-1}, kArpEighth | kGroove},
      {a, aTune, full, kIMarimba},
      {b, bTune, full | kTuneEcho, kIMarimba},
      {a, aTune, full | kOffBeat, kIMarimba, V::kOrnament},
      {{5, 2, 3, 0, 5, 2, 3, 4},
       {-1, 0, -1, 1, -1, 2, -1, 5},
       kTune | kTuneEcho | kArpQuarter,
       kIBell},
      {a, aTune, full | kTuneEcho, kIMarimba, V::kPlain, 2},
      {b, bTune, full, kIMarimba, V::kInvert, 2},
      {a, aTune, kTune | kArpEighth | kGroove | kBassWalk, kIBell, V::kOrnament, 2},
      {{5, 2, 3, 0, 5, 2, 3, 4},
       {0, -1, 1, -1, 2, -1, 5, -1},
       kTune | kArpQuarter | kDark,
       kIHarp,
       V::kSparse},
      {a, aTune, full | kTuneEcho, kIMarimba},
      {b, bTune, full | kOffBeat, kIMarimba, V::kOrnament},
      {{0, 3, 1, 4}, {-1}, kArpEighth | kGroove},
  };
  piece.gain = 100;
  return Compose(piece);
}

// level3: "Moonlit Glass", a night: A minor at 76 beats a minute, 56 bars, 2 min 57 s. A sparse
// glass bell with its echo over a dark pad and a slow harp; the moon rises in a brighter middle
// with ticks and walking bass, the themes return a step up in B minor, then home in A minor.
Module Level3() {
  Piece piece{"Moonlit Glass", 76, "A-3", kMinor};
  piece.motifs = {
      {{0, 4, 50}, {8, 2, 44}, {12, 3, 40}},
      {{0, 2, 48}, {6, 1, 40}, {8, 0, 46}},
      {{0, 7, 50}, {4, 6, 42}, {8, 4, 48}, {14, 2, 40}},
      {{0, 4, 46}, {10, 6, 44}},
  };
  const std::vector<int> a = {0, 5, 3, 4, 0, 5, 6, 4};
  const std::vector<int> aTune = {0, 1, 0, 3, 0, 1, 2, 3};
  const std::vector<int> b = {5, 6, 0, 0, 5, 6, 3, 4};
  const std::vector<int> bTune = {2, 1, 2, -1, 2, 1, 0, 3};
  const unsigned night = kTune | kTuneEcho | kArpEighth | kDark;
  piece.form = {
      {{0, 5, 3, 4}, {-1}, kArpEighth | kDark},
      {a, aTune, night},
      {a, aTune, kTune | kArpQuarter | kDark, kIMarimba, V::kOrnament},
      {b, bTune, kTune | kTuneEcho | kArpQuarter | kBeat | kBassWalk},
      {a, aTune, night | kBeat, kIBell, V::kHigh, 2},
      {{5, 6, 0, 0, 5, 6, 0, 3},
       bTune,
       kTune | kArpQuarter | kBeat | kBassWalk,
       kIMarimba,
       V::kInvert,
       2},
      {a, {0, 1, 0, 3, 0, 1, 2, -1}, night},
      {{0, 5, 3, 4}, {-1}, kArpEighth | kDark},
  };
  piece.gain = 98;
  return Compose(piece);
}

// map: the map's jingle: four bars in C major at 112 beats a minute, a glass-bell call rising
// over eighth-note harp through I-IV-V and home, then letting the last chord ring out; 8.6 s.
Module MapJingle() {
  Piece piece{"Map", 112, "C-4", kMajor};
  piece.motifs = {
      {{0, 2, 50}, {4, 4, 46}, {8, 7, 54}},
      {{0, 4, 50}, {4, 5, 44}, {8, 7, 52}},
      {{0, 4, 50}, {4, 6, 46}, {8, 8, 54}, {12, 7, 44}},
      {{0, 7, 58}},
  };
  piece.form = {{{0, 3, 4, 0}, {0, 1, 2, 3}, kTune | kTuneEcho | kArpEighth}};
  piece.fadeAtEnd = true;
  return Compose(piece);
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
