// The sample store as CSV files, for plotting a run elsewhere. The tables are
// streamed row by row into the file, so a run of millions of points needs no
// more memory for its file than a fixed buffer.
#pragma once

#include <span>
#include <string>

#include "export/safe_write.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

// The tables' columns, in order, as their header lines name them; the
// writers, --help and the tests take them from here.
inline constexpr const char* kScatterColumns[] = {"x", "y", "z"};
inline constexpr const char* kPairColumns[] = {"x", "z"};
inline constexpr const char* kHistogramColumns[] = {"bin", "hist_x", "theory_x", "hist_z", "theory_z"};

// "a,b,c": a header line without its newline.
std::string CsvHeader(std::span<const char* const> columns);

// A 32-bit value with 9 significant digits, which reads back to the same
// value; "nan", "inf" and "-inf" as such.
std::string CsvNumber(float value);

// kScatterColumns: one row per point a scatter run stored (after the
// rescale); the store holds 3n + 1 entries for n points, the last one unused.
void WriteScatterSamples(const stats::SampleStore& store, exporting::FileSink& sink);
// kPairColumns: one row per pair a histogram run generated (2n + 1 entries).
void WriteHistogramSamples(const stats::SampleStore& store, exporting::FileSink& sink);
// kHistogramColumns: one row per bin, its index and the four cells.
void WriteHistograms(const stats::SampleStore& store, exporting::FileSink& sink);

}  // namespace glimbo::cli
