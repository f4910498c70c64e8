/*
 * Builds one axis's test input from the panel and the store, runs the two fit tests on it and
 * writes their results as texts. The tests run independently: where one is not defined its
 * optional stays empty, and so do its texts, while the other still reports.
 */
#include "stats/fit_verdict.h"

#include "stats/distributions/distributions.h"
#include "stats/number_text.h"

namespace glimbo::stats {

FitInput FitInputOf(const PanelFields& panel, const SampleStore& store, const FitAxis& axis) {
  // The store holds the pairs and one spare cell.
  const std::size_t pairs = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / 2;
  FitInput input;
  // Seven cells give (7 - 1) / 2 = 3 pairs, and offset 1 then reads cells 1, 3 and 5. The empty
  // check above keeps size() - 1 from wrapping around.
  input.values = {store.Samples.data() + axis.offset, pairs, 2};
  input.law = &DistributionOf(panel.ItemIndex(axis.list));
  input.sigma = panel.ReadInteger(Field::Edit10);
  input.bins = panel.ReadInteger(Field::Edit11);
  return input;
}

AxisFit FitOf(const FitInput& input, FitDetails& details, const ProgressStage& stage) {
  AxisFit fit;
  details.bins = CountChiSquareBins(input.values, *input.law, input.sigma, input.bins);
  if (details.bins) fit.chi = ChiSquareOf(*details.bins);
  // The counting is taken as the first tenth of the progress; the search below gets the rest.
  stage.At(1, 10);
  details.place = FindKolmogorovPlace(input.values, *input.law, input.sigma, stage.Part(0.1, 1));
  if (details.place) fit.ks = KolmogorovOf(*details.place);
  stage.Done();
  return fit;
}

AxisFit FitOf(const FitInput& input, const ProgressStage& stage) {
  FitDetails details;
  return FitOf(input, details, stage);
}

std::array<std::string, kFitNumberCount> FitNumbers(const AxisFit& fit, const std::string& separator) {
  std::array<std::string, kFitNumberCount> numbers;
  if (fit.chi) {
    numbers[kChiSquare] = RealToText(fit.chi->chiSquare, separator);
    numbers[kDegrees] = RealToText(fit.chi->degrees, separator);
    numbers[kChiSquareP] = RealToText(fit.chi->p, separator);
  }
  if (fit.ks) {
    numbers[kDistance] = RealToText(fit.ks->d, separator);
    numbers[kDistanceP] = RealToText(fit.ks->p, separator);
  }
  return numbers;
}

}  // namespace glimbo::stats
