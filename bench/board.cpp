// The hint search against one opaque 800x600 surface copy, the cheapest full-screen thing a
// frame does anyway: BM_HintSearch/<ours|copy>.
//
// ours  every swap along the 88 links of a full 6 x 8 board without a chain, each tested with
//       HasAnyChain on a snapshot (the search a hint and the stuck test make; no swap is found,
//       so every link is tried)
// copy  the reference: an opaque 800x600 copy onto the back buffer
//
// The ratio to report is ours over copy.
#include <benchmark/benchmark.h>

#include "board/BoardRules.h"
#include "engine/EngineSurface.h"

namespace {

using namespace vc;

// Four colours in a pattern with no run and no chain-making swap.
TMatrix Board(const TWeb& web) {
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < web.Levels; ++r) {
    std::vector<int> row;
    for (int a = 0; a < web.Angles; ++a)
      row.push_back((a + 2 * r) % 4 < 2 ? (a + r) % 2 : 2 + (r + a / 2) % 2);
    rows.push_back(row);
  }
  return MakeMatrix(web, rows);
}

void BM_HintSearchOurs(benchmark::State& state) {
  const TWeb web;
  TMatrix m = Board(web);
  int moves = 0;
  for (auto _ : state) {
    moves = 0;
    for (int r = 1; r <= web.Levels; ++r) {
      for (int a = 0; a < web.Angles; ++a) {
        moves += SwapMakesChainOn(m, web, r, a, r, (a + 1) % web.Angles);
        if (r < web.Levels) moves += SwapMakesChainOn(m, web, r, a, r + 1, a);
      }
    }
    benchmark::DoNotOptimize(moves);
  }
  state.counters["moves"] = moves;
}
BENCHMARK(BM_HintSearchOurs)->Name("BM_HintSearch/ours");

void BM_HintSearchCopy(benchmark::State& state) {
  Ref<TSurface> source = Create<TSurface>();
  Ref<TSurface> back = Create<TSurface>();
  source->SetSize(800, 600);
  back->SetSize(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      source->SetPixel(x, y, TRGBQuad{255, uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
  const TRect r{0, 0, 800, 600};
  for (auto _ : state) {
    back->Draw(source.get(), r, r, 255);
    benchmark::DoNotOptimize(back->GetScanLine(0));
  }
}
BENCHMARK(BM_HintSearchCopy)->Name("BM_HintSearch/copy");

}  // namespace

BENCHMARK_MAIN();
