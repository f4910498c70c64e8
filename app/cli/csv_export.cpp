#include "app/cli/csv_export.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "app/cli/float_text.h"
#include "stats/histogram/workers.h"

namespace glimbo::cli {
namespace {

char* AppendNumber(char* out, float value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
  return WriteFloatText(out, value);
}

// Rows of `width` samples each. Writing the numbers as text is most of the
// work of a large table: the rows are written out in slices on every usable
// processor, a batch of slices at a time, and the batch is handed to the
// sink in order, so the file is the same bytes as one thread writes.
constexpr std::size_t kRowsPerSlice = 8192;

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

void WriteRows(const stats::SampleStore& store, std::span<const char* const> columns,
               exporting::FileSink& sink) {
  sink.Write(CsvHeader(columns) + '\n');
  const int width = static_cast<int>(columns.size());
  const std::size_t rows = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / width;
  const std::size_t longestRow = static_cast<std::size_t>(width) * (kFloatTextSize + 1);
  const unsigned threads = stats::UsableProcessors();
  // Two slices a processor keep each busy while the batch's slices differ in
  // length; where memory holds fewer, fewer (one is enough to go on).
  const std::size_t wanted = std::min<std::size_t>(2 * std::size_t{threads}, (rows + kRowsPerSlice - 1) / kRowsPerSlice);
  std::vector<std::string> slices;
  slices.reserve(wanted);
  for (std::size_t s = 0; s < wanted; ++s) {
    try {
      std::string text;
      text.reserve(kRowsPerSlice * longestRow);
      slices.push_back(std::move(text));
    } catch (const std::bad_alloc&) {
      if (slices.empty()) throw;
      break;
    }
  }
  const std::size_t batchRows = slices.size() * kRowsPerSlice;
  for (std::size_t batch = 0; batch < rows; batch += batchRows) {
    const std::size_t inBatch = std::min(batchRows, rows - batch);
    const std::size_t sliceCount = (inBatch + kRowsPerSlice - 1) / kRowsPerSlice;
    std::atomic<std::size_t> next{0};
    stats::RunOnWorkers(static_cast<unsigned>(std::min<std::size_t>(threads, sliceCount)), [&] {
      for (std::size_t s = next++; s < sliceCount; s = next++) {
        const std::size_t first = batch + s * kRowsPerSlice;
        WriteRowsInto(store.Samples.data(), first, std::min(kRowsPerSlice, batch + inBatch - first), width,
                      slices[s]);
      }
    });
    for (std::size_t s = 0; s < sliceCount; ++s) sink.Write(slices[s]);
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
