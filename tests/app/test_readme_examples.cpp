// Every glimbo-cli command line of the README's shell examples, run as a
// user copies it (from a folder holding build/app/cli/glimbo-cli) under
// C.UTF-8 and under ru_RU.UTF-8: it succeeds and writes the files it names.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/cli_support.h"
#include "tests/support/russian_locale.h"

namespace glimbo::cli {
namespace {

using namespace testing;

struct Example {
  int line;
  std::string command;
  std::string gridText;  // the plain block above it, for a --grid file
};

// The README's shell lines that start glimbo-cli, each with the last plain
// (language-less) block before it, which is where the README shows a file.
std::vector<Example> ReadmeExamples() {
  std::ifstream in(GLIMBO_README_PATH);
  std::vector<Example> examples;
  std::string plain, block;
  bool inside = false, shell = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (inside && !shell) plain = block;
      inside = !inside;
      shell = inside && line == "```sh";
      block.clear();
      continue;
    }
    if (!inside) continue;
    block += line + "\n";
    if (shell && (line.rfind("build/app/cli/glimbo-cli", 0) == 0 || line.rfind("glimbo-cli", 0) == 0))
      examples.push_back({number, line, plain});
  }
  return examples;
}

// Examples this machine cannot run as written, and why.
struct NotRun {
  const char* contains;
  const char* reason;
};
const NotRun kNotRun[] = {
    {"--slurm", "needs a Slurm cluster; cli.sweep_slurm runs such sweeps on one of its own"},
    {"| dieharder", "dieharder's whole battery takes hours; cli.stream_dieharder runs one of its tests"},
};

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The value of each option that names a file the command writes.
std::vector<std::string> WrittenFiles(const std::vector<std::string>& words) {
  static const char* const kWriting[] = {"--samples", "--histograms", "--picture", "--fit-picture", "--table"};
  std::vector<std::string> files;
  for (std::size_t k = 0; k + 1 < words.size(); ++k)
    for (const char* option : kWriting)
      if (words[k] == option) files.push_back(words[k + 1]);
  return files;
}

std::string ValueOf(const std::vector<std::string>& words, const std::string& option) {
  for (std::size_t k = 0; k + 1 < words.size(); ++k)
    if (words[k] == option) return words[k + 1];
  return {};
}

using ReadmeExamplesTest = TempDir;

TEST_F(ReadmeExamplesTest, RunAsWrittenUnderCAndRussianLocales) {
  const std::vector<Example> examples = ReadmeExamples();
  ASSERT_GE(examples.size(), 8u) << "the README's examples were not found in " << GLIMBO_README_PATH;
  const fs::path locales = glimbo::testing::CompileRussianLocale(dir / "locales");
  std::vector<std::string> environments = {"LC_ALL=C.UTF-8"};
  if (!locales.empty()) environments.push_back("LOCPATH=" + ShellQuoted(locales.string()) + " LC_ALL=ru_RU.UTF-8");
  const fs::path user = dir / "user";
  for (const std::string& environment : environments) {
    for (const Example& example : examples) {
      const std::string where = "README line " + std::to_string(example.line) + " under " + environment + ": " +
                                example.command;
      const NotRun* skipped = nullptr;
      for (const NotRun& rule : kNotRun)
        if (example.command.find(rule.contains) != std::string::npos) skipped = &rule;
      if (skipped) {
        std::cout << "not run: " << where << " (" << skipped->reason << ")\n";
        continue;
      }
      // A fresh folder as the user's, with the program where the README has it.
      fs::remove_all(user);
      fs::create_directories(user / "build/app/cli");
      fs::create_symlink(GLIMBO_CLI_PATH, user / "build/app/cli/glimbo-cli");
      const std::vector<std::string> words = Words(example.command);
      if (const std::string grid = ValueOf(words, "--grid"); !grid.empty())
        std::ofstream(user / grid) << example.gridText;
      const std::string shell = "cd " + ShellQuoted(user.string()) + " && " + environment + " sh -c " +
                                ShellQuoted(example.command) + " >out.txt 2>err.txt";
      const int status = std::system(shell.c_str());
      EXPECT_EQ(status, 0) << where << "\n" << ReadWhole(user / "err.txt");
      const std::vector<std::string> files = WrittenFiles(words);
      if (files.empty()) EXPECT_FALSE(ReadWhole(user / "out.txt").empty()) << where;
      for (const std::string& file : files)
        EXPECT_GT(fs::exists(user / file) ? fs::file_size(user / file) : 0, 0u) << where << ": no " << file;
    }
  }
  if (locales.empty()) GTEST_SKIP() << "no Russian locale here (localedef and the ru_RU source are needed)";
}

}  // namespace
}  // namespace glimbo::cli
