/*
 * Checks the seeded generator. Equal seeds give equal sequences and reseeding starts the sequence
 * again. Draws fall in [0, n) and spread evenly. A bound of zero or less answers zero without
 * moving the sequence on. The generator can also be held in a std::function of the bound.
 */
#include "engine/RandomGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vc {
namespace {

// Collects `count` draws below n in order, so two generators can be compared by their whole
// sequences.
std::vector<int32_t> Draws(TRandomGenerator& g, int32_t n, int count) {
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(g.Random(n));
  return out;
}

TEST(RandomGenerator, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
  TRandomGenerator a(7), b(7), c(8);
  const std::vector<int32_t> first = Draws(a, 1000, 50);
  EXPECT_EQ(first, Draws(b, 1000, 50));
  EXPECT_NE(first, Draws(c, 1000, 50));
  a.Seed(7);
  EXPECT_EQ(first, Draws(a, 1000, 50)) << "reseeding starts the sequence again";
}

TEST(RandomGenerator, DrawsStayInRangeAndCoverIt) {
  TRandomGenerator g(12345);
  for (int32_t n : {1, 2, 3, 7, 360, 1000, INT32_MAX}) {
    for (int i = 0; i < 2000; ++i) {
      const int32_t r = g.Random(n);
      ASSERT_GE(r, 0) << n;
      ASSERT_LT(r, n) << n;
    }
  }
  // Every value of a small range comes up, in roughly equal shares.
  std::vector<int> seen(6, 0);
  // 60000 draws over 6 values expect 10000 of each; the band 9000..11000 allows about ten percent
  // either way.
  for (int i = 0; i < 60000; ++i) ++seen[g.Random(6)];
  for (int count : seen) {
    EXPECT_GT(count, 9000);
    EXPECT_LT(count, 11000);
  }
}

TEST(RandomGenerator, ABoundOfZeroOrLessAnswersZeroAndDrawsNothing) {
  TRandomGenerator g(3), reference(3);
  // `reference` is not drawn from here, so the next line compares the first real draw of each
  // generator.
  for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(g.Random(n), 0) << n;
  EXPECT_EQ(g.Random(100), reference.Random(100)) << "the empty draws left the sequence alone";
}

TEST(RandomGenerator, PassesAsAFunctionOfTheBound) {
  TRandomGenerator g(5), reference(5);
  // std::ref keeps g itself inside the function, so each call moves g on; the two calls must match
  // the reference's first and second draws.
  const std::function<int(int)> source = std::ref(g);
  EXPECT_EQ(source(50), reference.Random(50));
  EXPECT_EQ(source(50), reference.Random(50));
}

}  // namespace
}  // namespace vc
