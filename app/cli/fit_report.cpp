/*
 * Prints how well a histogram run's pairs match the laws chosen on the panel. For X and then Z it
 * runs both tests on the values in the store and prints five tab-separated lines, with sigma and
 * the bin count shared by both axes.
 */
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

// Each pair is stored as x then z, hence the offsets 0 and 1.
constexpr FitAxis kFitAxes[] = {{"X", "x", stats::List::ComboBox1, 0}, {"Z", "z", stats::List::ComboBox3, 1}};

}  // namespace

void PrintFitLines(const stats::PanelFields& panel, const stats::SampleStore& store, std::ostream& out) {
  const std::string separator = panel.DecimalSeparator();
  const int32_t sigma = panel.ReadInteger(stats::Field::Edit10);
  const int32_t bins = panel.ReadInteger(stats::Field::Edit11);
  // The store holds the pairs and one spare cell.
  const std::size_t pairs = store.Samples.empty() ? 0 : (store.Samples.size() - 1) / 2;
  for (const FitAxis& axis : kFitAxes) {
    const stats::Distribution& law = stats::DistributionOf(panel.ItemIndex(axis.list));
    // Start, count and step: X reads entries 0, 2, 4 and so on, Z reads 1, 3, 5.
    const stats::AxisValues values{store.Samples.data() + axis.offset, pairs, 2};
    const auto chi = stats::ChiSquareFit(values, law, sigma, bins);
    const auto ks = stats::KolmogorovFit(values, law, sigma);
    // An undefined test gives an empty text. The callers pass 0 in that case, so an empty optional
    // is not dereferenced.
    const auto text = [&](bool defined, long double value) {
      return defined ? stats::RealToText(value, separator) : std::string();
    };
    const std::string lines[][3] = {
        {"chi2_", "chi2 ", text(chi.has_value(), chi ? chi->chiSquare : 0)},
        {"df_", "df ", text(chi.has_value(), chi ? chi->degrees : 0)},
        {"p_chi2_", "p chi2 ", text(chi.has_value(), chi ? chi->p : 0)},
        {"ks_", "KS ", text(ks.has_value(), ks ? ks->d : 0)},
        {"p_ks_", "p KS ", text(ks.has_value(), ks ? ks->p : 0)},
    };
    // The axis completes both parts, as in "chi2_x" and "chi2 X".
    for (const auto& [name, caption, value] : lines)
      out << name << axis.name << '\t' << caption << axis.axis << '\t' << value << '\n';
  }
}

}  // namespace glimbo::cli
