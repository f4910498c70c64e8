// glimbo-cli's command line: the input is the arguments after the program's
// name, each ended by a zero byte (as the kernel hands them over, so that
// every command line can be written). Whatever is typed, parsing either gives
// options or throws std::invalid_argument with its reason. A command line
// that parses and is cheap to carry out is then run as glimbo-cli runs it,
// into strings: one that reads and writes no file, with at most 10000 points
// and 300 bins, a period search of at most 100000 steps or a stream of at
// most 100000 words (a sweep's grid file has a target of its own).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/glimbo_cli.h"
#include "stats/errors.h"
#include "stats/panel_model.h"

namespace {

using namespace glimbo;

std::vector<std::string> Arguments(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  return args;
}

bool Cheap(const cli::Options& options) {
  if (options.help || options.version) return true;
  if (!cli::FilesWritten(options).empty()) return false;
  switch (options.mode) {
    case cli::Mode::Period: return options.limit <= 100000;
    case cli::Mode::Stream: return options.count && *options.count <= 100000;
    case cli::Mode::Sweep: return false;  // writes its table, reads a grid file, may submit jobs
    case cli::Mode::Scatter:
    case cli::Mode::Histogram: break;
  }
  // The panel the run itself reads: with the locale's separator where none
  // is given, so that "4444444444." is as many points here as there.
  stats::PanelModel panel = cli::PanelFor(options);
  try {
    const stats::Extended points = panel.ReadReal(stats::Field::Edit3);
    if (stats::Fabs(points) > 10000) return false;
    const int32_t bins = panel.ReadInteger(stats::Field::Edit11);
    if (options.mode == cli::Mode::Histogram && (bins > 300 || bins < -300)) return false;
  } catch (const stats::GlimboError&) {
    // The run reports the text it cannot read, at once.
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = Arguments(data, size);
  cli::Options options;
  try {
    options = cli::ParseOptions(args);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (!Cheap(options)) return 0;
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  if (status != 0 && status != 1) __builtin_trap();  // a command line that parsed is no usage error
  return 0;
}
