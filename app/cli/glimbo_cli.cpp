#include "glimbo_cli.h"

#include <clocale>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/cli/cli_options.h"
#include "app/cli/data_file_type.h"
#include "app/cli/fit_report.h"
#include "app/cli/generator_commands.h"
#include "app/cli/picture_loader.h"
#include "app/cli/sweep_command.h"
#include "app/cli/terminal_progress.h"
#include "app/version.h"
#include "export/safe_write.h"
#include "stats/errors.h"
#include "stats/histogram/histogram.h"
#include "stats/result_fields.h"
#include "stats/scatter.h"

namespace glimbo::cli {

// Also called after a failed computation, so it prints whatever the panel holds at that moment.
void PrintFields(const stats::PanelModel& panel, std::ostream& out) {
  for (const stats::ResultField& result : stats::ResultFields())
    out << stats::NameOf(result.field) << '\t' << stats::ResultCaption(result.field) << '\t'
        << panel.Text(result.field) << '\n';
}

namespace {

// A picture plug-in's Qt application sets the user's locale for the whole
// process (setlocale(LC_ALL, "")): whatever glimbo-cli wrote after it would
// change its numbers' notation and the system's reasons' language halfway
// through a run. The run's own locale comes back once the picture is drawn.
class KeptLocale {
public:
  KeptLocale() {
    if (const char* now = std::setlocale(LC_ALL, nullptr)) saved_ = now;
  }
  ~KeptLocale() {
    if (!saved_.empty()) std::setlocale(LC_ALL, saved_.c_str());
  }
  KeptLocale(const KeptLocale&) = delete;
  KeptLocale& operator=(const KeptLocale&) = delete;

private:
  std::string saved_;
};

// A picture plug-in's file, drawn under the run's own locale.
template <class Draw, class Job>
std::string Drawn(Draw draw, const Job& job) {
  std::string bytes, reason;
  bool drawn = false;
  {
    const KeptLocale kept;
    drawn = draw(job, bytes, reason);
  }
  if (!drawn) throw stats::GlimboError(reason);
  return bytes;
}

void WriteFiles(const Options& options, const stats::PanelFields& panel, const stats::SampleStore& store) {
  if (options.samplesFile) {
    exporting::WriteFileSafely(*options.samplesFile, [&](exporting::FileSink& sink) {
      WriteTable(store, options.mode == Mode::Scatter ? std::span<const DataColumn>(kScatterColumns) : kPairColumns,
                 *DataFileTypeOf(*options.samplesFile).text, sink);
    });
  }
  if (options.histogramsFile) {
    exporting::WriteFileSafely(*options.histogramsFile, [&](exporting::FileSink& sink) {
      WriteTable(store, kHistogramColumns, *DataFileTypeOf(*options.histogramsFile).text, sink);
    });
  }
  if (options.pictureFile) {
    // The drawing code and its libraries are loaded only now.
    const DrawPictureFunction draw = LoadPicturePlugin();
    PictureJob job;
    job.store = &store;
    job.turns = options.turns;
    job.forReport = options.forReport;
    job.type = *exporting::PictureTypeOf(*options.pictureFile);
    exporting::WriteFileSafely(*options.pictureFile, Drawn(draw, job));
  }
  if (options.fitPictureFile) {
    const DrawFitPictureFunction draw = LoadFitPicturePlugin();
    FitPictureJob job;
    job.store = &store;
    job.panel = &panel;
    job.type = *exporting::PictureTypeOf(*options.fitPictureFile);
    exporting::WriteFileSafely(*options.fitPictureFile, Drawn(draw, job));
  }
}

// A bar chart too large to draw in reasonable time is refused before the
// computation, which for such bin counts can take gigabytes; empty if the
// picture may be drawn. A bins text the computation refuses is its to report.
std::string PictureRefusal(const Options& options, const stats::PanelModel& panel) {
  if (!options.pictureFile || options.mode != Mode::Histogram) return {};
  int32_t bins = 0;
  try {
    bins = panel.ReadInteger(stats::Field::Edit11);
  } catch (const stats::GlimboError&) {
    return {};
  }
  const exporting::PictureType type = *exporting::PictureTypeOf(*options.pictureFile);
  if (const std::string vectors = exporting::VectorChartRefusal(type, bins); !vectors.empty())
    return "--picture draws " + vectors + "; a .png holds up to " + std::to_string(kMaxPictureBins);
  if (bins <= kMaxPictureBins) return {};
  return "--picture draws a bar chart of at most " + std::to_string(kMaxPictureBins) +
         " bins a side (a million bars, about 15 s of software drawing), not " + std::to_string(bins) +
         " (" + std::to_string(static_cast<uint64_t>(bins) * static_cast<uint64_t>(bins)) + " bars)";
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const NotAvailableHere& e) {
    err << "glimbo-cli: " << e.what() << '\n';
    return 2;
  } catch (const std::invalid_argument& e) {
    err << "glimbo-cli: " << e.what() << "\nTry 'glimbo-cli --help'.\n";
    return 2;
  }
  if (options.help) {
    out << UsageText();
    return 0;
  }
  if (options.version) {
    out << "glimbo-cli (OpenGL Glimbo) " << app::kVersion << '\n';
    return 0;
  }

  if (options.mode == Mode::Period) return RunPeriod(options, out, err);
  if (options.mode == Mode::Stream) return RunStream(options, out, err);

  if (options.mode == Mode::Sweep) return RunSweep(options, out, err);

  stats::PanelModel panel = PanelFor(options);
  if (const std::string refusal = PictureRefusal(options, panel); !refusal.empty()) {
    err << "glimbo-cli: " << refusal << "\nTry 'glimbo-cli --help'.\n";
    return 2;
  }

  stats::SampleStore store;
  int status = 0;
  try {
    // The line is erased before anything else is printed, a failure too.
    TerminalProgress progress(err, options.mode == Mode::Scatter ? "scatter" : "histogram");
    if (options.mode == Mode::Scatter) {
      store.HistogramView = false;
      stats::ComputeScatter(panel, store, &progress);
    } else {
      store.HistogramView = true;
      stats::ComputeHistogram(panel, store, &progress);
    }
  } catch (const stats::GlimboError& e) {
    err << stats::ErrorBoxText(e.what()) << '\n';
    status = 1;
  } catch (const std::bad_alloc&) {
    err << stats::ErrorBoxText(stats::kOutOfMemory) << '\n';
    status = 1;
  }
  PrintFields(panel, out);
  if (status == 0 && options.fit) PrintFitLines(panel, store, out);
  // The results are out before a long file write, whatever becomes of it.
  out.flush();
  if (status != 0) return status;
  try {
    WriteFiles(options, panel, store);
  } catch (const stats::GlimboError& e) {
    err << "glimbo-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

// Looks at the first argument alone, where ParseOptions expects the mode, so it can be asked
// before anything is parsed.
bool EndsAtAClosedReader(const std::vector<std::string>& args) {
  return !args.empty() && args[0] == "stream";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A failed allocation anywhere is reported as the computations report
  // theirs; what was printed before it stays printed.
  try {
    return RunCommand(args, out, err);
  } catch (const std::bad_alloc&) {
    // Pushes out what was printed so far before the error message is written.
    out.flush();
    err << stats::ErrorBoxText(stats::kOutOfMemory) << '\n';
    return 1;
  }
}

}  // namespace glimbo::cli
