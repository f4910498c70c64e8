#include "app/cli/csv_export.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/float_text.h"
#include "stats/histogram/workers.h"

namespace glimbo::cli {
namespace {

// Returns the new end and adds no terminating zero; `out` needs room for kFloatTextSize
// characters.
char* AppendNumber(char* out, float value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
  return WriteFloatText(out, value);
}

// Rows of `width` samples each. Writing the numbers as text is most of the
// work of a large table: the rows are written out in slices on every usable
// processor, a batch of slices at a time, and each batch is handed to the
// sink in order by the calling thread while the others write out the next
// batch, so the file is the same bytes as one thread writes.
// A slice is at most this many rows, and all the slices of the two batches
// take at most kSlicesBytes: on many processors the slices are shorter.
constexpr std::size_t kMostRowsPerSlice = 16384;
constexpr std::size_t kSlicesBytes = std::size_t{8} << 20;

// The rows first .. first + count - 1 into `text`, whose room for them was
// made on the calling thread (a helper thread must not throw).
void WriteRowsInto(const float* samples, std::size_t first, std::size_t count, int width, std::string& text) {
  text.resize(text.capacity());
  char* end = text.data();
  for (std::size_t r = first; r < first + count; ++r) {
    const float* row = samples + r * width;
    for (int c = 0; c < width; ++c) {
      if (c > 0) *end++ = ',';
      end = AppendNumber(end, row[c]);
    }
    *end++ = '\n';
  }
  text.resize(static_cast<std::size_t>(end - text.data()));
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

void WriteRows(const stats::SampleStore& store, std::span<const char* const> columns,
               exporting::FileSink& sink) {
  sink.Write(CsvHeader(columns) + '\n');
  const int width = static_cast<int>(columns.size());
  const std::size_t rows = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / width;
  if (rows == 0) return;
  const std::size_t longestRow = static_cast<std::size_t>(width) * (kFloatTextSize + 1);
  const unsigned threads = stats::UsableProcessors();
  // A slice a processor in each of two batches: the one being written out
  // and the one going to the sink.
  const std::size_t sliceRows =
      std::clamp<std::size_t>(kSlicesBytes / (2 * std::size_t{threads} * longestRow), 1, kMostRowsPerSlice);
  const std::size_t wanted = std::min<std::size_t>(threads, (rows + sliceRows - 1) / sliceRows);
  std::vector<std::string> batches[2] = {MakeSlices(wanted, sliceRows, longestRow), {}};
  std::size_t perBatch = batches[0].size();
  if (rows > perBatch * sliceRows) {
    batches[1] = MakeSlices(perBatch, sliceRows, longestRow);
    perBatch = batches[1].size();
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
    std::vector<std::string>& making = batches[b % 2];
    const std::vector<std::string>& made = batches[(b + 1) % 2];
    const std::size_t makingCount = b < batchCount ? slicesIn(b) : 0;
    const std::size_t madeCount = b > 0 ? slicesIn(b - 1) : 0;
    std::atomic<std::size_t> next{0};
    stats::RunOnWorkers(static_cast<unsigned>(std::clamp<std::size_t>(makingCount, 1, threads)), [&] {
      if (std::this_thread::get_id() == caller)
        for (std::size_t s = 0; s < madeCount; ++s) sink.Write(made[s]);
      for (std::size_t s = next++; s < makingCount; s = next++) {
        const std::size_t first = b * batchRows + s * sliceRows;
        WriteRowsInto(store.Samples.data(), first, std::min(sliceRows, rows - first), width, making[s]);
      }
    });
  }
}

}  // namespace

std::string CsvHeader(std::span<const char* const> columns) {
  std::string header;
  for (const char* column : columns) header += (header.empty() ? "" : ",") + std::string(column);
  return header;
}

std::string CsvNumber(float value) {
  char text[kFloatTextSize];
  return std::string(text, AppendNumber(text, value));
}

void WriteScatterSamples(const stats::SampleStore& store, exporting::FileSink& sink) {
  WriteRows(store, kScatterColumns, sink);
}

void WriteHistogramSamples(const stats::SampleStore& store, exporting::FileSink& sink) {
  WriteRows(store, kPairColumns, sink);
}

void WriteHistograms(const stats::SampleStore& store, exporting::FileSink& sink) {
  static_assert(std::size(kHistogramColumns) == 5, "the bin and the four cells below");
  sink.Write(CsvHeader(kHistogramColumns) + '\n');
  const std::size_t bins = std::min({store.HistX.size(), store.TheoryX.size(), store.HistZ.size(),
                                     store.TheoryZ.size()});
  for (std::size_t i = 0; i < bins; ++i) {
    char row[32 + 4 * (kFloatTextSize + 1)];
    char* end = std::to_chars(row, row + 32, i).ptr;
    for (const float value : {store.HistX[i], store.TheoryX[i], store.HistZ[i], store.TheoryZ[i]}) {
      *end++ = ',';
      end = AppendNumber(end, value);
    }
    *end++ = '\n';
    sink.Write(row, static_cast<std::size_t>(end - row));
  }
}

}  // namespace glimbo::cli
