// The software extended real against this processor's x87 unit on many
// more operands than the test takes: every operation of the differential
// test on COUNT random operands (default 10^9), and FYL2X and F2XM1 on
// COUNT / 10 (each about a microsecond in software), with the share of last
// bits that differ and the largest errors against libquadmath. The
// operations run side by side on THREADS threads (default: every usable
// processor).
//   bench_soft_extended_differential [COUNT [THREADS]]
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/extended_math_tally.h"
#include "tests/support/extended_operations.h"

using namespace glimbo::test;

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000ull;
  unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  std::vector<std::function<bool()>> jobs;
  std::mutex print;
  uint64_t failures = 0;
  auto report = [&](const char* name, const Differences& d) {
    const std::lock_guard<std::mutex> lock(print);
    std::printf("%-10s %llu operands, %llu differ\n", name, static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(d.count));
    for (const std::string& f : d.first) std::printf("  %s\n", f.c_str());
    std::fflush(stdout);
    failures += d.count;
  };
  for (const BinaryOperation& op : kBinaryOperations)
    jobs.push_back([&, op] { report(op.name, RandomDifferences(op, count)); return true; });
  for (const UnaryOperation& op : kUnaryOperations)
    jobs.push_back([&, op] { report(op.name, RandomDifferences(op, count)); return true; });
  auto tallies = [&](const std::array<Tally, 2>& t) {
    const std::lock_guard<std::mutex> lock(print);
    for (const Tally& one : t) one.Print();
    std::fflush(stdout);
  };
  jobs.push_back([&] { tallies(LnTallies(count / 10, 0x1060)); return true; });
  jobs.push_back([&] { tallies(Exp2Minus1Tallies(count / 10, 0x2F0)); return true; });
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(threads, 1u); ++t)
    pool.emplace_back([&] {
      for (std::size_t j = next++; j < jobs.size(); j = next++) jobs[j]();
    });
  for (std::thread& t : pool) t.join();
  std::printf("%s\n", failures == 0 ? "no exact operation differs" : "SOME EXACT OPERATIONS DIFFER");
  return failures == 0 ? 0 : 1;
}
