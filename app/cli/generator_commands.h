// The commands on the bare generator: `period` (where its orbit cycles) and
// `stream` (its states as 32-bit words for test batteries).
#pragma once

#include <iosfwd>

#include "app/cli/cli_options.h"

namespace glimbo::cli {

// Each returns the exit status.
int RunPeriod(const Options& options, std::ostream& out, std::ostream& err);
int RunStream(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace glimbo::cli
