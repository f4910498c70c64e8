// glimbo-cli histogram: the printed fields, the two CSV files read back
// against the store of the same run, and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stats/distributions/distributions.h"
#include "app/cli/glimbo_cli.h"
#include "tests/app/cli_support.h"
#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"
#include "tests/support/float_bits.h"

namespace glimbo::stats {
namespace {

using namespace cli::testing;

using glimbo::testing::Pattern;

// A CSV cell read back as the 32-bit value it was written from.
float Cell(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Each test runs the tool, then repeats the computation on a panel built by PanelFor and compares
// the printed text and files with that panel and its store. PanelFor therefore has to set the same
// inputs as the command line does, or the two sides differ for no fault of the tool.
class HistogramCli : public TempDir {
protected:
  // The run the CLI makes for these options, on a panel of its own.
  static PanelModel PanelFor(const char* points, const char* bins, int law) {
    PanelModel panel(",");
    // Fields are numbered from 1, so the loop includes kFieldCount. Results are emptied first so
    // that one the computation never reaches prints as empty, not with whatever a new panel holds.
    for (int f = 1; f <= kFieldCount; ++f)
      if (!InfoOf(static_cast<Field>(f)).isInput) panel.Clear(static_cast<Field>(f));
    panel.SetText(Field::Edit3, points);
    panel.SetText(Field::Edit11, bins);
    // Both lists get the same law, matching runs that pass one name to --x and --z; kNoItemIndex
    // stands for neither option given.
    panel.SetItemIndex(List::ComboBox1, law);
    panel.SetItemIndex(List::ComboBox3, law);
    panel.Check(Option::RadioButton2);
    return panel;
  }
};

TEST_F(HistogramCli, PrintsTheFieldsAndWritesPairsAndBinsAsTheStoreHoldsThem) {
  for (const Distribution& distribution : kDistributions) {
    // The paths stay the same for every law, so each run after the first must also replace the
    // files of the one before.
    const fs::path samples = dir / "samples.csv", bins = dir / "bins.csv";
    // The panel takes the law by list index and the command line by name; both come from one table
    // entry, so they mean the same law.
    const int law = distribution.listIndex;
    const char* lawName = distribution.name;
    Outcome r = RunCli({"histogram", "--decimal-separator", ",", "--points", "500", "--bins", "12",
                          "--x", lawName, "--z", lawName, "--samples", samples.string(),
                          "--histograms", bins.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    PanelModel panel = PanelFor("500", "12", law);
    SampleStore store;
    ComputeHistogram(panel, store);
    // This has to follow ComputeHistogram, which puts the results into the panel that the expected
    // text is made from.
    EXPECT_EQ(r.out, ExpectedOutput(panel));

    const auto pairs = ReadCsv(samples);
    // A header and 499 pairs, one fewer than the 500 points asked for.
    ASSERT_EQ(pairs.size(), 1u + 499);
    EXPECT_EQ(pairs[0], (std::vector<std::string>{"x", "z"}));
    for (std::size_t k = 0; k < 499; ++k) {
      ASSERT_EQ(pairs[k + 1].size(), 2u);
      // Pairs lie flat in the store, x then z: pair 3 is at indexes 6 and 7. Patterns are compared
      // instead of floats because a NaN is never equal to itself.
      EXPECT_EQ(Pattern(Cell(pairs[k + 1][0])), Pattern(store.Samples[2 * k])) << k;
      EXPECT_EQ(Pattern(Cell(pairs[k + 1][1])), Pattern(store.Samples[2 * k + 1])) << k;
    }

    const auto rows = ReadCsv(bins);
    ASSERT_EQ(rows.size(), 1u + 12);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"bin", "hist_x", "theory_x", "hist_z", "theory_z"}));
    for (std::size_t i = 0; i < 12; ++i) {
      ASSERT_EQ(rows[i + 1].size(), 5u);
      EXPECT_EQ(rows[i + 1][0], std::to_string(i));
      // The order must follow the header's columns. Column 0 is the bin number, so array c is
      // checked against cell c + 1.
      const FloatArray* arrays[] = {&store.HistX, &store.TheoryX, &store.HistZ, &store.TheoryZ};
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Pattern(Cell(rows[i + 1][c + 1])), Pattern((*arrays[c])[i])) << i << "," << c;
    }
  }
}

TEST_F(HistogramCli, WritesUndefinedCellsAsNanAndNoBinRowsForNoBins) {
  const fs::path bins = dir / "bins.csv", samples = dir / "samples.csv";
  // One point leaves no pair at all, so the results are undefined but the run succeeds. The
  // default 30 bins still get their rows.
  Outcome r = RunCli({"histogram", "--decimal-separator", ",", "--points", "1", "--histograms",
                        bins.string(), "--samples", samples.string()});
  ASSERT_EQ(r.status, 0);
  // The printed fields spell it in capitals, the CSV cells in small letters.
  EXPECT_NE(r.out.find("Edit4\tM X\tNAN\n"), std::string::npos);
  const auto rows = ReadCsv(bins);
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "nan", "nan", "nan", "nan"}));
  EXPECT_EQ(ReadCsv(samples).size(), 1u);  // the header: no pair

  // Zero bins is accepted, unlike the -1 in the next test, and the file written above is replaced
  // by a header alone.
  r = RunCli({"histogram", "--decimal-separator", ",", "--bins", "0", "--histograms", bins.string()});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(ReadCsv(bins).size(), 1u);
  EXPECT_NE(r.out.find("Edit19\tU X\t0\n"), std::string::npos);
}

TEST_F(HistogramCli, FailurePrintsTheFieldsAsLeftAndWritesNoFile) {
  struct Case {
    const char* flag;
    const char* text;
    const char* message;
  } cases[] = {{"--bins", "-1", "Range check error."},
               {"--ci", "0.2", "'0.2' is not a valid floating point value."},
               {"--sigma", "2,5", "'2,5' is not a valid integer value."}};
  for (const Case& c : cases) {
    const fs::path bins = dir / "bins.csv";
    Outcome r = RunCli({"histogram", "--decimal-separator", ",", c.flag, c.text, "--histograms",
                          bins.string()});
    EXPECT_EQ(r.status, 1) << c.flag;
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists(bins)) << c.flag;

    // These are the defaults for points and bins with no law chosen; the lines below then put the
    // case's bad text into the one field its option fills.
    PanelModel panel = PanelFor("1000", "30", kNoItemIndex);
    if (std::string(c.flag) == "--bins") panel.SetText(Field::Edit11, c.text);
    if (std::string(c.flag) == "--ci") panel.SetText(Field::Edit18, c.text);
    if (std::string(c.flag) == "--sigma") panel.SetText(Field::Edit10, c.text);
    SampleStore store;
    // The throw is expected, and the call is made for what it leaves in the panel: fields filled
    // before the failure keep their values, and the tool must print exactly those.
    EXPECT_ANY_THROW(ComputeHistogram(panel, store));
    EXPECT_EQ(r.out, ExpectedOutput(panel)) << c.flag;
  }
}

TEST_F(HistogramCli, HistogramsFileBelongsToTheHistogramMode) {
  // No separator is needed, since the line is refused with status 2 before anything is computed or
  // any file opened.
  Outcome r = RunCli({"scatter", "--histograms", (dir / "bins.csv").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(dir / "bins.csv"));
}

}  // namespace
}  // namespace glimbo::stats
