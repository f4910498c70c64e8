// glimbo-cli's progress line: drawn on a terminal (a pseudo-terminal made by
// `script`, which every Debian has in bsdutils), never into a file or a pipe,
// and Ctrl-C in the middle of a run leaves no file behind.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>

#include <chrono>
#include <csignal>
#include <string>
#include <set>
#include <vector>

#include "app/cli/terminal_progress.h"
#include "cli_support.h"
#include "tests/support/file_cases.h"
#include "tests/support/one_processor.h"

namespace glimbo::cli {
namespace {

using namespace glimbo::cli::testing;
namespace cases = glimbo::testing;
using CliProgress = TempDir;
using std::chrono::duration;

TEST(TerminalProgressLine, TellsTheShareAndOnceItCanTheTimeLeft) {
  struct Case {
    double share;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0.0, 0.0, "scatter: 0 %"},
      {0.423, 0.3, "scatter: 42 %"},                            // too early to tell
      {0.005, 30, "scatter: 0 %"},                              // too little done to tell
      {0.5, 10, "scatter: 50 %, about 10 s left"},
      {0.1, 10, "scatter: 10 %, about 1 min 30 s left"},
      {0.02, 100, "scatter: 2 %, about 1 h 21 min left"},
      {1.0, 10, "scatter: 100 %, about 0 s left"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminalProgress::LineText("scatter", c.share, duration<double>(c.seconds)), c.text) << c.text;
}

// Runs that take some tenths of a second on one processor of a fast machine
// (held to one, the runs made on every processor last as long wherever
// there are many).
const std::vector<std::vector<std::string>> kLongRuns = {
    {"scatter", "--points", "10000000", "--x", "rayleigh", "--y", "rayleigh", "--z", "rayleigh"},
    {"histogram", "--points", "10000000", "--x", "rayleigh", "--z", "rayleigh", "--bins", "100"},
    {"period", "--limit", "30000000"},
};

// On a terminal the line is redrawn in place and erased at the end; the
// results go to standard output as ever.
TEST_F(CliProgress, OnATerminalOneLineIsUpdatedAndErased) {
  const glimbo::testing::OneProcessor held;
  for (const auto& args : kLongRuns) {
    SCOPED_TRACE(args[0]);
    std::string command = ShellQuoted(GLIMBO_CLI_PATH);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted((dir / "out.txt").string());
    const std::string script = "script -qec " + ShellQuoted(command) + " /dev/null </dev/null >" +
                               ShellQuoted((dir / "terminal.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string terminal = ReadWhole(dir / "terminal.txt");
    EXPECT_EQ(terminal.find('\n'), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("\r" + args[0] + ": "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" %"), std::string::npos) << terminal;
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;
    EXPECT_FALSE(ReadWhole(dir / "out.txt").empty());
  }
}

// Into a pipe (or a file) nothing is written besides what was always there.
TEST_F(CliProgress, NotOnATerminalNothingIsPrinted) {
  for (const auto& args : kLongRuns) {
    SCOPED_TRACE(args[0]);
    std::string command = ShellQuoted(GLIMBO_CLI_PATH);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " 2>&1 >/dev/null | cat >" + ShellQuoted((dir / "err.txt").string());
    ASSERT_EQ(std::system(("sh -c " + ShellQuoted(command)).c_str()), 0);
    EXPECT_EQ(ReadWhole(dir / "err.txt"), "");
  }
}

// Ctrl-C while the line shows a computation under way ends the run at once,
// as the signal says, and the samples file it was to replace stays as it was.
TEST_F(CliProgress, CtrlCInTheMiddleOfARunLeavesNoFile) {
  const fs::path file = dir / "samples.csv";
  cases::PutFile(file, cases::kOldContent);
  int terminal = -1, side = -1;
  ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  const pid_t child =
      SpawnExecutable({"histogram", "--points", "20000000", "--x", "rayleigh", "--z", "rayleigh", "--samples",
                       file.string()},
                      side);
  ::close(side);
  ASSERT_GT(child, 0);
  // The signal comes once the line shows the computation going on.
  std::string shown;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (shown.find(" %") == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  ASSERT_NE(shown.find("histogram: "), std::string::npos) << shown;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
  EXPECT_EQ(cases::Entries(dir), std::set<std::string>{"samples.csv"});
  EXPECT_EQ(ReadWhole(file), cases::kOldContent);
}

}  // namespace
}  // namespace glimbo::cli
