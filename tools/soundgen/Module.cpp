#include "tools/soundgen/Module.h"

#include <cmath>

#include "tools/soundgen/Synth.h"

namespace vc::soundgen {

int CycleLength(int relativeNote) {
  return 32 << (relativeNote / 12);
}

double PlaybackRate(int relativeNote, int octave) {
  return CycleLength(relativeNote) * 261.34 * std::pow(2.0, octave - 4);
}

int Note(std::string_view name) {
  static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = semitone[name[0] - 'A'];
  if (name[1] == '#') ++n;
  return (name[2] - '0') * 12 + n + 1;
}

namespace {

void WritePattern(Bytes& b, const Pattern& p) {
  b.U32(9);  // pattern header length
  b.U8(0);   // packing type
  b.U16(kRows);
  const size_t sizeAt = b.Size();
  b.U16(0);
  const size_t start = b.Size();
  for (int row = 0; row < kRows; ++row) {
    for (int ch = 0; ch < p.Channels(); ++ch) {
      const Cell& c = p.At(row, ch);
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

}  // namespace

void WriteModule(const std::string& path, const Module& module) {
  const auto& patterns = module.patterns;
  if (patterns.empty() || patterns.size() > 256) Fail("a module needs 1 to 256 patterns");
  for (const Pattern& p : patterns)
    if (p.Channels() != module.channels) Fail("pattern of the wrong width");
  Bytes b;
  b.Text("Extended Module: ", 17);
  b.Text(module.title, 20);
  b.U8(0x1A);
  b.Text("Vellichord soundgen", 20);
  b.U16(0x0104);
  b.U32(276);  // header size from here: 20 bytes of fields and the 256-entry order table
  b.U16(static_cast<unsigned>(patterns.size()));  // song length
  b.U16(0);                                       // restart position: the loop starts over
  b.U16(static_cast<unsigned>(module.channels));
  b.U16(static_cast<unsigned>(patterns.size()));
  b.U16(static_cast<unsigned>(module.instruments.size()));
  b.U16(1);  // linear frequency table
  b.U16(static_cast<unsigned>(module.speed));
  b.U16(static_cast<unsigned>(module.bpm));
  for (int i = 0; i < 256; ++i) b.U8(i < static_cast<int>(patterns.size()) ? i : 0);
  for (const Pattern& p : patterns) WritePattern(b, p);
  for (const Instrument& ins : module.instruments) WriteInstrument(b, ins);
  b.Save(path);
}

}  // namespace vc::soundgen
