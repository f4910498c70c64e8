// The sample store as CSV files, for plotting a run elsewhere.
#pragma once

#include <string>

#include "stats/sample_store.h"

namespace glimbo::cli {

// A 32-bit value with 9 significant digits, which reads back to the same
// value; "nan", "inf" and "-inf" as such.
std::string CsvNumber(float value);

// x,y,z: one row per point a scatter run stored (after the rescale); the
// store holds 3n + 1 entries for n points, the last one unused.
std::string ScatterSamplesCsv(const stats::SampleStore& store);
// x,z: one row per pair a histogram run generated (2n + 1 entries).
std::string HistogramSamplesCsv(const stats::SampleStore& store);
// bin,hist_x,theory_x,hist_z,theory_z: one row per bin.
std::string HistogramsCsv(const stats::SampleStore& store);

// Writes the whole text or throws GlimboError naming the file and the reason.
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace glimbo::cli
