#include "app/cli/fit_report.h"

#include <ostream>
#include <string>

#include "stats/distributions/distributions.h"
#include "stats/goodness_of_fit.h"
#include "stats/number_text.h"

namespace glimbo::cli {
namespace {

struct FitAxis {
  const char* axis;  // "X", "Z"
  const char* name;  // "x", "z"
  stats::List list;
  std::size_t offset;  // of the axis in each stored pair
};

constexpr FitAxis kFitAxes[] = {{"X", "x", stats::List::ComboBox1, 0}, {"Z", "z", stats::List::ComboBox3, 1}};

// The five lines of an axis, in order: their name and caption before the
// axis's own.
struct FitTest {
  const char* name;
  const char* caption;
};
constexpr FitTest kFitTests[] = {
    {"chi2_", "chi2 "}, {"df_", "df "}, {"p_chi2_", "p chi2 "}, {"ks_", "KS "}, {"p_ks_", "p KS "}};
static_assert(std::size(kFitAxes) * std::size(kFitTests) == kFitLineCount);

}  // namespace

std::array<FitLine, kFitLineCount> FitLines(const stats::PanelFields& panel, const stats::SampleStore& store) {
  const std::string separator = panel.DecimalSeparator();
  const int32_t sigma = panel.ReadInteger(stats::Field::Edit10);
  const int32_t bins = panel.ReadInteger(stats::Field::Edit11);
  // The store holds the pairs and one spare cell.
  const std::size_t pairs = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / 2;
  std::array<FitLine, kFitLineCount> lines;
  std::size_t k = 0;
  for (const FitAxis& axis : kFitAxes) {
    const stats::Distribution& law = stats::DistributionOf(panel.ItemIndex(axis.list));
    const stats::AxisValues values{store.Samples.data() + axis.offset, pairs, 2};
    const auto chi = stats::ChiSquareFit(values, law, sigma, bins);
    const auto ks = stats::KolmogorovFit(values, law, sigma);
    const auto text = [&](bool defined, long double value) {
      return defined ? stats::RealToText(value, separator) : std::string();
    };
    const std::string texts[] = {
        text(chi.has_value(), chi ? chi->chiSquare : 0), text(chi.has_value(), chi ? chi->degrees : 0),
        text(chi.has_value(), chi ? chi->p : 0),         text(ks.has_value(), ks ? ks->d : 0),
        text(ks.has_value(), ks ? ks->p : 0),
    };
    for (std::size_t t = 0; t < std::size(kFitTests); ++t, ++k)
      lines[k] = {kFitTests[t].name + std::string(axis.name), kFitTests[t].caption + std::string(axis.axis), texts[t]};
  }
  return lines;
}

std::array<std::string, kFitLineCount> FitCaptions() {
  std::array<std::string, kFitLineCount> captions;
  std::size_t k = 0;
  for (const FitAxis& axis : kFitAxes)
    for (const FitTest& test : kFitTests) captions[k++] = test.caption + std::string(axis.axis);
  return captions;
}

void PrintFitLines(const stats::PanelFields& panel, const stats::SampleStore& store, std::ostream& out) {
  for (const FitLine& line : FitLines(panel, store))
    out << line.name << '\t' << line.caption << '\t' << line.text << '\n';
}

}  // namespace glimbo::cli
