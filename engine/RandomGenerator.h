// The game's one pseudo-random source. The engine owns it and seeds it from the host at start
// (the headless host gives a fixed seed), so the same seed plays the same game. The sequence is
// our own (PCG32 with an unbiased bounded draw), the same on every compiler and library.
#pragma once

#include <cstdint>

namespace vc {

class TRandomGenerator {
 public:
  explicit TRandomGenerator(uint32_t seed = 0) { Seed(seed); }

  void Seed(uint32_t seed);
  // A whole number 0 .. n - 1, uniformly; 0 when n <= 0.
  int32_t Random(int32_t n);
  // So that code drawing through a function of n (a std::function<int(int)>) can take
  // std::ref of the generator.
  int operator()(int n) { return Random(n); }

 private:
  uint32_t Next();

  uint64_t state_ = 0;
};

}  // namespace vc
