// glimbo-cli's stream against the generator step alone: the cost per word of
// stepping, converting to floor(x * 2^32), storing it little-endian and
// writing the chunks to /dev/null, beside the cost per step of NextRandom
// with nothing else. Their ratio is the stream's overhead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "stats/state_words.h"
#include "tests/support/extended_literal.h"

namespace {

constexpr glimbo::stats::Extended kMultiplier = 4345;
constexpr std::size_t kChunkWords = 16384;  // as glimbo-cli's chunk

void BM_GeneratorStep(benchmark::State& state) {
  glimbo::stats::Extended x = glimbo::stats::ExtendedLiteral(0.2323L);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kChunkWords; ++i) x = glimbo::stats::NextRandom(x, kMultiplier);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kChunkWords));
}

void BM_StreamWords(benchmark::State& state) {
  const int null = ::open("/dev/null", O_WRONLY);
  std::vector<unsigned char> chunk(kChunkWords * 4);
  glimbo::stats::Extended x = glimbo::stats::ExtendedLiteral(0.2323L);
  for (auto _ : state) {
    glimbo::stats::FillStateWords(x, kMultiplier, chunk.data(), kChunkWords);
    if (::write(null, chunk.data(), chunk.size()) < 0) state.SkipWithError("write");
  }
  ::close(null);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kChunkWords));
}

BENCHMARK(BM_GeneratorStep);
BENCHMARK(BM_StreamWords);

}  // namespace
