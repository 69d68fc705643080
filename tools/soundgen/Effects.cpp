// Every effect shares one palette so the set sounds like one game: glass and marble knocks,
// soft mallets, plucked strings, chimes and airy whooshes. Pitches stay on C major/A minor, so
// effects that overlap the music or each other never clash.

#include "tools/soundgen/Effects.h"

#include <cmath>

#include "tools/soundgen/Synth.h"

namespace vc::soundgen {
namespace {

// A small glass marble: the free bar's modes, the upper ones short.
Wave Glass(double hz, double seconds, double ring = 0.25, double tap = 0.15) {
  return Strike(hz, seconds, {{1, 1.0, ring}, {2.76, 0.35, ring * 0.3}, {5.4, 0.12, ring * 0.12}},
                tap);
}
// A chime: near-harmonic bell modes, long and shimmering.
Wave Chime(double hz, double seconds, double ring = 0.45) {
  return Strike(hz, seconds,
                {{1, 1.0, ring},
                 {2.0, 0.4, ring * 0.6},
                 {3.01, 0.22, ring * 0.35},
                 {4.17, 0.1, ring * 0.2},
                 {1.003, 0.5, ring}},
                0.05);
}
// A soft felt mallet on wood: few overtones, a quick fall.
Wave Mallet(double hz, double seconds, double ring = 0.12) {
  return Strike(hz, seconds, {{1, 1.0, ring}, {3.9, 0.18, ring * 0.25}, {9.2, 0.04, ring * 0.1}},
                0.3);
}

// ---- Button click ---------------------------------------------------------------------------

// click: a short wooden "tock": a tone gliding down from 2.2 kHz to 1.4 kHz, a lower body tone
// and a breath of filtered noise for the contact, under a 1.5 ms attack and a 45 ms decay.
std::vector<int16_t> Click() {
  const size_t length = kWavRate * 45 / 1000;
  Wave wave(length);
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

// ---- The board ------------------------------------------------------------------------------

// swap1..3: two marbles trading places: a faint glassy roll, then two glass knocks (a fifth, a
// third or a fourth apart; each variant a step higher).
std::vector<int16_t> Swap(int variant) {
  static const double kFirst[] = {76, 77, 79};  // E5, F5, G5
  static const double kInterval[] = {7, 4, 5};  // to B5, A5, C6
  const double first = kFirst[variant - 1];
  Wave w = Whoosh(0.22, 1400, 2600, 1800, 0.5, 0x1000 + variant);
  for (double& v : w) v *= 0.25;
  MixAt(w, Glass(Hz(first), 0.3, 0.16), 0.02);
  MixAt(w, Glass(Hz(first + kInterval[variant - 1]), 0.3, 0.18), 0.075 + 0.01 * variant, 0.8);
  return FinishEffect(w);
}
std::vector<int16_t> Swap1() {
  return Swap(1);
}
std::vector<int16_t> Swap2() {
  return Swap(2);
}
std::vector<int16_t> Swap3() {
  return Swap(3);
}

// drop: a marble settling into its hole: a soft plop gliding down an octave over a muted wooden
// thud, and a smaller bounce after it.
std::vector<int16_t> Drop() {
  auto plop = [](double gain) {
    const size_t length = kWavRate * 18 / 100;
    Wave w(length);
    double phase = 0;
    for (size_t i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / kWavRate;
      phase += kTwoPi * (330.0 + 370.0 * std::exp(-t / 0.025)) / kWavRate;
      w[i] = gain * std::sin(phase) * std::exp(-t / 0.05);
    }
    Fade(w, kWavRate / 1000, kWavRate / 100);
    return w;
  };
  Wave w = plop(1.0);
  MixAt(w, Mallet(Hz(45), 0.2, 0.06), 0.0, 0.7);  // A2 body
  MixAt(w, plop(0.35), 0.12);
  w.resize(kWavRate * 34 / 100);
  return FinishEffect(w);
}

// appearance: new marbles fading in: an airy rising whoosh under a soft three-note glass
// shimmer (E6, G6, B6).
std::vector<int16_t> Appearance() {
  Wave w = Whoosh(0.5, 700, 3500, 5000, 0.6, 0x2001);
  for (double& v : w) v *= 0.6;
  const double notes[] = {88, 91, 95};
  for (int i = 0; i < 3; ++i) MixAt(w, Glass(Hz(notes[i]), 0.35, 0.2, 0.05), 0.08 + 0.07 * i, 0.5);
  w.resize(kWavRate * 55 / 100);
  return FinishEffect(w);
}

// explosion1..5: a chain bursting: a breathy downward burst of noise under a glassy crash of bell
// modes; the cascade variants 3..5 ring higher, fuller and a little longer.
std::vector<int16_t> Explosion(int variant) {
  static const double kRoot[] = {84, 86, 88, 91, 93};  // C6 D6 E6 G6 A6
  const double root = kRoot[variant - 1];
  const double seconds = 0.45 + 0.04 * variant;
  Wave w = Whoosh(0.3, 4500, 2200, 800, 0.1, 0x3000 + variant);
  for (double& v : w) v *= 0.5;
  const double chord[] = {0, 7, 12, 16, 19};
  const int voices = variant < 3 ? 3 : variant;
  for (int i = 0; i < voices; ++i)
    MixAt(w, Glass(Hz(root + chord[i] - 12), seconds, 0.18 + 0.03 * variant, 0.1), 0.004 * i,
          0.45 / (1 + 0.3 * i));
  MixAt(w, Chime(Hz(root), seconds - 0.02, 0.2), 0.01, 0.25);
  return FinishEffect(w);
}
std::vector<int16_t> Explosion1() {
  return Explosion(1);
}
std::vector<int16_t> Explosion2() {
  return Explosion(2);
}
std::vector<int16_t> Explosion3() {
  return Explosion(3);
}
std::vector<int16_t> Explosion4() {
  return Explosion(4);
}
std::vector<int16_t> Explosion5() {
  return Explosion(5);
}

// letter_fly: a letter taking off: a long airy whoosh sweeping up and back down, with a faint
// glassy whistle riding on it.
std::vector<int16_t> LetterFly() {
  const double seconds = 0.7;
  Wave w = Whoosh(seconds, 500, 3200, 900, 0.45, 0x4001);
  const size_t length = w.size();
  double phase = 0;
  for (size_t i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / length;
    phase += kTwoPi * (1200.0 + 900.0 * std::sin(std::numbers::pi * x)) / kWavRate;
    w[i] += 0.05 * std::sin(phase) * std::pow(std::sin(std::numbers::pi * x), 3);
  }
  return FinishEffect(w);
}

// letter: the letter landing on its tile: a plucked-string fifth (A4 and E5) over a soft mallet.
std::vector<int16_t> Letter() {
  Wave w = Pluck(Hz(69), 0.6, 0.6, 0.25);
  MixAt(w, Pluck(Hz(76), 0.58, 0.6, 0.22), 0.015, 0.8);
  MixAt(w, Mallet(Hz(57), 0.3), 0.0, 0.5);
  return FinishEffect(w);
}

// add_life: an extra life: a rising major arpeggio of chimes (C6 E6 G6 C7) with a shimmering
// tail.
std::vector<int16_t> AddLife() {
  Wave w;
  const double notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) MixAt(w, Chime(Hz(notes[i]), 0.9 - 0.09 * i, 0.3), 0.09 * i);
  MixAt(w, Whoosh(0.6, 3000, 6000, 4000, 0.3, 0x5001), 0.25, 0.3);
  w.resize(kWavRate * 95 / 100);
  return FinishEffect(w);
}

// hint: a hint: two soft glass chimes rising a fourth (G5 to C6), unhurried.
std::vector<int16_t> Hint() {
  Wave w = Chime(Hz(79), 0.4, 0.25);
  MixAt(w, Chime(Hz(84), 0.42, 0.28), 0.14);
  return FinishEffect(w);
}

// choice: picking a marble: one short, soft mallet tap on glass (A5).
std::vector<int16_t> Choice() {
  Wave w = Strike(Hz(81), 0.14, {{1, 1.0, 0.05}, {2.76, 0.3, 0.015}, {5.4, 0.1, 0.006}}, 0.25);
  return FinishEffect(w);
}

// shine: the idle shine: a quick, faint downward run of tiny high bell pings over a breath.
std::vector<int16_t> Shine() {
  Wave w = Whoosh(0.5, 5000, 6500, 4500, 0.3, 0x6001);
  for (double& v : w) v *= 0.15;
  const double notes[] = {108, 105, 103, 100, 98, 96};  // C8 A7 G7 E7 D7 C7
  for (int i = 0; i < 6; ++i)
    MixAt(w, Glass(Hz(notes[i]), 0.2, 0.06, 0.0), 0.035 * i, 0.6 - 0.06 * i);
  w.resize(kWavRate / 2);
  return FinishEffect(w);
}

// ---- The game's screens ---------------------------------------------------------------------

// level_complete: level won: a plucked-string fanfare C5-E5-G5-C6 landing on a ringing chime
// chord.
std::vector<int16_t> LevelComplete() {
  Wave w;
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) MixAt(w, Pluck(Hz(notes[i]), 0.5, 0.7, 0.25), 0.11 * i, 0.8);
  for (double n : {84.0, 88.0, 91.0}) MixAt(w, Chime(Hz(n), 0.85, 0.4), 0.44, 0.4);
  MixAt(w, Mallet(Hz(48), 0.5, 0.2), 0.44, 0.5);
  w.resize(kWavRate * 13 / 10);
  return FinishEffect(w);
}

// level_failed: level lost: three soft plucked notes falling through a minor chord (A4, F4, D4)
// into a low muted thud.
std::vector<int16_t> LevelFailed() {
  Wave w;
  const double notes[] = {69, 65, 62};
  for (int i = 0; i < 3; ++i) MixAt(w, Pluck(Hz(notes[i]), 0.6, 0.35, 0.3), 0.2 * i);
  MixAt(w, Mallet(Hz(38), 0.5, 0.15), 0.4, 0.8);  // D2
  w.resize(kWavRate * 12 / 10);
  return FinishEffect(w);
}

// tick: the level timer's last seconds: a dry, high wooden tick.
std::vector<int16_t> Tick() {
  Wave w = Strike(2200, 0.08, {{1, 1.0, 0.035}, {1.7, 0.5, 0.012}, {2.9, 0.3, 0.004}}, 0.1);
  return FinishEffect(w);
}

// game_over: game over: a slow descending minor chime line (E5, C5, A4) over a low soft mallet,
// fading long.
std::vector<int16_t> GameOver() {
  Wave w;
  const double notes[] = {76, 72, 69};
  for (int i = 0; i < 3; ++i) MixAt(w, Chime(Hz(notes[i]), 1.45 - 0.3 * i, 0.35), 0.3 * i, 0.7);
  MixAt(w, Mallet(Hz(45), 0.9, 0.3), 0.6, 0.6);
  w.resize(kWavRate * 145 / 100);
  return FinishEffect(w);
}

// map_appear: the map unfolding: a soft whoosh rising into a warm two-chime chord (C5 and G5).
std::vector<int16_t> MapAppear() {
  Wave w = Whoosh(0.55, 300, 2000, 2600, 0.8, 0x7001);
  MixAt(w, Chime(Hz(72), 0.5, 0.3), 0.4, 0.5);
  MixAt(w, Chime(Hz(79), 0.48, 0.3), 0.42, 0.35);
  w.resize(kWavRate * 9 / 10);
  return FinishEffect(w);
}

// ---- A level's course -----------------------------------------------------------------------

// startgame1..2: a level begins: a quick rising plucked arpeggio over a soft mallet, opening onto
// a chime (variant 1 climbs a C major triad to G5, variant 2 an F major one to A5).
std::vector<int16_t> StartGame(int variant) {
  static const double kNotes[2][4] = {{60, 64, 67, 72}, {65, 69, 72, 77}};
  static const double kTop[] = {79, 81};
  const double* notes = kNotes[variant - 1];
  Wave w = Mallet(Hz(notes[0] - 12), 0.3, 0.1);
  for (double& v : w) v *= 0.5;
  for (int i = 0; i < 4; ++i) MixAt(w, Pluck(Hz(notes[i]), 0.35, 0.65, 0.16), 0.06 * i, 0.7);
  MixAt(w, Chime(Hz(kTop[variant - 1]), 0.32, 0.2), 0.22, 0.45);
  w.resize(kWavRate * 55 / 100);
  return FinishEffect(w);
}
std::vector<int16_t> StartGame1() {
  return StartGame(1);
}
std::vector<int16_t> StartGame2() {
  return StartGame(2);
}

// fill: marbles pouring into the web: a soft cascade of small glass taps, each a little lower
// and quieter, over a faint breath. The steps are uneven so it never ticks like a clock.
std::vector<int16_t> Fill() {
  Wave w = Whoosh(0.5, 2500, 3500, 1500, 0.3, 0x8001);
  for (double& v : w) v *= 0.12;
  const double notes[] = {100, 96, 93, 91, 88, 86, 84, 81, 79};  // E7 down the scale to G5
  const double gaps[] = {0, 0.04, 0.03, 0.05, 0.035, 0.045, 0.06, 0.04, 0.05};
  double at = 0.005;
  for (int i = 0; i < 9; ++i) {
    at += gaps[i];
    MixAt(w, Glass(Hz(notes[i]), 0.12, 0.03, 0.04), at, 0.55 - 0.035 * i);
  }
  w.resize(kWavRate / 2);
  return FinishEffect(w);
}

// level_complete1..3: the marbles dropping off the finished web: the fanfare's plucked strings
// running down a C major chord in a pattern of their own onto a low mallet and a chime.
std::vector<int16_t> LevelCompleteDrop(int variant) {
  static const double kNotes[3][6] = {{84, 79, 76, 72, 67, 64},   // straight down
                                      {84, 76, 79, 72, 76, 67},   // tumbling
                                      {88, 84, 79, 84, 76, 72}};  // bouncing
  static const double kGap[] = {0.1, 0.085, 0.07};
  const double* notes = kNotes[variant - 1];
  Wave w;
  for (int i = 0; i < 6; ++i)
    MixAt(w, Pluck(Hz(notes[i]), 0.45, 0.7, 0.22), kGap[variant - 1] * i, 0.8 - 0.05 * i);
  const double end = kGap[variant - 1] * 6;
  MixAt(w, Mallet(Hz(48), 0.4, 0.15), end, 0.5);
  MixAt(w, Chime(Hz(notes[5] + 12), 0.45, 0.3), end, 0.3);
  w.resize(kWavRate * 11 / 10);
  return FinishEffect(w);
}
std::vector<int16_t> LevelComplete1() {
  return LevelCompleteDrop(1);
}
std::vector<int16_t> LevelComplete2() {
  return LevelCompleteDrop(2);
}
std::vector<int16_t> LevelComplete3() {
  return LevelCompleteDrop(3);
}

// time_bonus: one step of the time bonus count: a tiny, soft glass ping (E6). It is replayed as
// fast as it ends, so it stays short, round and free of any click or hiss.
std::vector<int16_t> TimeBonus() {
  Wave w = Strike(Hz(88), 0.07, {{1, 1.0, 0.018}, {2.0, 0.15, 0.008}}, 0.0);
  return FinishEffect(w);
}

// loose_life: a life lost: a plucked note sliding down a minor third and then a fifth (E5, C#5,
// F#4) onto a muted low thud.
std::vector<int16_t> LooseLife() {
  Wave w;
  const double notes[] = {76, 73, 66};
  for (int i = 0; i < 3; ++i) MixAt(w, Pluck(Hz(notes[i]), 0.5, 0.45, 0.25), 0.16 * i, 0.8);
  // A soft downward glide under the notes, the "sigh".
  const size_t length = kWavRate * 6 / 10;
  Wave glide(length);
  double phase = 0;
  for (size_t i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / length;
    phase += kTwoPi * Hz(64 - 12 * x) / kWavRate;
    glide[i] = 0.15 * std::sin(phase) * std::sin(std::numbers::pi * x);
  }
  MixAt(w, glide, 0.05);
  MixAt(w, Mallet(Hz(42), 0.5, 0.14), 0.32, 0.8);  // F#2
  w.resize(kWavRate);
  return FinishEffect(w);
}

// time1..3: the level timer's minute warnings (1: one minute left, the most urgent): the tick's
// wood under chimes, more of them, higher and closer together as time runs short.
std::vector<int16_t> TimeWarning(int minutes) {
  const int count = 5 - minutes;              // 2, 3 or 4 chimes
  const double root = 84 - 3 * minutes;       // A5, C6, D#6
  const double gap = 0.07 + 0.025 * minutes;  // 0.095 .. 0.145 s apart
  Wave w;
  for (int i = 0; i < count; ++i) {
    MixAt(w, Chime(Hz(root + (i % 2) * 5), 0.25, 0.1), gap * i, 0.7);
    MixAt(w, Strike(Hz(root - 12), 0.06, {{1, 1.0, 0.012}, {1.7, 0.5, 0.006}}, 0.3), gap * i, 0.4);
  }
  w.resize(kWavRate * 55 / 100);
  return FinishEffect(w);
}
std::vector<int16_t> Time1() {
  return TimeWarning(1);
}
std::vector<int16_t> Time2() {
  return TimeWarning(2);
}
std::vector<int16_t> Time3() {
  return TimeWarning(3);
}

// attention: the last seconds of a timed level: a soft heartbeat (two low mallet beats and a
// muted pitched thump) with a rest after it, since it is replayed for as long as time runs out.
std::vector<int16_t> Attention() {
  Wave w = Mallet(Hz(45), 0.2, 0.07);  // A2
  MixAt(w, Strike(Hz(69), 0.15, {{1, 1.0, 0.04}, {2.0, 0.2, 0.02}}, 0.1), 0.0, 0.35);
  MixAt(w, Mallet(Hz(45), 0.2, 0.06), 0.16, 0.7);
  MixAt(w, Strike(Hz(69), 0.12, {{1, 1.0, 0.03}, {2.0, 0.2, 0.015}}, 0.1), 0.16, 0.25);
  w.resize(kWavRate / 2);
  return FinishEffect(w);
}

// show_window: a dialog opening: a short airy swish up into one soft chime (E6).
std::vector<int16_t> ShowWindow() {
  Wave w = Whoosh(0.25, 600, 2000, 2800, 0.7, 0x9001);
  for (double& v : w) v *= 0.5;
  MixAt(w, Chime(Hz(88), 0.2, 0.12), 0.16, 0.3);
  return FinishEffect(w);
}

}  // namespace

const std::vector<Effect>& Effects() {
  static const std::vector<Effect> effects = {
      {"click", Click},
      {"swap1", Swap1},
      {"swap2", Swap2},
      {"swap3", Swap3},
      {"drop", Drop},
      {"appearance", Appearance},
      {"explosion1", Explosion1},
      {"explosion2", Explosion2},
      {"explosion3", Explosion3},
      {"explosion4", Explosion4},
      {"explosion5", Explosion5},
      {"letter_fly", LetterFly},
      {"letter", Letter},
      {"add_life", AddLife},
      {"hint", Hint},
      {"choice", Choice},
      {"shine", Shine},
      {"level_complete", LevelComplete},
      {"level_failed", LevelFailed},
      {"tick", Tick},
      {"game_over", GameOver},
      {"map_appear", MapAppear},
      {"startgame1", StartGame1},
      {"startgame2", StartGame2},
      {"fill", Fill},
      {"level_complete1", LevelComplete1},
      {"level_complete2", LevelComplete2},
      {"level_complete3", LevelComplete3},
      {"time_bonus", TimeBonus},
      {"loose_life", LooseLife},
      {"time1", Time1},
      {"time2", Time2},
      {"time3", Time3},
      {"attention", Attention},
      {"show_window", ShowWindow},
  };
  return effects;
}

}  // namespace vc::soundgen
