// The command line of glimbo. The program has no options of its own beyond
// --help and --version, which answer on the terminal and end the program
// before any window is made, so they need no display.
#pragma once

#include <iosfwd>
#include <optional>

namespace glimbo::app {

// Answers --help, --version or a bad command line on out or err and returns
// the exit status; returns nothing when the program should open its window.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace glimbo::app
