// The verdict of a histogram run, axis by axis: how well each axis's pairs
// follow the law its list chose. glimbo-cli's --fit prints it and the
// window's U fields tell it, both from here, so the two give the same
// numbers written the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "stats/goodness_of_fit.h"
#include "stats/panel_fields.h"
#include "stats/progress.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

struct FitAxis {
  const char* axis;     // "X", "Z"
  const char* name;     // "x", "z"
  List list;            // the list that chose the axis's law
  std::size_t offset;   // of the axis in each stored pair
  Field goodness;       // the axis's U field
};
inline constexpr std::array<FitAxis, 2> kFitAxes = {{
    {"X", "x", List::ComboBox1, 0, Field::Edit19},
    {"Z", "z", List::ComboBox3, 1, Field::Edit20},
}};

// What one axis's verdict is computed from: the run's pairs where the store
// holds them, and the law, sigma and interval count the run read.
struct FitInput {
  AxisValues values;
  const Distribution* law;
  int32_t sigma;
  int32_t bins;
};

// After a histogram run that succeeded, from the panel it ran on and the
// store it filled. The values stay in the store: the input is good while
// the store keeps those samples.
FitInput FitInputOf(const PanelFields& panel, const SampleStore& store, const FitAxis& axis);

struct AxisFit {
  std::optional<ChiSquareVerdict> chi;
  std::optional<KolmogorovVerdict> ks;
};

// The level at which a verdict rejects its law: 5 %.
inline constexpr double kFitLevel = 0.05;
inline bool Rejected(double p) { return p < kFitLevel; }

// What the verdicts were computed from, for a picture of them: the bins
// counted and the sorted values with the place of the largest distance.
struct FitDetails {
  std::optional<ChiSquareBins> bins;
  std::optional<KolmogorovPlace> place;
};

// Both tests; the Kolmogorov-Smirnov one sorts a copy of the values, which
// takes seconds for 10^8 of them and is most of the work. A stop asked of
// `stage` is heard between the two and during the sort (Stopped is thrown).
AxisFit FitOf(const FitInput& input, const ProgressStage& stage = ProgressStage());
// The same verdicts, keeping what they were computed from.
AxisFit FitOf(const FitInput& input, FitDetails& details, const ProgressStage& stage = ProgressStage());

// The five numbers of a verdict as the fields write them, in this order:
// chi-square, its degrees of freedom, its p, the Kolmogorov-Smirnov D, its
// p. A test that is not defined has empty texts.
enum FitNumber : std::size_t { kChiSquare, kDegrees, kChiSquareP, kDistance, kDistanceP };
inline constexpr std::size_t kFitNumberCount = 5;
std::array<std::string, kFitNumberCount> FitNumbers(const AxisFit& fit, const std::string& separator);

}  // namespace glimbo::stats
