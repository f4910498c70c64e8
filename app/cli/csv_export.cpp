#include "csv_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "stats/errors.h"

namespace glimbo::cli {

std::string CsvNumber(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

namespace {

std::string Rows(const stats::SampleStore& store, int width, const char* header) {
  std::string out = header;
  std::size_t rows = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / width;
  for (std::size_t r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) {
      if (c > 0) out += ',';
      out += CsvNumber(store.Samples[r * width + c]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string ScatterSamplesCsv(const stats::SampleStore& store) { return Rows(store, 3, "x,y,z\n"); }

std::string HistogramSamplesCsv(const stats::SampleStore& store) { return Rows(store, 2, "x,z\n"); }

std::string HistogramsCsv(const stats::SampleStore& store) {
  std::string out = "bin,hist_x,theory_x,hist_z,theory_z\n";
  std::size_t bins = std::min({store.HistX.size(), store.TheoryX.size(), store.HistZ.size(),
                               store.TheoryZ.size()});
  for (std::size_t i = 0; i < bins; ++i) {
    out += std::to_string(i) + ',' + CsvNumber(store.HistX[i]) + ',' +
           CsvNumber(store.TheoryX[i]) + ',' + CsvNumber(store.HistZ[i]) + ',' +
           CsvNumber(store.TheoryZ[i]) + '\n';
  }
  return out;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw stats::GlimboError("Cannot create file \"" + path + "\": " + std::strerror(errno));
  // The first failure's reason: a short write, or a close that could not flush.
  int failure = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) failure = errno;
  if (std::fclose(file) != 0 && failure == 0) failure = errno;
  if (failure != 0) throw stats::GlimboError("Cannot write file \"" + path + "\": " + std::strerror(failure));
}

}  // namespace glimbo::cli
