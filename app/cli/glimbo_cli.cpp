#include "glimbo_cli.h"

#include <ostream>
#include <stdexcept>

#include "app/cli/cli_options.h"
#include "app/cli/csv_export.h"
#include "stats/errors.h"
#include "stats/histogram.h"
#include "stats/locale_separator.h"
#include "stats/scatter.h"

namespace glimbo::cli {
namespace {

struct ResultLine {
  Field field;
  const char* caption;
};

// The result fields in the order they are printed, with the panel's captions.
constexpr ResultLine kResultLines[] = {
    {Field::Edit4, "M X"},       {Field::Edit5, "M Y"},       {Field::Edit6, "M Z"},
    {Field::Edit9, "D X"},       {Field::Edit8, "D Y"},       {Field::Edit7, "D Z"},
    {Field::Edit12, "Max X"},    {Field::Edit14, "Max Z"},    {Field::Edit13, "Min X"},
    {Field::Edit15, "Min Z"},    {Field::Edit16, "Дельта X"}, {Field::Edit17, "Дельта Z"},
    {Field::Edit19, "U X"},      {Field::Edit20, "U Z"},
};

void PrintFields(const PanelModel& panel, std::ostream& out) {
  for (const ResultLine& line : kResultLines)
    out << NameOf(line.field) << '\t' << line.caption << '\t' << panel.Text(line.field) << '\n';
}

void WriteFiles(const Options& options, const SampleStore& store) {
  if (options.samplesFile) {
    WriteTextFile(*options.samplesFile, options.mode == Mode::Scatter
                                            ? ScatterSamplesCsv(store)
                                            : HistogramSamplesCsv(store));
  }
  if (options.histogramsFile) WriteTextFile(*options.histogramsFile, HistogramsCsv(store));
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const std::invalid_argument& e) {
    err << "glimbo-cli: " << e.what() << "\nTry 'glimbo-cli --help'.\n";
    return 2;
  }
  if (options.help) {
    out << UsageText();
    return 0;
  }

  PanelModel panel(options.decimalSeparator.value_or(LocaleDecimalSeparator()));
  for (int i = 0; i < kFieldCount; ++i) {
    Field f = static_cast<Field>(i + 1);
    if (!InfoOf(f).isInput) panel.Clear(f);
  }
  ApplyToPanel(options, panel);

  SampleStore store;
  int status = 0;
  try {
    if (options.mode == Mode::Scatter) {
      store.HistogramView = false;
      ComputeScatter(panel, store);
    } else {
      store.HistogramView = true;
      ComputeHistogram(panel, store);
    }
  } catch (const GlimboError& e) {
    err << ErrorBoxText(e.what()) << '\n';
    status = 1;
  }
  PrintFields(panel, out);
  if (status != 0) return status;
  try {
    WriteFiles(options, store);
  } catch (const GlimboError& e) {
    err << "glimbo-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace glimbo::cli
