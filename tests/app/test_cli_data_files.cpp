// glimbo-cli's data files by type: which type a name asks for, the prose the
// package takes from the tables of types, and every type of every table
// read back by a reader of its own against the CSV of the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/data_file_type.h"
#include "export/file_ending.h"
#include "export/picture_type.h"
#include "tests/app/cli_support.h"

namespace glimbo::cli {
namespace {

using namespace testing;
using exporting::PictureType;

// One match serves both tables: the last ending counts, in any letter case,
// and a data file of no listed ending is CSV (a FIFO, /dev/stdout).
TEST(FileTypes, ANameAsksForTheTypeOfItsLastEndingInEitherTable) {
  const struct {
    const char* name;
    std::optional<PictureType> picture;
    const char* data;
  } cases[] = {
      {"fig.PNG", PictureType::Png, ".csv"},
      {"fig.Svg", PictureType::Svg, ".csv"},
      {"fig.json.png", PictureType::Png, ".csv"},
      {"fig.png.json", std::nullopt, ".json"},
      {"SAMPLES.JSON", std::nullopt, ".json"},
      {"samples.Json", std::nullopt, ".json"},
      {"samples.json.csv", std::nullopt, ".csv"},
      {"samples.csv.json", std::nullopt, ".json"},
      {"dir.json/samples", std::nullopt, ".csv"},
      {".json", std::nullopt, ".json"},
      {"json", std::nullopt, ".csv"},
      {"samples.jsonl", std::nullopt, ".csv"},
      {"samples.json ", std::nullopt, ".csv"},
      {"samples", std::nullopt, ".csv"},
      {"/dev/stdout", std::nullopt, ".csv"},
      {"", std::nullopt, ".csv"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exporting::PictureTypeOf(c.name), c.picture) << c.name;
    EXPECT_STREQ(DataFileTypeOf(c.name).suffix, c.data) << c.name;
  }
}

// The package's description and the AppStream text take the types from the
// tables (cmake/FileTypeNames.cmake reads them): a row the reading misses
// shows here.
TEST(FileTypes, TheBuildNamesEveryTypeOfTheTables) {
  const auto all = [](const auto&) { return true; };
  EXPECT_EQ(GLIMBO_PICTURE_TYPES_OR, exporting::EndingsText(exporting::kPictureEndings, all, true));
  EXPECT_EQ(GLIMBO_DATA_TYPES_OR, exporting::EndingsText(kDataFileTypes, all, true));
}

TEST(FileTypes, ValuesThatAreNoNumbersAreWrittenByName) {
  const struct {
    const char* suffix;
    const char* nan;
    const char* infinity;
    const char* minusInfinity;
  } cases[] = {{".csv", "nan", "inf", "-inf"}, {".json", "\"nan\"", "\"inf\"", "\"-inf\""}};
  for (const auto& c : cases) {
    const TableText& text = *DataFileTypeOf(std::string("x") + c.suffix).text;
    EXPECT_EQ(CellText(std::numeric_limits<float>::quiet_NaN(), text), c.nan);
    EXPECT_EQ(CellText(-std::numeric_limits<float>::quiet_NaN(), text), c.nan);
    EXPECT_EQ(CellText(INFINITY, text), c.infinity);
    EXPECT_EQ(CellText(-INFINITY, text), c.minusInfinity);
    EXPECT_EQ(CellText(-0.0f, text), "-0");
    EXPECT_EQ(CellText(1e-5f, text), "9.99999975e-06");
  }
}

// Each type's file as the CSV text of the same table, read by a program
// that is not glimbo-cli; the CSV itself is read back against the store in
// test_cli.cpp and test_cli_histogram.cpp.
struct Reader {
  const char* suffix;
  const char* script;  // prints the file as CSV; none: the file is the CSV
};
constexpr Reader kReaders[] = {{".csv", nullptr}, {".json", GLIMBO_JSON_AS_CSV}};

using DataFiles = TempDir;

// Every type of the table, for the samples of both modes and for the
// histograms, with values that are numbers, NaN and infinities, and with
// no rows: the same cells as the CSV of the same run, digit for digit.
TEST_F(DataFiles, EveryTypeHoldsTheCsvsCellsForEveryTable) {
  const std::vector<std::vector<std::string>> runs = {
      {"scatter", "--points", "300", "--x", "rayleigh"},
      {"scatter", "--seed", "0", "--points", "3"},  // NaN: the rescale divides by 0
      {"histogram", "--points", "500", "--bins", "12", "--z", "rayleigh", "--histograms"},
      {"histogram", "--seed", "0", "--points", "4", "--bins", "3", "--x", "rayleigh", "--histograms"},  // inf
      {"histogram", "--points", "1", "--histograms"},  // no pair
  };
  for (const std::vector<std::string>& run : runs) {
    const bool histograms = run.back() == "--histograms";
    std::optional<std::string> csvSamples, csvBins;
    for (const DataFileType& type : kDataFileTypes) {
      SCOPED_TRACE(std::string(type.suffix) + " for " + run[0] + " " + run[1] + " " + run[2]);
      const Reader* reader = nullptr;
      for (const Reader& r : kReaders)
        if (std::string(r.suffix) == type.suffix) reader = &r;
      ASSERT_NE(reader, nullptr) << "no reader for the type";
      const fs::path samples = dir / (std::string("samples") + type.suffix);
      const fs::path bins = dir / (std::string("bins") + type.suffix);
      std::vector<std::string> args = run;
      if (histograms) args.push_back(bins.string());
      args.insert(args.end(), {"--decimal-separator", ",", "--samples", samples.string()});
      const Outcome r = RunExecutable(args, dir);
      ASSERT_EQ(r.status, 0) << r.err;
      for (const auto& [file, csv] : {std::pair{samples, &csvSamples}, std::pair{bins, &csvBins}}) {
        if (file == bins && !histograms) continue;
        std::string text = ReadWhole(file);
        if (reader->script != nullptr) {
          const Outcome read = RunProgram("python3", {reader->script, file.string()}, dir);
          ASSERT_EQ(read.status, 0) << read.err << text.substr(0, 300);
          text = read.out;
        }
        EXPECT_FALSE(text.empty());
        if (!csv->has_value())
          *csv = text;  // the CSV, the table's first type
        else
          EXPECT_TRUE(text == **csv) << file << ":\n" << text.substr(0, 300) << "\nCSV:\n" << csv->value().substr(0, 300);
      }
    }
  }
}

}  // namespace
}  // namespace glimbo::cli
