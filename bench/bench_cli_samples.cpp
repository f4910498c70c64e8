// glimbo-cli writing a samples file of 10^7 points against the same run
// without the file, in turn within each iteration, so that both see the same
// machine load. write_ratio is (compute + write) / compute; the file goes
// through the whole safe-write path, flush to the disk included. Then the
// same run with a file of each data type, in turn: <TYPE>_ratio is its time
// against the CSV's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/cli/data_file_type.h"
#include "app/cli/glimbo_cli.h"
#include "export/file_ending.h"

namespace {

namespace fs = std::filesystem;

double SecondsOf(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status = glimbo::cli::Run(args, out, err);
  const auto stop = std::chrono::steady_clock::now();
  if (status != 0) throw std::runtime_error(err.str());
  return std::chrono::duration<double>(stop - start).count();
}

void BM_SamplesFileAgainstCompute(benchmark::State& state) {
  const std::string points = std::to_string(state.range(0));
  const fs::path folder = fs::temp_directory_path() / ("glimbo-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::vector<std::string> compute = {"scatter", "--decimal-separator", ",", "--points", points};
  std::vector<std::string> write = compute;
  write.insert(write.end(), {"--samples", (folder / "samples.csv").string()});

  double computeSeconds = 0, writeSeconds = 0;
  for (auto _ : state) {
    const double alone = SecondsOf(compute);
    const double withFile = SecondsOf(write);
    computeSeconds += alone;
    writeSeconds += withFile;
    state.SetIterationTime(withFile);
  }
  state.counters["compute_s"] = computeSeconds / static_cast<double>(state.iterations());
  state.counters["write_ratio"] = writeSeconds / computeSeconds;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(folder / "samples.csv")) / 1e6;
  fs::remove_all(folder);
}

BENCHMARK(BM_SamplesFileAgainstCompute)
    ->Arg(10000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_EachDataTypeAgainstCsv(benchmark::State& state) {
  const std::string points = std::to_string(state.range(0));
  const fs::path folder = fs::temp_directory_path() / ("glimbo-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<double> seconds(std::size(glimbo::cli::kDataFileTypes), 0.0);
  for (auto _ : state) {
    double all = 0;
    for (std::size_t t = 0; t < seconds.size(); ++t) {
      const fs::path file = folder / (std::string("samples") + glimbo::cli::kDataFileTypes[t].suffix);
      const double s =
          SecondsOf({"scatter", "--decimal-separator", ",", "--points", points, "--samples", file.string()});
      seconds[t] += s;
      all += s;
    }
    state.SetIterationTime(all);
  }
  for (std::size_t t = 0; t < seconds.size(); ++t) {
    const std::string name = glimbo::exporting::TypeName(glimbo::cli::kDataFileTypes[t].suffix);
    state.counters[name + "_ratio"] = seconds[t] / seconds[0];
    state.counters[name + "_MB"] = static_cast<double>(fs::file_size(
        folder / (std::string("samples") + glimbo::cli::kDataFileTypes[t].suffix))) / 1e6;
  }
  fs::remove_all(folder);
}

BENCHMARK(BM_EachDataTypeAgainstCsv)
    ->Arg(10000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
