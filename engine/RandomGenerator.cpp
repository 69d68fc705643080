/*
 * Advances a 64-bit linear congruential state and turns each old state into a 32-bit output by an
 * xorshift and a rotation picked by its top five bits; Random maps that output onto 0 .. n - 1.
 */
#include "engine/RandomGenerator.h"

namespace vc {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

}  // namespace

void TRandomGenerator::Seed(uint32_t seed) {
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

uint32_t TRandomGenerator::Next() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const uint32_t rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int32_t TRandomGenerator::Random(int32_t n) {
  if (n <= 0) return 0;
  const uint32_t bound = static_cast<uint32_t>(n);
  // Multiply-and-shift with rejection of the few low products that would favour some results.
  uint64_t product = uint64_t{Next()} * bound;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < bound) {
    // This is 2^32 mod n, computed in 32 bits as (0 - n) % n; for n = 6 it is 4, so low parts 0 ..
    // 3 are drawn again.
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t{Next()} * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int32_t>(product >> 32);
}

}  // namespace vc
