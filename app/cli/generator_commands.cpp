#include "app/cli/generator_commands.h"

#include <csignal>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/cli/terminal_progress.h"
#include "stats/errors.h"
#include "stats/locale_separator.h"
#include "stats/orbit.h"
#include "stats/panel_model.h"
#include "stats/state_words.h"

namespace glimbo::cli {
namespace {

struct Start {
  stats::Extended seed;
  stats::Extended multiplier;
};

// The seed and the multiplier as a computation reads them: seed first, with
// the same texts, defaults and messages.
bool ReadStart(const Options& options, std::ostream& err, Start& start) {
  const stats::PanelModel panel = PanelFor(options);
  try {
    start.seed = panel.ReadReal(stats::Field::Edit2);
    start.multiplier = panel.ReadReal(stats::Field::Edit1);
  } catch (const stats::GlimboError& e) {
    err << stats::ErrorBoxText(e.what()) << '\n';
    return false;
  }
  return true;
}

}  // namespace

PeriodTexts FindPeriodTexts(stats::Extended seed, stats::Extended multiplier, uint64_t limit,
                            stats::Progress* progress) {
  const auto cycle = stats::FindCycle(seed, multiplier, limit, progress);
  if (!cycle) return {std::string(), "none within " + std::to_string(limit) + " steps"};
  return {std::to_string(cycle->preperiod), std::to_string(cycle->length)};
}

int RunPeriod(const Options& options, std::ostream& out, std::ostream& err) {
  Start start;
  if (!ReadStart(options, err, start)) return 1;
  PeriodTexts period;
  {
    TerminalProgress progress(err, "period");
    period = FindPeriodTexts(start.seed, start.multiplier, options.limit, &progress);
  }
  if (!period.preperiod.empty()) out << "preperiod\t" << period.preperiod << '\n';
  out << "cycle\t" << period.cycle << '\n';
  return 0;
}

int RunStream(const Options& options, std::ostream& out, std::ostream& err) {
  Start start;
  if (!ReadStart(options, err, start)) return 1;
  // Only x1 can fail to be finite (seed * multiplier overflowing); every
  // later state is a fraction.
  if (!stats::IsFinite(start.seed * start.multiplier)) {
    err << "glimbo-cli: the seed times the multiplier overflows: the generator gives no numbers\n";
    return 1;
  }
  // A reader that has read enough closes the pipe: the stream ends there,
  // with no signal and no message.
  std::signal(SIGPIPE, SIG_IGN);
  constexpr std::size_t kWords = 16384;
  // On the heap, once a run: the block is as large as a whole stack of some
  // builds (WebAssembly's can be 64 KB) and must not depend on it.
  std::vector<unsigned char> chunk(kWords * 4);
  stats::Extended state = start.seed;
  const bool endless = !options.count;
  uint64_t left = options.count.value_or(0);
  while ((endless || left > 0) && out) {
    const std::size_t words = endless || left >= kWords ? kWords : static_cast<std::size_t>(left);
    stats::FillStateWords(state, start.multiplier, chunk.data(), words);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(words * 4));
    left -= endless ? 0 : words;
  }
  return 0;
}

}  // namespace glimbo::cli
