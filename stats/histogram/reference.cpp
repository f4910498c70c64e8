/*
 * Runs both axes through plain per-bin loops that RunHistogramAnalysis takes as its bin pass; the
 * work grows with bins times pairs, and no bin uses another's result.
 */
#include "stats/histogram/reference.h"

#include "stats/histogram/analysis.h"

namespace glimbo::stats {
namespace {

float CountMembers(const HistogramAxis& axis, uint32_t bin) {
  float cell = 0;
  // Indices step by two from axis.first: first 1 and drawCount 7 visit 1, 3 and 5.
  for (uint32_t j = axis.first; j < axis.drawCount; j += 2)
    if (InBin(bin, axis.width, axis.samples[j])) cell = CountOne(cell);
  return cell;
}

// The plain passes, made for the tests, take their time and hear no progress.
void ReferenceBothAxes(const HistogramAxis& x, const HistogramAxis& z, const ProgressStage&) {
  ReferenceBinPass(x);
  ReferenceBinPass(z);
}

}  // namespace

float ReferenceTheoryCell(const HistogramAxis& axis, uint32_t bin) {
  const Distribution& law = *axis.law;
  const LawScale scale = axis.Scale();
  float cell = 0;
  // Ascending j is part of the result, since each addition is narrowed to float and another order
  // could round differently.
  for (uint32_t j = axis.first; j < axis.drawCount; j += 2) {
    if (law.theoryTerm != nullptr) {
      Extended x = TheoryStart(bin, axis.width, axis.minimum) +
                      TheoryOffset(j, axis.width, axis.drawCount);
      cell = AddTerm(cell, law.theoryTerm(x, scale));
    } else {
      // Assigned, not added, so the level does not grow with the number of pairs.
      cell = law.theoryLevel;
    }
  }
  return cell;
}

void ReferenceBinPass(const HistogramAxis& axis) {
  for (uint32_t i = 0; i < axis.bins; ++i) {
    axis.hist[i] = PerPair(CountMembers(axis, i), axis.drawCount);
    axis.theory[i] = ReferenceTheoryCell(axis, i);
  }
}

void ComputeHistogramReference(PanelFields& panel, SampleStore& store) {
  RunHistogramAnalysis(panel, store, ReferenceBothAxes);
}

}  // namespace glimbo::stats
