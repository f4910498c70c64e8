// The window program where no window can be drawn: no display to open, or a
// screen with too few colours. Each ends with one line naming what failed
// and status 1, never with a signal or a core dump.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "../cli_support.h"

namespace glimbo::cli::testing {
namespace {

struct Case {
  const char* name;
  const char* environment;  // variables for the run, then what runs the program
  const char* line;         // a pattern the one line of standard error matches
};

const Case kCases[] = {
    {"no X server", "DISPLAY=:4711", R"(glimbo: cannot open the X display ":4711")"},
    {"no DISPLAY", "-u DISPLAY", R"(glimbo: cannot open an X display \(DISPLAY is not set\))"},
    {"neither Wayland nor X", "WAYLAND_DISPLAY=glimbo-none DISPLAY=:4711",
     R"(glimbo: cannot open (the Wayland display "glimbo-none" or )?the X display ":4711")"},
    {"X forced", "QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=glimbo-none DISPLAY=:4711",
     R"(glimbo: cannot open the X display ":4711")"},
    {"no such platform", "QT_QPA_PLATFORM=glimbo-none",
     R"(glimbo: cannot start the window system "glimbo-none" \(QT_QPA_PLATFORM\))"},
    {"8-bit screen", "xvfb-run -a -s '-screen 0 1024x768x8'",
     R"(glimbo: the screen of display ":\d+" shows 8 bits per pixel; the window needs at least 16)"},
};

using DisplayStart = TempDir;

TEST_F(DisplayStart, OneLineNamesWhatFailedAndStatusIsOne) {
  // Wayland's library and Qt want a private runtime folder, or they complain.
  fs::permissions(dir, fs::perms::owner_all);
  // A program that hangs instead of ending fails with status 124.
  const std::string clean = "timeout 60 env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE XDG_RUNTIME_DIR=" +
                            ShellQuoted(dir.string()) + " env ";
  for (const Case& c : kCases) {
    const Outcome outcome = RunProgram(GLIMBO_PATH, {}, dir, clean + c.environment);
    EXPECT_EQ(outcome.status, 1) << c.name << ": " << outcome.err;
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex(std::string(c.line) + "\n")))
        << c.name << ": " << outcome.err;
    EXPECT_EQ(outcome.out, "") << c.name;
  }
}

}  // namespace
}  // namespace glimbo::cli::testing
