// glimbo-cli sweep on one machine: the table against
// what `period` and `histogram --fit` print for each point, parts and their
// join; and every mode with its defaults in a "." and a "," locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_support.h"
#include "tests/support/russian_locale.h"

namespace glimbo::cli {
namespace {

namespace fs = std::filesystem;

using testing::Lines;
using testing::Outcome;
using testing::ReadWhole;
using testing::RunCli;
using testing::RunExecutable;

using CliSweep = testing::TempDir;

// A grid of a few points, with a comment and a blank line between them.
std::string WriteGrid(const fs::path& dir, const std::string& text) {
  const fs::path grid = dir / "grid.tsv";
  std::ofstream(grid, std::ios::binary) << text;
  return grid.string();
}

const char* const kGrid = "# multiplier\tseed\n4345\t0,2323\n\n97\t0,5\n16807\t0,125\n9\t0,75\n3\t0,5\n";

// What period and histogram --x uniform --z uniform --fit print for a point,
// as the sweep's row should hold it.
std::string RowFromTheModes(const std::string& multiplier, const std::string& seed,
                            const std::vector<std::string>& shared, const std::string& limit) {
  std::vector<std::string> period = {"period", "--multiplier", multiplier, "--seed", seed, "--limit", limit,
                                     "--decimal-separator", ","};
  const Outcome p = RunCli(period);
  EXPECT_EQ(p.status, 0) << p.err;
  std::string preperiod, cycle;
  for (const std::string& line : Lines(p.out)) {
    if (line.rfind("preperiod\t", 0) == 0) preperiod = line.substr(10);
    if (line.rfind("cycle\t", 0) == 0) cycle = line.substr(6);
  }
  std::vector<std::string> fit = {"histogram", "--x", "uniform", "--z", "uniform", "--fit", "--multiplier", multiplier,
                                  "--seed", seed, "--decimal-separator", ","};
  fit.insert(fit.end(), shared.begin(), shared.end());
  const Outcome h = RunCli(fit);
  EXPECT_EQ(h.status, 0) << h.err;
  std::string row = multiplier + '\t' + seed + '\t' + preperiod + '\t' + cycle;
  const auto lines = Lines(h.out);
  for (std::size_t k = lines.size() - 10; k < lines.size(); ++k) row += '\t' + lines[k].substr(lines[k].rfind('\t') + 1);
  return row;
}

TEST_F(CliSweep, EachRowIsWhatPeriodAndHistogramFitPrint) {
  const std::string grid = WriteGrid(dir, kGrid), table = (dir / "table.tsv").string();
  const std::vector<std::string> shared = {"--points", "500", "--bins", "12", "--ci", "0,25"};
  std::vector<std::string> args = {"sweep", "--grid", grid, "--table", table, "--limit", "5000", "--decimal-separator", ","};
  args.insert(args.end(), shared.begin(), shared.end());
  const Outcome r = RunCli(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto rows = Lines(ReadWhole(table));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0],
            "multiplier\tseed\tpreperiod\tcycle\tchi2 X\tdf X\tp chi2 X\tKS X\tp KS X\tchi2 Z\tdf Z\tp chi2 Z\tKS Z\tp KS Z");
  const std::pair<const char*, const char*> points[] = {
      {"4345", "0,2323"}, {"97", "0,5"}, {"16807", "0,125"}, {"9", "0,75"}, {"3", "0,5"}};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(rows[k + 1], RowFromTheModes(points[k].first, points[k].second, shared, "5000")) << k;
  // Short cycles and none within the limit both occur in this grid.
  EXPECT_NE(ReadWhole(table).find("\tnone within 5000 steps\t"), std::string::npos);
}

TEST_F(CliSweep, PartsJoinIntoTheWholeTableAndAMissingPartIsNamed) {
  const std::string grid = WriteGrid(dir, kGrid), table = (dir / "t.tsv").string();
  const std::vector<std::string> common = {"--grid", grid, "--limit", "2000", "--points", "200", "--decimal-separator", ","};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin() + 1, common.begin(), common.end());
    return RunCli(args);
  };
  ASSERT_EQ(with({"sweep", "--table", table}).status, 0);
  const std::string whole = ReadWhole(table);
  fs::create_directory(table + ".parts");
  for (int k = 0; k < 2; ++k) {
    const std::string part = table + ".parts/part-" + std::to_string(k) + "-of-2.tsv";
    ASSERT_EQ(with({"sweep", "--table", part, "--part", std::to_string(k) + "/2"}).status, 0);
    const auto rows = Lines(ReadWhole(part));
    // Part 0 holds grid points 0, 2, 4; part 1 points 1, 3.
    ASSERT_EQ(rows.size(), k == 0 ? 4u : 3u);
    EXPECT_EQ(rows[1], Lines(whole).at(1 + k));
    EXPECT_EQ(rows[2], Lines(whole).at(3 + k));
  }
  const std::string joined = (dir / "joined.tsv").string();
  fs::copy(table + ".parts", joined + ".parts");
  ASSERT_EQ(with({"sweep", "--table", joined, "--join", "2"}).status, 0);
  EXPECT_EQ(ReadWhole(joined), whole);

  fs::remove(joined);
  fs::remove(joined + ".parts/part-1-of-2.tsv");
  const Outcome lost = with({"sweep", "--table", joined, "--join", "2"});
  EXPECT_EQ(lost.status, 1);
  EXPECT_NE(lost.err.find("part 1/2 is missing"), std::string::npos) << lost.err;
  EXPECT_EQ(lost.err.find("part 0/2"), std::string::npos) << lost.err;
  EXPECT_FALSE(fs::exists(joined));
  // A part of another grid is not taken for this one's.
  fs::copy_file(table + ".parts/part-0-of-2.tsv", joined + ".parts/part-1-of-2.tsv");
  const Outcome foreign = with({"sweep", "--table", joined, "--join", "2"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("part 1/2 is missing"), std::string::npos) << foreign.err;
  EXPECT_NE(foreign.err.find("another grid"), std::string::npos) << foreign.err;
}

TEST_F(CliSweep, ABadGridEndsTheRunWithStatusTwo) {
  const std::string grid = WriteGrid(dir, "4345\t0,2323\n4345\n");
  const Outcome r = RunCli({"sweep", "--grid", grid, "--table", (dir / "t.tsv").string(), "--decimal-separator", ","});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "glimbo-cli: " + grid + ": line 2: a grid point is the multiplier, a tab and the seed; this line has no tab\n");
  EXPECT_FALSE(fs::exists(dir / "t.tsv"));
  const Outcome missing = RunCli({"sweep", "--grid", (dir / "none").string(), "--table", (dir / "t.tsv").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  const Outcome tooMany = RunCli({"sweep", "--grid", grid, "--table", "t", "--part", "0/3", "--decimal-separator", ","});
  EXPECT_EQ(tooMany.status, 2);
}

// A submission that fails says why and takes back what it made: a parts
// folder that was not there is gone, one the user had stays as it was.
TEST_F(CliSweep, AFailedSubmissionSaysWhyAndLeavesThePartsFolderAsItWas) {
  const std::string grid = WriteGrid(dir, kGrid), table = (dir / "t.tsv").string(), parts = table + ".parts";
  // Stand-ins for sbatch; each reads its script first, as sbatch does.
  const fs::path refusing = dir / "refusing", unrunnable = dir / "unrunnable";
  fs::create_directories(refusing);
  fs::create_directories(unrunnable);
  std::ofstream(refusing / "sbatch") << "#!/bin/sh\nwhile read -r line; do :; done\nexit 3\n";
  fs::permissions(refusing / "sbatch", fs::perms::owner_all);
  std::ofstream(unrunnable / "sbatch") << "#!/bin/sh\nexit 0\n";
  fs::permissions(unrunnable / "sbatch", fs::perms::owner_read | fs::perms::owner_write);
  const std::string needs = " (--slurm needs Slurm's sbatch on the PATH)\n";
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "no-slurm", "glimbo-cli: cannot run sbatch: No such file or directory" + needs},
      {unrunnable, "glimbo-cli: cannot run sbatch: Permission denied" + needs},
      {refusing, "glimbo-cli: sbatch refused the job (exit status 3)\n"},
  };
  for (const auto& [path, says] : cases) {
    for (const bool hadFolder : {false, true}) {
      fs::remove_all(parts);
      if (hadFolder) {
        fs::create_directory(parts);
        std::ofstream(parts + "/options") << "glimbo-cli sweep --limit 7\n";
        std::ofstream(parts + "/notes.txt") << "mine\n";
      }
      const Outcome r = RunExecutable({"sweep", "--grid", grid, "--table", table, "--slurm", "--decimal-separator", ","},
                                      dir, "PATH=" + testing::ShellQuoted(path.string()));
      const std::string where = path.string() + (hadFolder ? ", a folder the user had" : "");
      EXPECT_EQ(r.status, 1) << where;
      EXPECT_EQ(r.err, says) << where;
      EXPECT_EQ(r.out, "") << where;
      EXPECT_FALSE(fs::exists(table)) << where;
      if (!hadFolder) {
        EXPECT_FALSE(fs::exists(parts)) << where;
        continue;
      }
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(parts)) names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "options"})) << where;
      EXPECT_EQ(ReadWhole(parts + "/options"), "glimbo-cli sweep --limit 7\n") << where;
      EXPECT_EQ(ReadWhole(parts + "/notes.txt"), "mine\n") << where;
    }
  }
}

// A table that is the grid's own file, however it is named, is refused
// before anything is computed or submitted, and the grid stays whole.
TEST_F(CliSweep, ATableThatIsTheGridIsRefusedAndTheGridKept) {
  const std::string grid = WriteGrid(dir, kGrid);
  fs::create_symlink("grid.tsv", dir / "link.tsv");
  fs::create_hard_link(grid, dir / "hard.tsv");
  fs::create_directory(dir / "t.tsv.parts");
  fs::create_hard_link(grid, dir / "t.tsv.parts" / "part-3-of-5.tsv");
  const std::string cwdSpelling = fs::relative(dir / "." / "grid.tsv").string();
  struct Case {
    std::vector<std::string> args;
    std::string table, written;
  };
  const std::string t = (dir / "t.tsv").string();
  const std::vector<Case> cases = {
      {{}, grid, grid},
      {{}, (dir / "link.tsv").string(), (dir / "link.tsv").string()},
      {{}, (dir / "hard.tsv").string(), (dir / "hard.tsv").string()},
      {{}, cwdSpelling, cwdSpelling},
      {{"--part", "1/2"}, (dir / "." / "grid.tsv").string(), (dir / "." / "grid.tsv").string()},
      {{"--join", "2"}, (dir / "link.tsv").string(), (dir / "link.tsv").string()},
      {{"--slurm", "--parts", "5"}, (dir / "link.tsv").string(), (dir / "link.tsv").string()},
      {{"--slurm", "--parts", "5"}, t, t + ".parts/part-3-of-5.tsv"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sweep", "--grid", grid, "--table", c.table, "--decimal-separator", ","};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // No sbatch on the PATH: a sweep for Slurm is refused before it is needed.
    const Outcome r = RunExecutable(args, dir, "PATH=" + testing::ShellQuoted((dir / "no-slurm").string()));
    EXPECT_EQ(r.status, 2) << c.table << ": " << r.err;
    const std::string gridNamed = "the grid file \"" + grid + "\"";
    const std::string named = c.written == c.table ? "--table \"" + c.table + "\" is " + gridNamed
                                                   : "\"" + c.written + "\", which is " + gridNamed;
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadWhole(grid), kGrid);
  }
  EXPECT_FALSE(fs::exists(dir / "t.tsv"));
  EXPECT_EQ(fs::directory_iterator(dir / "t.tsv.parts")->path().filename(), "part-3-of-5.tsv");
  // Another table beside the grid is written, and the grid stays whole.
  const Outcome other = RunCli({"sweep", "--grid", grid, "--table", (dir / "other.tsv").string(), "--limit",
                                "200", "--points", "100", "--decimal-separator", ","});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(ReadWhole(grid), kGrid);
}

struct BadCommand {
  std::vector<std::string> args;
  const char* says;
};

TEST(SweepCommandLine, RefusesWhatDoesNotBelong) {
  const BadCommand cases[] = {
      {{"sweep", "--table", "t"}, "sweep needs --grid"},
      {{"sweep", "--grid", "g"}, "sweep needs --table"},
      {{"sweep", "--grid", "g", "--table", "t", "--part", "2/2"}, "--part takes K/N"},
      {{"sweep", "--grid", "g", "--table", "t", "--part", "1"}, "--part takes K/N"},
      {{"sweep", "--grid", "g", "--table", "t", "--parts", "3"}, "belong to --slurm"},
      {{"sweep", "--grid", "g", "--table", "t", "--", "-p", "x"}, "belong to --slurm"},
      {{"sweep", "--grid", "g", "--table", "t", "--slurm", "--part", "0/2"}, "no --part"},
      {{"sweep", "--grid", "g", "--table", "t", "--seed", "0,5"}, "--seed belongs to"},
      {{"sweep", "--grid", "g", "--table", "t", "--slurm", "--parts", "0"}, "from 1 up"},
  };
  for (const BadCommand& bad : cases) {
    const Outcome r = RunCli(bad.args);
    EXPECT_EQ(r.status, 2) << bad.says;
    EXPECT_NE(r.err.find(bad.says), std::string::npos) << r.err;
  }
}

// A "," locale compiled from the system's locale sources into the test's
// folder, where the tools and sources are installed; empty otherwise.
std::string CommaLocale(const fs::path& dir) {
  const fs::path where = glimbo::testing::CompileRussianLocale(dir / "locales");
  if (where.empty()) return {};
  // glibc keeps the LOCPATH list it splits for the process's lifetime,
  // which the leak checker of the sanitizer build would count as a leak.
  // The pattern is a substring: glibc 2.36 names the function
  // __argz_add_sep, glibc 2.41 argz_add_sep.
  const fs::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:argz_add_sep\n";
  return "LOCPATH=" + testing::ShellQuoted(where.string()) + " LC_ALL=ru_RU.UTF-8 LSAN_OPTIONS=suppressions=" +
         testing::ShellQuoted(suppressions.string());
}

TEST_F(CliSweep, EveryModeRunsWithItsDefaultsInAPointAndACommaLocale) {
  const std::string comma = CommaLocale(dir);
  std::vector<std::string> locales = {"LC_ALL=C"};
  if (!comma.empty()) locales.push_back(comma);
  for (const std::string& locale : locales) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"scatter"}, {"histogram", "--fit"}, {"period", "--limit", "1000"}, {"stream", "--count", "4"}}) {
      const Outcome r = RunExecutable(args, dir, locale);
      EXPECT_EQ(r.status, 0) << locale << " " << args[0] << ": " << r.err;
    }
    // The defaults are written with the locale's separator.
    const Outcome h = RunExecutable({"histogram"}, dir, locale);
    const char separator = locale == "LC_ALL=C" ? '.' : ',';
    EXPECT_NE(h.out.find(std::string("0") + separator), std::string::npos) << h.out;
  }
  // Given explicitly, the separator is the user's word: the comma defaults
  // stay as the window shows them.
  const Outcome given = RunExecutable({"scatter", "--decimal-separator", "."}, dir);
  EXPECT_EQ(given.status, 1);
  EXPECT_EQ(given.err, "'0,2323' is not a valid floating point value.\n");
  if (comma.empty()) GTEST_SKIP() << "no \",\" locale here (localedef and the ru_RU source are needed)";
}

}  // namespace
}  // namespace glimbo::cli
