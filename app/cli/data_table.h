// The sample store as tables of numbers, for plotting a run elsewhere: which
// stored array each column reads, and the writer that streams a table into a
// file in the text of one type of data file (data_file_type.h), so that a
// run of millions of points needs no more memory for its file than a fixed
// buffer.
#pragma once

#include <span>
#include <string>

#include "export/safe_write.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

// One column of a table: its name in the header, and the stored array it
// reads, `stride` entries a row from entry `offset` on (row r reads entry
// offset + r * stride); no array: the row's index, counted from 0.
struct DataColumn {
  const char* name;
  stats::FloatArray stats::SampleStore::*field;
  int stride;
  int offset;
};

// Whether every column that reads an array takes an entry of its own in each
// of the array's rows.
constexpr bool WellFormed(std::span<const DataColumn> columns) {
  for (const DataColumn& column : columns)
    if (column.field != nullptr && (column.stride < 1 || column.offset < 0 || column.offset >= column.stride))
      return false;
  return true;
}

// A table holds the rows whose every cell is stored: for n points the store
// holds 3n + 1 entries (2n + 1 for pairs), the last one unused, which no row
// reads whole.
inline constexpr DataColumn kScatterColumns[] = {
    {"x", &stats::SampleStore::Samples, 3, 0},
    {"y", &stats::SampleStore::Samples, 3, 1},
    {"z", &stats::SampleStore::Samples, 3, 2},
};
inline constexpr DataColumn kPairColumns[] = {
    {"x", &stats::SampleStore::Samples, 2, 0},
    {"z", &stats::SampleStore::Samples, 2, 1},
};
inline constexpr DataColumn kHistogramColumns[] = {
    {"bin", nullptr, 1, 0},
    {"hist_x", &stats::SampleStore::HistX, 1, 0},
    {"theory_x", &stats::SampleStore::TheoryX, 1, 0},
    {"hist_z", &stats::SampleStore::HistZ, 1, 0},
    {"theory_z", &stats::SampleStore::TheoryZ, 1, 0},
};
static_assert(WellFormed(kScatterColumns) && WellFormed(kPairColumns) && WellFormed(kHistogramColumns));

// The text one type of data file writes a table in: what comes before,
// between and after the columns' names, the rows and their cells, and the
// words for the values that are not finite numbers. A number is written
// with 9 significant digits in C notation, which reads back to the same
// 32-bit value.
struct TableText {
  const char* headOpen;       // before the first name
  const char* nameQuote;      // on either side of each name
  const char* nameSeparator;  // between two names
  const char* headClose;      // after the last name
  const char* rowOpen;
  const char* cellSeparator;
  const char* rowClose;
  const char* rowSeparator;  // between two rows
  const char* tail;          // after the last row
  const char* nan;
  const char* infinity;
  const char* minusInfinity;
};

// The names as the header writes them, without its opening and closing
// text: "x,y,z" in a CSV file.
std::string HeaderNames(std::span<const DataColumn> columns, const TableText& text);

// One cell's text: 9 significant digits, or the type's word for NaN or an
// infinity.
std::string CellText(float value, const TableText& text);

// Writes the store's table of these columns in the type's text.
void WriteTable(const stats::SampleStore& store, std::span<const DataColumn> columns, const TableText& text,
                exporting::FileSink& sink);

}  // namespace glimbo::cli
