#include "app/cli/csv_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/cli/float_text.h"

namespace glimbo::cli {
namespace {

char* AppendNumber(char* out, float value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
  return WriteFloatText(out, value);
}

// Rows of `width` samples each, handed to the sink a few thousand at a time.
void WriteRows(const stats::SampleStore& store, std::span<const char* const> columns,
               exporting::FileSink& sink) {
  sink.Write(CsvHeader(columns) + '\n');
  const int width = static_cast<int>(columns.size());
  const std::size_t rows = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / width;
  constexpr std::size_t kLongestRow = 4 * (kFloatTextSize + 1);
  char chunk[1 << 16];
  char* end = chunk;
  for (std::size_t r = 0; r < rows; ++r) {
    if (end + kLongestRow > chunk + sizeof chunk) {
      sink.Write(chunk, static_cast<std::size_t>(end - chunk));
      end = chunk;
    }
    const float* row = store.Samples.data() + r * width;
    for (int c = 0; c < width; ++c) {
      if (c > 0) *end++ = ',';
      end = AppendNumber(end, row[c]);
    }
    *end++ = '\n';
  }
  sink.Write(chunk, static_cast<std::size_t>(end - chunk));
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
