#include "app/cli/data_table.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/cli/float_text.h"
#include "stats/workers.h"

namespace glimbo::cli {
namespace {

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A column as the rows are written: row r reads entries[offset + r * stride];
// a stride of 0 is the row's index.
struct ColumnCursor {
  const float* entries;
  std::size_t stride;
  std::size_t offset;
};

// The table's text with its pieces' lengths, and the longest a row can be.
struct RowText {
  std::string_view rowOpen, cellSeparator, rowClose, rowSeparator, nan, infinity, minusInfinity;
  std::size_t longestRow;

  RowText(const TableText& text, std::size_t columns)
      : rowOpen(text.rowOpen), cellSeparator(text.cellSeparator), rowClose(text.rowClose),
        rowSeparator(text.rowSeparator), nan(text.nan), infinity(text.infinity),
        minusInfinity(text.minusInfinity) {
    const std::size_t longestCell = std::max<std::size_t>(
        {kFloatTextSize, nan.size(), infinity.size(), minusInfinity.size()});
    longestRow = rowSeparator.size() + rowOpen.size() + rowClose.size() +
                 columns * (longestCell + cellSeparator.size());
  }

  char* Cell(char* out, float value) const {
    if (std::isnan(value)) return Append(out, nan);
    if (std::isinf(value)) return Append(out, value < 0 ? minusInfinity : infinity);
    return WriteFloatText(out, value);
  }
};

// Writing the numbers as text is most of the work of a large table: the
// rows are written out in slices on every usable processor, a batch of
// slices at a time, and each batch is handed to the sink in order by the
// calling thread while the others write out the next batch, so the file is
// the same bytes as one thread writes.
// A slice is at most this many rows, and all the slices of the two batches
// take at most kSlicesBytes: on many processors the slices are shorter.
constexpr std::size_t kMostRowsPerSlice = 16384;
constexpr std::size_t kSlicesBytes = std::size_t{8} << 20;

// The rows first .. first + count - 1 into `out`, whose room for them was
// made on the calling thread (a helper thread must not throw).
void WriteRowsInto(const std::vector<ColumnCursor>& columns, const RowText& text, std::size_t first,
                   std::size_t count, std::string& out) {
  out.resize(out.capacity());
  char* end = out.data();
  for (std::size_t r = first; r < first + count; ++r) {
    if (r > 0) end = Append(end, text.rowSeparator);
    end = Append(end, text.rowOpen);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) end = Append(end, text.cellSeparator);
      const ColumnCursor& column = columns[c];
      end = column.stride != 0 ? text.Cell(end, column.entries[column.offset + r * column.stride])
                               : std::to_chars(end, end + kFloatTextSize, r).ptr;
    }
    end = Append(end, text.rowClose);
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Up to `wanted` slices with room for `sliceRows` rows each, as many as
// memory holds (one at least, or std::bad_alloc).
std::vector<std::string> MakeSlices(std::size_t wanted, std::size_t sliceRows, std::size_t longestRow) {
  std::vector<std::string> slices;
  slices.reserve(wanted);
  for (std::size_t s = 0; s < wanted; ++s) {
    try {
      std::string text;
      text.reserve(sliceRows * longestRow);
      slices.push_back(std::move(text));
    } catch (const std::bad_alloc&) {
      if (slices.empty()) throw;
      break;
    }
  }
  return slices;
}

void WriteRows(const std::vector<ColumnCursor>& columns, std::size_t rows, const RowText& text,
               exporting::FileSink& sink) {
  if (rows == 0) return;
  const unsigned threads = stats::ThreadsAvailable();
  // A slice a processor in each of two batches: the one being written out
  // and the one going to the sink.
  const std::size_t sliceRows = std::clamp<std::size_t>(
      kSlicesBytes / (2 * std::size_t{threads} * text.longestRow), 1, kMostRowsPerSlice);
  const std::size_t wanted = std::min<std::size_t>(threads, (rows + sliceRows - 1) / sliceRows);
  // Both batches from what memory holds, halved between them; a single
  // slice is both: the calling thread alone then hands it to the sink
  // before writing the next batch into it.
  std::vector<std::string> batches[2];
  batches[0] = MakeSlices(rows > wanted * sliceRows ? 2 * wanted : wanted, sliceRows, text.longestRow);
  const bool oneSlice = batches[0].size() == 1;
  std::size_t perBatch = batches[0].size();
  if (!oneSlice && rows > perBatch * sliceRows) {
    perBatch = batches[0].size() / 2;
    batches[1].assign(std::make_move_iterator(batches[0].begin() + perBatch),
                      std::make_move_iterator(batches[0].begin() + 2 * perBatch));
    batches[0].resize(perBatch);
  }
  const std::size_t batchRows = perBatch * sliceRows;
  const std::size_t batchCount = (rows + batchRows - 1) / batchRows;
  const auto slicesIn = [&](std::size_t b) {
    return (std::min(batchRows, rows - b * batchRows) + sliceRows - 1) / sliceRows;
  };
  const std::thread::id caller = std::this_thread::get_id();
  // Round b writes out batch b (while there is one) and hands batch b - 1
  // to the sink (once there is one).
  for (std::size_t b = 0; b <= batchCount; ++b) {
    std::vector<std::string>& making = batches[oneSlice ? 0 : b % 2];
    const std::vector<std::string>& made = oneSlice ? making : batches[(b + 1) % 2];
    const std::size_t makingCount = b < batchCount ? slicesIn(b) : 0;
    const std::size_t madeCount = b > 0 ? slicesIn(b - 1) : 0;
    std::atomic<std::size_t> next{0};
    stats::RunOnWorkers(static_cast<unsigned>(std::clamp<std::size_t>(makingCount, 1, threads)), [&] {
      if (std::this_thread::get_id() == caller)
        for (std::size_t s = 0; s < madeCount; ++s) sink.Write(made[s]);
      for (std::size_t s = next++; s < makingCount; s = next++) {
        const std::size_t first = b * batchRows + s * sliceRows;
        WriteRowsInto(columns, text, first, std::min(sliceRows, rows - first), making[s]);
      }
    });
  }
}

}  // namespace

std::string HeaderNames(std::span<const DataColumn> columns, const TableText& text) {
  std::string names;
  for (const DataColumn& column : columns) {
    if (!names.empty()) names += text.nameSeparator;
    names += std::string(text.nameQuote) + column.name + text.nameQuote;
  }
  return names;
}

std::string CellText(float value, const TableText& text) {
  char cell[kFloatTextSize + 16];
  const RowText row(text, 1);
  return std::string(cell, row.Cell(cell, value));
}

void WriteTable(const stats::SampleStore& store, std::span<const DataColumn> columns, const TableText& text,
                exporting::FileSink& sink) {
  // The rows whose every cell is stored.
  std::size_t rows = SIZE_MAX;
  std::vector<ColumnCursor> cursors;
  for (const DataColumn& column : columns) {
    if (column.field == nullptr) {
      cursors.push_back({nullptr, 0, 0});
      continue;
    }
    const stats::FloatArray& entries = store.*column.field;
    const auto stride = static_cast<std::size_t>(column.stride), offset = static_cast<std::size_t>(column.offset);
    rows = std::min(rows, entries.size() > offset ? (entries.size() - offset + stride - 1) / stride : 0);
    cursors.push_back({entries.data(), stride, offset});
  }
  if (rows == SIZE_MAX) rows = 0;
  sink.Write(text.headOpen + HeaderNames(columns, text) + text.headClose);
  WriteRows(cursors, rows, RowText(text, columns.size()), sink);
  sink.Write(text.tail);
}

}  // namespace glimbo::cli
