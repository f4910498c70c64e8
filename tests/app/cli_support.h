// What the glimbo-cli tests share: running the tool in-process or as the
// built executable, reading its output and CSV files back, the output a
// panel's fields should print as, and a fresh folder per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/cli/glimbo_cli.h"
#include "stats/panel_model.h"

namespace glimbo::cli::testing {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The tool's entry point on string streams.
inline Outcome RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err);
  return {status, out.str(), err.str()};
}

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A program run as a script runs it; `prefix` goes before it on the shell's
// line (an environment such as "LC_ALL=C", or "ulimit -v N;"), and `output`
// replaces the redirection of its standard output to a file (">&-",
// ">/dev/full"), leaving Outcome::out empty.
inline Outcome RunProgram(const fs::path& program, const std::vector<std::string>& args,
                          const fs::path& scratch, const std::string& prefix = "",
                          const std::string& output = "") {
  const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  std::string command = prefix + " " + ShellQuoted(program.string());
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += (output.empty() ? " >" + ShellQuoted(out.string()) : " " + output) + " 2>" + ShellQuoted(err.string());
  const int raw = std::system(("sh -c " + ShellQuoted(command)).c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), ReadWhole(out), ReadWhole(err)};
  fs::remove(out);
  fs::remove(err);
  return outcome;
}

// The built executable.
inline Outcome RunExecutable(const std::vector<std::string>& args, const fs::path& scratch,
                             const std::string& prefix = "", const std::string& output = "") {
  return RunProgram(GLIMBO_CLI_PATH, args, scratch, prefix, output);
}

// The built executable started as a terminal's foreground job would be
// (every signal at its default, none held), its output to /dev/null and its
// standard error to `errFd` (inherited when -1); the caller waits for it.
inline pid_t SpawnExecutable(const std::vector<std::string>& args, int errFd = -1) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  std::vector<char*> argv{const_cast<char*>("glimbo-cli")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  if (::posix_spawn(&child, GLIMBO_CLI_PATH, &actions, &attributes, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return child;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// What the tool prints for a panel whose computation has run in the test
// (test_cli.cpp holds the printed lines to their exact text).
inline std::string ExpectedOutput(const stats::PanelModel& panel) {
  std::ostringstream text;
  PrintFields(panel, text);
  return text.str();
}

// A folder of its own for each test, removed afterwards.
class TempDir : public ::testing::Test {
protected:
  fs::path dir = fs::temp_directory_path() /
                 ("glimbo-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace glimbo::cli::testing
