// The grid file of glimbo-cli sweep: each kind of bad line refused with its
// number, comments, blank lines and CR LF endings skipped, texts kept as
// written.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/cli/sweep_grid.h"

namespace glimbo::cli {
namespace {

// Feeds grid texts to ParseSweepGrid with a comma as the decimal separator and checks both
// outcomes. A table of bad texts drives the refusal test, where each row must throw a
// GridLineError carrying the expected line number and wording. A second test parses one mixed text
// and checks which lines survive and under which numbers.
struct BadGrid {
  const char* what;
  std::string_view text;
  // Counted from 1; 0 marks a fault of the whole text, whose message then is not checked for a
  // "line N: " prefix.
  std::size_t line;
  const char* says;
};

const BadGrid kBadGrids[] = {
    {"no tab", "4345\t0,2323\n4345 0,2323\n", 2, "has no tab"},
    {"two tabs", "# class 7\n4345\t0,2\t1\n", 2, "more than one tab"},
    {"empty seed", "4345\t\n", 1, "seed ''"},
    {"empty multiplier", "\n\t0,5\n", 2, "multiplier ''"},
    {"point separator", "4345\t0.2323\n", 1, "seed '0.2323' is not a number"},
    {"words", "#\n\n  \nmany\t0,1\n", 4, "multiplier 'many'"},
    {"NUL byte", std::string_view("4345\t0,2\0", 9), 1, "NUL"},
    {"only comments", "# nothing\n\n", 0, "no grid point"},
    {"empty file", "", 0, "no grid point"},
    {"binary junk", "\x01\x02\t\x7f\xff\n", 1, "multiplier '?\?'"},
};

TEST(SweepGrid, RefusesEachBadLineNamingIt) {
  for (const BadGrid& bad : kBadGrids) {
    try {
      ParseSweepGrid(bad.text, ",");
      ADD_FAILURE() << bad.what << ": accepted";
    } catch (const GridLineError& e) {
      EXPECT_EQ(e.Line(), bad.line) << bad.what;
      EXPECT_NE(std::string(e.what()).find(bad.says), std::string::npos) << bad.what << ": " << e.what();
      if (bad.line > 0) {
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(bad.line) + ": ", 0), 0u) << e.what();
      }
    }
  }
}

TEST(SweepGrid, SkipsCommentsAndBlankLinesAndKeepsTheTextsAsWritten) {
  const auto grid = ParseSweepGrid("# class 7\r\n\r\n4345\t0,2323\r\n  \n 97 \t0,5e0\n#\t\n1e3\t-0,25", ",");
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[0].line, 3u);
  EXPECT_EQ(grid[0].multiplier, "4345");
  EXPECT_EQ(grid[0].seed, "0,2323");
  EXPECT_EQ(grid[1].line, 5u);
  // The spaces around 97 stay, so the number is accepted without its text being trimmed.
  EXPECT_EQ(grid[1].multiplier, " 97 ");
  EXPECT_EQ(grid[1].seed, "0,5e0");
  EXPECT_EQ(grid[2].line, 7u);
  EXPECT_EQ(grid[2].seed, "-0,25");
}

}  // namespace
}  // namespace glimbo::cli
