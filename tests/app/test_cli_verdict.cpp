// glimbo-cli's verdict on the generator: the fit lines of `histogram --fit`,
// `period` and `stream`, in-process and, where the process matters (a reader
// that closes the pipe), as the built executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stats/generator.h"
#include "stats/goodness_of_fit.h"
#include "stats/number_text.h"
#include "stats/panel_model.h"
#include "tests/app/cli_support.h"

namespace glimbo::cli {
namespace {

using namespace testing;

// Checks the tab-separated lines and raw words of the generator commands against fixed texts, or
// against numbers computed here from a PanelModel and Generator given the same settings. Cells
// splits one line for the fit tests and keeps empty cells: "a\tb\t" gives "a", "b" and "", which
// is how an undefined result is recognised. The stream tests read their output through WordAt
// instead, after checking its length.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(line.substr(start, tab - start));
  cells.push_back(line.substr(start));
  return cells;
}

TEST(CliFit, TenLinesAfterTheFieldsInTheirOrderWithTheSeparator) {
  const Outcome plain = RunCli({"histogram", "--decimal-separator", ",", "--x", "rayleigh"});
  const Outcome fit = RunCli({"histogram", "--decimal-separator", ",", "--x", "rayleigh", "--fit"});
  ASSERT_EQ(fit.status, 0) << fit.err;
  ASSERT_EQ(fit.out.substr(0, plain.out.size()), plain.out);
  const std::vector<std::string> lines = Lines(fit.out.substr(plain.out.size()));
  const char* captions[] = {"chi2 X", "df X", "p chi2 X", "KS X", "p KS X",
                            "chi2 Z", "df Z", "p chi2 Z", "KS Z", "p KS Z"};
  ASSERT_EQ(lines.size(), std::size(captions));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Cells(lines[i]);
    ASSERT_EQ(cells.size(), 3u) << lines[i];
    EXPECT_EQ(cells[1], captions[i]);
    EXPECT_FALSE(cells[2].empty()) << lines[i];
    EXPECT_EQ(cells[2].find('.'), std::string::npos) << lines[i];
  }
  EXPECT_EQ(Cells(lines[1]).at(2), "29");  // 30 intervals
  // The defaults' 999 pairs come from a decent generator: neither axis is
  // rejected at 1 %.
  for (const std::size_t p : {2, 4, 7, 9}) {
    const std::string text = Cells(lines[p]).at(2);
    EXPECT_GT(std::stod(text.substr(0, 1) + "." + text.substr(2)), 0.01) << lines[p];
  }
}

// The verdict's data are the pairs --samples writes, against each axis's law:
// the same numbers as the tests run on the run's store directly.
TEST(CliFit, JudgesTheRunsPairsAgainstEachAxissLaw) {
  const Outcome fit = RunCli({"histogram", "--decimal-separator", ",", "--z", "rayleigh", "--sigma", "3",
                              "--bins", "12", "--points", "501", "--fit"});
  ASSERT_EQ(fit.status, 0) << fit.err;
  const std::vector<std::string> lines = Lines(fit.out);
  ASSERT_EQ(lines.size(), 24u);

  stats::PanelModel panel(",");
  panel.SetText(stats::Field::Edit10, "3");
  panel.SetText(stats::Field::Edit3, "501");
  stats::Generator generator(panel);
  std::vector<float> x(500), z(500);
  for (int i = 0; i < 500; ++i) {
    x[i] = stats::AxisValue(generator.Next(), stats::kNoItemIndex, 3);
    z[i] = stats::AxisValue(generator.Next(), stats::kRayleighIndex, 3);
  }
  const auto chiZ = stats::ChiSquareFit({z.data(), z.size(), 1}, stats::kRayleigh, 3, 12);
  const auto ksX = stats::KolmogorovFit({x.data(), x.size(), 1}, stats::kUniform, 3);
  EXPECT_EQ(Cells(lines[19]).at(2), stats::RealToText(chiZ->chiSquare, ","));
  EXPECT_EQ(Cells(lines[20]).at(2), "11");
  EXPECT_EQ(Cells(lines[17]).at(2), stats::RealToText(ksX->d, ","));
}

TEST(CliFit, UndefinedTestsAreEmptyAndAFailedRunHasNoVerdict) {
  // One interval: no chi-square, KS still judged.
  const std::vector<std::string> one = Lines(RunCli({"histogram", "--decimal-separator", ",", "--bins", "1", "--fit"}).out);
  ASSERT_EQ(one.size(), 24u);
  EXPECT_EQ(one[14], "chi2_x\tchi2 X\t");
  EXPECT_EQ(one[16], "p_chi2_x\tp chi2 X\t");
  EXPECT_NE(Cells(one[17]).at(2), "");
  // Sigma 0 gives Rayleigh no values: nothing to judge on Z, X judged.
  const std::vector<std::string> flat =
      Lines(RunCli({"histogram", "--decimal-separator", ",", "--z", "rayleigh", "--sigma", "0", "--fit"}).out);
  ASSERT_EQ(flat.size(), 24u);
  for (std::size_t i = 19; i < 24; ++i) EXPECT_EQ(Cells(flat[i]).at(2), "") << flat[i];
  EXPECT_NE(Cells(flat[14]).at(2), "");

  const Outcome failed = RunCli({"histogram", "--decimal-separator", ",", "--bins", "x", "--fit"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Lines(failed.out).size(), 14u);
  const Outcome scatter = RunCli({"scatter", "--fit"});
  EXPECT_EQ(scatter.status, 2);
  EXPECT_EQ(scatter.err, "glimbo-cli: --fit belongs to the histogram mode\nTry 'glimbo-cli --help'.\n");
}

TEST(CliPeriod, PrintsPreperiodAndCycleOrNoneWithinTheLimit) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // With multiplier 3, the seed 0.0625 goes to 0.1875, 0.5625, 0.6875 and back to 0.0625: a cycle
  // of 4 that a limit of 3 steps cannot find. With multiplier 2, 0.75 goes to 0.5 and then stays
  // at 0. The preperiod of 2 shows that the seed itself counts as a state.
  const Case cases[] = {
      {{"period", "--multiplier", "3", "--seed", "0,0625", "--decimal-separator", ","}, "preperiod\t0\ncycle\t4\n"},
      {{"period", "--multiplier", "3", "--seed", "0.0625", "--decimal-separator", "."}, "preperiod\t0\ncycle\t4\n"},
      {{"period", "--seed", "0,5", "--decimal-separator", ","}, "preperiod\t0\ncycle\t1\n"},
      {{"period", "--multiplier", "2", "--seed", "0,75", "--decimal-separator", ","}, "preperiod\t2\ncycle\t1\n"},
      {{"period", "--multiplier", "3", "--seed", "0,0625", "--decimal-separator", ",", "--limit", "3"}, "cycle\tnone within 3 steps\n"},
      {{"period", "--decimal-separator", ",", "--limit", "1000"}, "cycle\tnone within 1000 steps\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = RunCli(c.args);
    // Reaching the limit without finding a cycle is a valid answer, so it also exits with 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.err, "");  // no terminal: no progress line
  }
}

TEST(CliGenerator, BadLinesAndBadNumbers) {
  struct BadLine {
    std::vector<std::string> args;
    std::string reason;
  };
  const BadLine lines[] = {
      {{"period", "--points", "3"}, "--points belongs to the scatter, histogram and sweep modes"},
      {{"stream", "--x", "uniform"}, "--x belongs to the scatter and histogram modes"},
      {{"stream", "--limit", "3"}, "--limit belongs to the period and sweep modes"},
      {{"period", "--count", "3"}, "--count belongs to the stream mode"},
      {{"period", "--limit", "-1"}, "--limit takes a whole number, not '-1'"},
      {{"stream", "--count", "1e3"}, "--count takes a whole number, not '1e3'"},
      {{"stream", "--count", "99999999999999999999"}, "--count takes a whole number, not '99999999999999999999'"},
  };
  for (const BadLine& line : lines) {
    const Outcome r = RunCli(line.args);
    EXPECT_EQ(r.status, 2) << line.reason;
    EXPECT_EQ(r.err, "glimbo-cli: " + line.reason + "\nTry 'glimbo-cli --help'.\n");
  }
  for (const char* mode : {"period", "stream"}) {
    const Outcome r = RunCli({mode, "--seed", "0,2x", "--decimal-separator", ","});
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_EQ(r.err, "'0,2x' is not a valid floating point value.\n") << mode;
    EXPECT_EQ(r.out, "");
  }
}

// Reads the i-th 4-byte word, so bytes must hold at least 4 * (i + 1) bytes; callers check the
// size first. Assembling it by shifts gives the same value on any host byte order. The top byte is
// widened to unsigned before its shift, because 0x80 or more shifted by 24 would not fit an int.
uint32_t WordAt(const std::string& bytes, std::size_t i) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + 4 * i);
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The states the computations step through, x1 = frac(seed * multiplier) on:
// each as floor(x * 2^32), least significant byte first.
TEST(CliStream, WritesTheGeneratorsStatesAsLittleEndianWords) {
  const Outcome r = RunCli({"stream", "--decimal-separator", ",", "--count", "20000"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 80000u);
  stats::PanelModel panel(",");
  stats::Generator generator(panel);
  stats::Extended x = generator.State();
  for (std::size_t i = 0; i < 20000; ++i, x = generator.Next())
    ASSERT_EQ(WordAt(r.out, i), static_cast<uint32_t>(stats::Floor(stats::Ldexp(x, 32)))) << i;
  // A negative seed keeps the states in (-1, 0]: their floors wrap modulo 2^32.
  const Outcome negative = RunCli({"stream", "--decimal-separator", ",", "--seed", "-0,2323", "--count", "1000"});
  ASSERT_EQ(negative.out.size(), 4000u);
  stats::PanelModel negativePanel(",");
  negativePanel.SetText(stats::Field::Edit2, "-0,2323");
  stats::Generator negativeGenerator(negativePanel);
  x = negativeGenerator.State();
  for (std::size_t i = 0; i < 1000; ++i, x = negativeGenerator.Next())
    ASSERT_EQ(WordAt(negative.out, i), static_cast<uint32_t>(static_cast<int64_t>(stats::Floor(stats::Ldexp(x, 32)))))
        << i;
  // 0,5 is a fixed point: 2^31 each time; --count 0 writes nothing.
  EXPECT_EQ(RunCli({"stream", "--seed", "0,5", "--decimal-separator", ",", "--count", "3"}).out,
            std::string("\0\0\0\x80\0\0\0\x80\0\0\0\x80", 12));
  const Outcome none = RunCli({"stream", "--decimal-separator", ",", "--count", "0"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
}

using CliStreamExecutable = TempDir;

// The endless stream ends quietly, exit 0, when its reader stops reading.
TEST_F(CliStreamExecutable, AClosedPipeEndsTheStreamQuietly) {
  const fs::path err = dir / "stderr.txt";
  // popen passes on only standard output, so the error text goes to a file to be checked
  // afterwards.
  const std::string command = ShellQuoted(GLIMBO_CLI_PATH) + " stream --decimal-separator , 2>" + ShellQuoted(err.string());
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string bytes(1 << 20, '\0');  // more than the tool's chunk
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), pipe), bytes.size());
  // Closes the reading end while the program is still writing, then waits for it to finish. This
  // is what triggers the ending under test.
  const int status = ::pclose(pipe);
  // A death by SIGPIPE could show here as a signal or, reported by popen's shell, as exit status
  // 141, so both checks are needed.
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWhole(err), "");
  // A full disk is still a failure.
  const Outcome full = RunExecutable({"stream", "--decimal-separator", ",", "--count", "100000"}, dir, "", ">/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

// A 64 KB stack, WebAssembly's on some releases, is enough for a stream of
// more than one block: its states are the ones the tool writes on a large
// stack.
TEST_F(CliStreamExecutable, ASmallStackIsEnough) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's frames need more than a small stack";
#endif
  const std::vector<std::string> args = {"stream", "--decimal-separator", ",", "--count", "40000"};
  const Outcome small = RunExecutable(args, dir, "ulimit -s 64;");
  EXPECT_EQ(small.status, 0) << small.err;
  EXPECT_EQ(small.err, "");
  EXPECT_TRUE(small.out == RunCli(args).out) << small.out.size() << " bytes";
}

}  // namespace
}  // namespace glimbo::cli
