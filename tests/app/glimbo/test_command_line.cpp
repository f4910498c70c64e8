// glimbo's command line: help, version and bad arguments answer on the
// terminal with their exit status; anything else goes on to the window.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace glimbo::app {
namespace {

struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer Ask(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const auto status = AnswerCommandLine(static_cast<int>(args.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

struct Case {
  std::vector<std::string> args;
  std::optional<int> status;
  const char* out;  // a pattern the whole output matches
  const char* err;
};

const Case kCases[] = {
    {{"/usr/bin/glimbo"}, std::nullopt, "", ""},
    {{"glimbo", "--version"}, 0, R"(glimbo \(OpenGL Glimbo\) \d+(\.\d+)+\n)", ""},
    {{"glimbo", "-v"}, 0, R"(glimbo \(OpenGL Glimbo\) .*\n)", ""},
    // The usage line names the program as installed, wherever it was started.
    {{"./build/app/glimbo", "--help"}, 0,
     R"(Usage: glimbo \[options\]\n[\s\S]*-h, --help[\s\S]*-v, --version[\s\S]*)", ""},
    {{"glimbo", "-h", "--version"}, 0, R"(Usage: glimbo [\s\S]*)", ""},
    {{"glimbo", "--colour", "red"}, 2, "", R"(glimbo: Unknown option 'colour'\.\nTry 'glimbo --help'\.\n)"},
    {{"glimbo", "data.csv"}, 2, "", R"(glimbo: Unexpected argument 'data\.csv'\.\nTry 'glimbo --help'\.\n)"},
    {{"glimbo", "--version=2"}, 2, "", R"(glimbo: [\s\S]*--help[\s\S]*)"},
};

TEST(CommandLine, AnswersHelpVersionAndBadArgumentsAndOtherwiseLeavesItToTheWindow) {
  for (const Case& c : kCases) {
    const std::string name = c.args.size() > 1 ? c.args[1] : "(none)";
    const Answer answer = Ask(c.args);
    EXPECT_EQ(answer.status, c.status) << name;
    EXPECT_TRUE(std::regex_match(answer.out, std::regex(c.out))) << name << ": " << answer.out;
    EXPECT_TRUE(std::regex_match(answer.err, std::regex(c.err))) << name << ": " << answer.err;
  }
}

}  // namespace
}  // namespace glimbo::app
