// glimbo-cli end to end, run in-process: output lines, exit codes, messages
// and the CSV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli/cli_options.h"
#include "app/cli/data_file_type.h"
#include "app/cli/glimbo_cli.h"
#include "export/picture_type.h"
#include "tests/app/cli_support.h"
#include "stats/distributions/distributions.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"

namespace glimbo::cli {
namespace {

using namespace testing;


// Compares the whole list of lines, so a missing, extra or reordered field fails as surely as a
// changed digit.
TEST(Cli, PrintsEveryResultFieldInOrderWithEmptyOnesEmpty) {
  Outcome r = RunCli({"scatter", "--decimal-separator", ","});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order is that of printing, not of the numbers: Edit9 comes before Edit8, and Edit14 before
  // Edit13. A field without a value keeps its line and the tab after its label.
  const std::vector<std::string> expected = {
      "Edit4\tM X\t0,510960466470579",  "Edit5\tM Y\t0,481588383033642",
      "Edit6\tM Z\t0,507531513588369",  "Edit9\tD X\t0,079053717002562",
      "Edit8\tD Y\t0,0832291833763175", "Edit7\tD Z\t0,083312148660828",
      "Edit12\tMax X\t",                "Edit14\tMax Z\t",
      "Edit13\tMin X\t",                "Edit15\tMin Z\t",
      "Edit16\tДельта X\t",             "Edit17\tДельта Z\t",
      "Edit19\tU X\t",                  "Edit20\tU Z\t"};
  EXPECT_EQ(Lines(r.out), expected);
  EXPECT_EQ(r.err, "");
}

TEST(Cli, OptionsCarryFieldTextsAsTypedWithTheChosenSeparator) {
  Outcome dot = RunCli({"scatter", "--decimal-separator", ".", "--seed", "0.2323", "--ci", "0.2",
                        "--x", "rayleigh", "--y", "rayleigh", "--z", "rayleigh"});
  ASSERT_EQ(dot.status, 0) << dot.err;
  // Fifteen characters are the two labels with their tabs (10) and "2.451" (5): enough to show the
  // point as separator without holding the later digits.
  EXPECT_EQ(Lines(dot.out)[0].substr(0, 15), "Edit4\tM X\t2.451");
  // Naming the uniform law for Y must print the same as leaving --y out.
  Outcome uniformY = RunCli({"scatter", "--decimal-separator", ",", "--y", "uniform"});
  Outcome noneY = RunCli({"scatter", "--decimal-separator", ","});
  EXPECT_EQ(uniformY.out, noneY.out);
  Outcome points = RunCli({"scatter", "--decimal-separator", ",", "--points", "2"});
  EXPECT_EQ(Lines(points.out)[0], "Edit4\tM X\t0,507499992847443");
}

// A failed computation gives status 1, with the message on standard error and the full set of
// field lines still on standard output.
TEST(Cli, AFailedComputationPrintsTheBoxTextAndTheFieldsAsLeft) {
  // With "," as separator "2,5" is a well-formed real, but sigma is read as a whole number, hence
  // the integer message.
  Outcome r = RunCli({"scatter", "--decimal-separator", ",", "--sigma", "2,5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "'2,5' is not a valid integer value.\n");
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Edit4\tM X\t");
  // A zero count passes the option parser, which would answer with status 2, and fails only in the
  // computation.
  Outcome range = RunCli({"scatter", "--decimal-separator", ",", "--points", "0"});
  EXPECT_EQ(range.status, 1);
  EXPECT_EQ(range.err, "Range check error.\n");
}

// Status 2 is kept for lines the parser refuses: here no mode, an unknown mode, law or option, a
// missing value, an option that scatter does not take, and an empty separator. Nothing may reach
// standard output then, so a script never mistakes the usage hint for results.
TEST(Cli, BadCommandLinesGetUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"plot"}, {"scatter", "--x", "normal"}, {"scatter", "--seed"},
      {"scatter", "--colour", "red"}, {"scatter", "--histograms", "h.csv"},
      {"scatter", "--decimal-separator", ""}};
  for (const auto& args : bad) {
    Outcome r = RunCli(args);
    // The empty line has no last word, and back() on an empty vector is undefined.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(r.err.find("glimbo-cli --help"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  Outcome help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--multiplier", "--seed", "--points", "--sigma", "--bins", "--ci",
                           "--x", "--decimal-separator", "--samples", "--histograms", "--version",
                           "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// What a bad word is called: an unknown option is unknown wherever it
// stands, even last on the line, where an option without its value is not.
TEST(Cli, ABadOptionIsNamedForWhatIsWrongWithIt) {
  // In the third case the unknown word follows --fit and must still be reported itself, not be
  // passed over because of the option before it.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"scatter", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"scatter", "--frobnicate", "3"}, "unknown option '--frobnicate'"},
      {{"histogram", "--fit", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"scatter", "--seed"}, "option '--seed' needs a value"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// The fuzz target's dictionary: every option the help describes, every law
// and every file ending is one of its words, and every other word is a mode
// the parser knows.
TEST(Cli, TheCommandLinesWordsAreEveryModeOptionAndLaw) {
  const std::vector<std::string> list = CommandLineWords();
  const std::set<std::string> words(list.begin(), list.end());
  std::istringstream help(UsageText());
  // Finds an option after the two spaces that open a help line or after a comma, and captures it
  // without them: "  -h, --help" gives "-h" and then "--help".
  const std::regex option(R"((^  |, )(--?[a-z][a-z-]*))");
  int options = 0;
  for (std::string line; std::getline(help, line);)
    if (line.rfind("  -", 0) == 0)
      for (auto m = std::sregex_iterator(line.begin(), line.end(), option); m != std::sregex_iterator(); ++m) {
        EXPECT_TRUE(words.count((*m)[2])) << (*m)[2];
        ++options;
      }
  // Without this count, a change in the help's layout that stopped the pattern from matching would
  // let the loop pass with nothing checked.
  EXPECT_GT(options, 20);
  std::set<std::string> laws = {"none"};
  for (const stats::Distribution& law : stats::kDistributions) laws.insert(law.name);
  for (const std::string& law : laws) EXPECT_TRUE(words.count(law)) << law;
  for (const char* name : {"fig.png", "fig.eps", "pairs.csv", "pairs.json"})
    EXPECT_TRUE(words.count(std::filesystem::path(name).extension())) << name;
  // The other direction: a word that is neither an option nor a law must be a file ending or a
  // mode. Options are not checked back against the help here.
  for (const std::string& word : words) {
    if (word.front() == '-' || laws.count(word)) continue;
    if (word.front() == '.') {
      // A data file type counts only if its own suffix is the word; getting some type back is not
      // enough.
      EXPECT_TRUE(exporting::PictureTypeOf(word) || DataFileTypeOf(word).suffix == word) << word;
      continue;
    }
    // A mode alone may still be refused for other reasons, such as something it requires, so only
    // the "unknown mode" message fails the test.
    try {
      ParseOptions({word});
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find("unknown mode"), std::string::npos) << e.what();
    }
  }
}

// A count of 0 ends a scatter run with a range error and status 1, as tested above; status 0 in
// the second case shows that --version is answered first.
TEST(Cli, VersionAnswersAloneAndAfterAModeWithoutComputing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"histogram", "--points", "0", "--version"}}) {
    Outcome r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // regex_match must cover the whole output, so result lines after the version would fail.
    EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(glimbo-cli \(OpenGL Glimbo\) \d+(\.\d+)+\n)")))
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

using CliFiles = TempDir;

TEST_F(CliFiles, SamplesFileHoldsTheRescaledStoreAndReadsBackExactly) {
  std::string path = (dir / "points.csv").string();
  Outcome r = RunCli({"scatter", "--decimal-separator", ",", "--samples", path});
  ASSERT_EQ(r.status, 0) << r.err;

  // The same computation with default fields, run here to have the stored floats to compare with.
  stats::PanelModel panel(",");
  stats::SampleStore store;
  stats::ComputeScatter(panel, store);
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, HeaderNames(kScatterColumns, kCsvText));
  std::size_t rows = 0;
  for (std::string line; std::getline(in, line); ++rows) {
    float v[3];
    ASSERT_EQ(std::sscanf(line.c_str(), "%g,%g,%g", &v[0], &v[1], &v[2]), 3) << line;
    // Exact equality, not a tolerance: the file must carry enough digits for each float to come
    // back unchanged. The store is interleaved, so row 2 is read from indices 6, 7 and 8.
    for (int a = 0; a < 3; ++a) ASSERT_EQ(v[a], store.Samples[rows * 3 + a]) << line;
  }
  // The loop checks only the rows it finds; this catches a file cut short.
  EXPECT_EQ(rows, 999u);
}

TEST_F(CliFiles, SpecialValuesAreWrittenByName) {
  EXPECT_EQ(CellText(std::numeric_limits<float>::quiet_NaN(), kCsvText), "nan");
  // The sign of a NaN is dropped, while that of an infinity is kept.
  EXPECT_EQ(CellText(-std::numeric_limits<float>::quiet_NaN(), kCsvText), "nan");
  EXPECT_EQ(CellText(INFINITY, kCsvText), "inf");
  EXPECT_EQ(CellText(-INFINITY, kCsvText), "-inf");
  std::string path = (dir / "zero.csv").string();
  // Seed 0 turns every coordinate into NaN, yet the run succeeds. Three points give two rows.
  ASSERT_EQ(RunCli({"scatter", "--decimal-separator", ",", "--seed", "0", "--points", "3",
                    "--samples", path}).status, 0);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, HeaderNames(kScatterColumns, kCsvText) + "\nnan,nan,nan\nnan,nan,nan\n");
}

TEST_F(CliFiles, AnUnwritableFileIsNamedAndExitsOne) {
  // The folder is never created, so opening the file fails and the system's own reason must appear
  // beside the path.
  std::string path = (dir / "missing-folder" / "points.csv").string();
  Outcome r = RunCli({"scatter", "--decimal-separator", ",", "--samples", path});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 14u);  // the results are still printed
}

using CliExecutable = TempDir;

TEST_F(CliExecutable, PrintsWhatTheInProcessRunPrints) {
  const std::vector<std::string> args = {"histogram", "--decimal-separator", ",", "--x", "rayleigh"};
  Outcome built = RunExecutable(args, dir);
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, RunCli(args).out);
  // Holds the executable to fixed digits as well, since the comparison above would miss an error
  // common to both ways of running.
  EXPECT_EQ(Lines(RunExecutable({"scatter", "--decimal-separator", ","}, dir).out)[0],
            "Edit4\tM X\t0,510960466470579");
}

TEST_F(CliExecutable, ReadsTheSeparatorFromTheLocaleAndRejectsBadLines) {
  // Under the C locale the separator is ".": a typed comma is refused (the
  // defaults follow the locale, see test_cli_sweep.cpp).
  Outcome c = RunExecutable({"scatter", "--seed", "0,5"}, dir, "LC_ALL=C");
  // A value that cannot be read is a failed computation, status 1; the unknown option below is a
  // bad command line, status 2.
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.err, "'0,5' is not a valid floating point value.\n");
  Outcome bad = RunExecutable({"scatter", "--colour", "red"}, dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown option '--colour'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace glimbo::cli
