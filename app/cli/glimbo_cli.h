// glimbo-cli: one computation on the plain panel model, for reports,
// scripts and plotting elsewhere.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace glimbo::stats {
class PanelModel;
}

namespace glimbo::cli {

// Runs the command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What a run prints: one line per result field, its name, its caption and
// its text, separated by tabs.
void PrintFields(const stats::PanelModel& panel, std::ostream& out);

// Whether a reader that closes standard output is the normal end of this
// command line (the endless stream), not a failure.
bool EndsAtAClosedReader(const std::vector<std::string>& args);

}  // namespace glimbo::cli
