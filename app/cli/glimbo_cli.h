// glimbo-cli: one computation on the plain panel model, for reports,
// scripts and plotting elsewhere.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace glimbo::cli {

// Runs the command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace glimbo::cli
