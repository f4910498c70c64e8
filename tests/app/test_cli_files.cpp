// glimbo-cli's files and output where things go wrong: every place a samples
// file may be asked for (the table all the program's file writers share), a
// memory limit, and a standard output that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/cli/data_file_type.h"
#include "cli_support.h"
#include "tests/support/file_cases.h"
#include "tests/support/one_processor.h"

namespace glimbo::cli {
namespace {

using namespace glimbo::cli::testing;
namespace cases = glimbo::testing;

const std::vector<std::string> kScatter = {"scatter", "--decimal-separator", ",", "--points", "200"};

std::vector<std::string> WithSamples(const fs::path& file) {
  std::vector<std::string> args = kScatter;
  args.insert(args.end(), {"--samples", file.string()});
  return args;
}

class CliFileCase : public ::testing::TestWithParam<cases::FileCase> {};

TEST_P(CliFileCase, SamplesFileIsWrittenOrRefusedKeepingTheOldFile) {
  const fs::path reference = fs::temp_directory_path() / ("glimbo-cli-reference-" + std::to_string(::getpid()));
  ASSERT_EQ(RunCli(WithSamples(reference)).status, 0);
  const std::string expected = ReadWhole(reference);
  fs::remove(reference);
  const std::string fields = RunCli(kScatter).out;

  std::string folder = std::string("glimbo-cli-case-") + std::to_string(::getpid()) + "-" + GetParam().name;
  for (char& c : folder)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  const cases::CaseResult result = cases::RunFileCase(
      GetParam(), fs::temp_directory_path() / folder,
      [&fields](const fs::path& target) -> std::optional<std::string> {
        const Outcome r = RunCli(WithSamples(target));
        // The results are printed whatever becomes of the file.
        if (r.out != fields) return "the results were not printed: " + r.out;
        if (r.status == 0 && r.err.empty()) return std::nullopt;
        if (r.status != 1) return "exit status " + std::to_string(r.status) + ": " + r.err;
        return r.err;
      },
      expected);
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;
  for (const std::string& fault : result.faults) ADD_FAILURE() << fault;
}

std::string CaseName(const ::testing::TestParamInfo<cases::FileCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Places, CliFileCase, ::testing::ValuesIn(cases::FileCases()), CaseName);

using CliLimits = TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// A million points fit in 50 MB of address space, and so does their file,
// which goes out row by row rather than as one string; on every processor
// of the machine as on one, the threads taking no room the samples need.
// One processor needs about 22 MB: at 30 MB threads that kept 8 MB stacks
// (and the C library's cache of them) left the file's slices no room.
TEST_F(CliLimits, LargeSamplesFileIsStreamedUnderAMemoryLimit) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
  const fs::path file = dir / "big.csv";
  const auto runAndCheck = [&](const char* limit) {
    const Outcome r = RunExecutable(
        {"scatter", "--decimal-separator", ",", "--points", "1000000", "--samples", file.string()}, dir,
        std::string("ulimit -v ") + limit + ";");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 14u);
    std::ifstream in(file);
    std::size_t rows = 0;
    std::string last;
    for (std::string line; std::getline(in, line); ++rows) last = line;
    EXPECT_EQ(rows, 1000000u);  // the header and 999,999 points
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 2) << last;
    EXPECT_EQ(cases::Entries(dir), (std::set<std::string>{"big.csv"}));
  };
  std::string one;
  {
    const glimbo::testing::OneProcessor held;
    ASSERT_TRUE(held.Held());
    runAndCheck("50000");
    one = ReadWhole(file);
  }
  const glimbo::testing::EveryProcessor all;
  for (const char* limit : {"50000", "30000"}) {
    SCOPED_TRACE(std::string(limit) + " kB on " + std::to_string(all.Count()) + " processors");
    fs::remove(file);
    runAndCheck(limit);
    EXPECT_TRUE(ReadWhole(file) == one);
  }
}

// The rows are written as text on every usable processor, slice by slice:
// the file of every type is the bytes one processor writes, for the point
// cloud's rows and the histogram's pairs, with several batches of slices.
TEST_F(CliLimits, SamplesFileIsTheSameOnEveryProcessorAsOnOne) {
  const std::vector<std::vector<std::string>> runs = {
      {"scatter", "--points", "70001", "--x", "rayleigh"},
      {"histogram", "--points", "90001", "--z", "rayleigh"},
  };
  for (const auto& run : runs) {
    for (const DataFileType& type : kDataFileTypes) {
      SCOPED_TRACE(run[0] + " " + type.suffix);
      const fs::path manyFile = dir / (std::string("many") + type.suffix);
      const fs::path oneFile = dir / (std::string("one") + type.suffix);
      std::vector<std::string> many = run, one = run;
      many.insert(many.end(), {"--samples", manyFile.string()});
      one.insert(one.end(), {"--samples", oneFile.string()});
      {
        const glimbo::testing::EveryProcessor all;
        ASSERT_EQ(RunExecutable(many, dir).status, 0);
      }
      {
        const glimbo::testing::OneProcessor held;
        ASSERT_TRUE(held.Held());
        ASSERT_EQ(RunExecutable(one, dir).status, 0);
      }
      const std::string text = ReadWhole(oneFile);
      EXPECT_GT(Lines(text).size(), 70000u);
      EXPECT_TRUE(ReadWhole(manyFile) == text);
    }
  }
}

// A store that memory cannot hold: the message, exit 1, every field printed
// as it stands, and no file.
TEST_F(CliLimits, OutOfMemoryIsReportedAndTheFieldsStillPrinted) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
  const fs::path file = dir / "huge.csv";
  const Outcome r = RunExecutable(
      {"scatter", "--decimal-separator", ",", "--points", "100000000", "--samples", file.string()}, dir,
      "ulimit -v 50000;");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Out of memory.\n");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Edit4\tM X\t");
  EXPECT_EQ(cases::Entries(dir), std::set<std::string>{});
}

// Results that cannot reach standard output are a failure with its reason.
TEST_F(CliLimits, UnwritableStandardOutputFailsWithItsReason) {
  const struct {
    const char* redirect;
    int error;
  } outputs[] = {{">/dev/full", ENOSPC}, {">&-", EBADF}};
  for (const auto& output : outputs) {
    const Outcome r = RunExecutable(kScatter, dir, "", output.redirect);
    EXPECT_EQ(r.status, 1) << output.redirect;
    EXPECT_EQ(r.err, "glimbo-cli: Cannot write the results to standard output. " + cases::SystemText(output.error) +
                         "\n")
        << output.redirect;
  }
  // A closed output is not taken by the samples file, which is written whole.
  const Outcome closed = RunExecutable(WithSamples(dir / "s.csv"), dir, "", ">&-");
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(ReadWhole(dir / "s.csv").substr(0, 6), HeaderNames(kScatterColumns, kCsvText) + "\n");
  EXPECT_EQ(Lines(ReadWhole(dir / "s.csv")).size(), 200u);
}

// --samples /dev/stdout goes where standard output goes, after the fields:
// into a pipe, and after what a log opened with ">>" already held.
TEST_F(CliLimits, SamplesToStandardOutputGoWhereItGoes) {
  const Outcome reference = RunCli(WithSamples(dir / "reference.csv"));
  ASSERT_EQ(reference.status, 0);
  const std::string samples = ReadWhole(dir / "reference.csv");
  fs::remove(dir / "reference.csv");
  std::string run = "\"$0\"";
  for (const std::string& arg : WithSamples("/dev/stdout")) run += " " + ShellQuoted(arg);

  const Outcome piped = RunProgram("/bin/sh", {"-c", run + " | cat", GLIMBO_CLI_PATH}, dir);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, reference.out + samples);

  cases::PutFile(dir / "run.log", cases::kOldContent);
  const Outcome appended =
      RunProgram("/bin/sh", {"-c", run + " >> " + ShellQuoted((dir / "run.log").string()), GLIMBO_CLI_PATH}, dir);
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(ReadWhole(dir / "run.log"), cases::kOldContent + reference.out + samples);
}

// Ctrl-C, SIGTERM or a closed terminal during a long samples write: the
// temporary file goes, the old file stays, and the run ends as the signal
// says (its exit status is the signal's).
TEST_F(CliLimits, EndingSignalDuringAWriteLeavesNoTemporaryFile) {
  const fs::path file = dir / "samples.csv";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    cases::PutFile(file, cases::kOldContent);
    const pid_t child = SpawnExecutable(
        {"scatter", "--decimal-separator", ",", "--points", "3000000", "--samples", file.string()});
    ASSERT_GT(child, 0);

    // The signal comes once the temporary file is there.
    int status = 0;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (cases::Entries(dir).size() < 2 && std::chrono::steady_clock::now() < until) {
      if ((ended = ::waitpid(child, &status, WNOHANG) == child)) break;
      ::usleep(1000);
    }
    if (!ended) {
      ::kill(child, signal);
      ::waitpid(child, &status, 0);
    }
    ASSERT_FALSE(ended) << "the run ended before its temporary file was seen";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
    EXPECT_EQ(cases::Entries(dir), std::set<std::string>{"samples.csv"});
    EXPECT_EQ(ReadWhole(file), cases::kOldContent);
  }
}

}  // namespace
}  // namespace glimbo::cli
