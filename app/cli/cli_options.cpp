#include "cli_options.h"

#include <stdexcept>

#include "export/picture_type.h"
#include "stats/distributions/distributions.h"

namespace glimbo::cli {
namespace {

struct FieldOption {
  const char* flag;
  stats::Field field;
};

constexpr FieldOption kFieldOptions[] = {
    {"--multiplier", stats::Field::Edit1}, {"--seed", stats::Field::Edit2},  {"--points", stats::Field::Edit3},
    {"--sigma", stats::Field::Edit10},     {"--bins", stats::Field::Edit11}, {"--ci", stats::Field::Edit18},
};

constexpr int kMaxTurns = 1000000;

int Turns(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 7 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const int turns = digits ? std::stoi(text) : -1;
  if (turns < 0 || turns > kMaxTurns)
    throw std::invalid_argument("--turns takes a whole number from 0 to 1000000, not '" + text + "'");
  return turns;
}

// "uniform, rayleigh or none": every distribution's name, then "none".
std::string LawNames() {
  std::string names;
  for (const stats::Distribution& d : stats::kDistributions) names += std::string(d.name) + ", ";
  names.resize(names.size() - 2);
  return names + " or none";
}

int LawIndex(const std::string& law) {
  if (law == "none") return stats::kNoItemIndex;
  if (const stats::Distribution* d = stats::DistributionNamed(law)) return d->listIndex;
  throw std::invalid_argument("a law must be " + LawNames() + ", not '" + law + "'");
}

}  // namespace

std::string UsageText() {
  return R"(Usage: glimbo-cli scatter|histogram [options]

Runs one computation of OpenGL Glimbo on the panel's fields and prints the
result fields, one per line: name, caption and text, separated by tabs.

Options take the texts exactly as they are typed into the panel, with the
decimal separator of the locale (or of --decimal-separator):
  --multiplier TEXT   the generator's multiplier ("большое число", default 4345)
  --seed TEXT         the generator's seed (default 0,2323)
  --points TEXT       the number of points (default 1000)
  --sigma TEXT        the Rayleigh scale q, a whole number (default 2)
  --bins TEXT         the number of histogram intervals (default 30)
  --ci TEXT           the normalising coefficient Ci (default 0,2)
  --x LAW, --y LAW, --z LAW
                      )" + LawNames() + R"( (no item selected, which
                      samples uniformly; the default)
  --decimal-separator C
                      the decimal separator of every number text (default:
                      the locale's LC_NUMERIC separator, "." where it has none)
  --samples FILE      write the sample store after the run as CSV: x,y,z
                      (scatter, values after the rescale) or x,z (histogram,
                      values as generated), 9 significant digits
  --histograms FILE   histogram mode: write bin,hist_x,theory_x,hist_z,theory_z
  --picture FILE      draw the picture a freshly started window's view shows
                      after "Пересчитать" with these fields: the point cloud
                      or the bar chart, with the window's drawing, projection,
                      light and shading, 782 x 555 pixels (the view's frame,
                      without the panels over it). Its viewport is the one of
                      a window without a frame (outer size = client size
                      782 x 555, as on an X server without a window manager;
                      a window manager's frame makes the window's viewport
                      larger by the frame). The name's ending chooses the
                      type: .bmp (as the window's screenshot) or .png. Needs
                      no display: Mesa draws it in software through EGL.
  --turns N           with --picture: first turn the scene by N rotation steps
                      of the window's "Вращать" (a whole number, 0 to 1000000;
                      default 0)
  --help              show this text and exit
  --version           show the program's version and exit

A failed computation writes no file. A file is replaced only once it is
written whole: a failed write, or a picture that cannot be drawn, leaves the
file that was there before as it was. FIFOs and devices are written as they
are.

Exit status: 0 on success; 1 when the computation fails or memory runs out
(the message goes to stderr as the window's error box shows it, the fields
are still printed as the failure left them), a file cannot be written, the
picture cannot be drawn or the results cannot be written to standard output;
2 for a bad command line.
)";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  if (args.empty()) throw std::invalid_argument("a mode is needed: scatter or histogram");
  std::size_t k = 0;
  if (args[0] == "--help" || args[0] == "-h") {
    options.help = true;
    return options;
  }
  if (args[0] == "--version") {
    options.version = true;
    return options;
  }
  if (args[0] == "scatter") {
    options.mode = Mode::Scatter;
  } else if (args[0] == "histogram") {
    options.mode = Mode::Histogram;
  } else {
    throw std::invalid_argument("unknown mode '" + args[0] + "'");
  }
  bool turnsGiven = false;
  for (k = 1; k < args.size(); ++k) {
    const std::string& flag = args[k];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--version") {
      options.version = true;
      continue;
    }
    if (k + 1 >= args.size()) throw std::invalid_argument("option '" + flag + "' needs a value");
    const std::string& value = args[++k];
    bool known = false;
    for (const FieldOption& fo : kFieldOptions) {
      if (flag == fo.flag) {
        options.fieldTexts.emplace_back(fo.field, value);
        known = true;
      }
    }
    if (known) continue;
    if (flag == "--x" || flag == "--y" || flag == "--z") {
      options.listIndex[flag[2] - 'x'] = LawIndex(value);
    } else if (flag == "--decimal-separator") {
      if (value.empty()) throw std::invalid_argument("the decimal separator cannot be empty");
      options.decimalSeparator = value;
    } else if (flag == "--samples") {
      options.samplesFile = value;
    } else if (flag == "--histograms") {
      if (options.mode != Mode::Histogram)
        throw std::invalid_argument("--histograms belongs to the histogram mode");
      options.histogramsFile = value;
    } else if (flag == "--picture") {
      if (!exporting::PictureTypeOf(value))
        throw std::invalid_argument("a picture's name must end in .bmp or .png, not '" + value + "'");
      options.pictureFile = value;
    } else if (flag == "--turns") {
      options.turns = Turns(value);
      turnsGiven = true;
    } else {
      throw std::invalid_argument("unknown option '" + flag + "'");
    }
  }
  if (turnsGiven && !options.pictureFile) throw std::invalid_argument("--turns belongs to --picture");
  return options;
}

void ApplyToPanel(const Options& options, stats::PanelModel& panel) {
  for (const auto& [field, text] : options.fieldTexts) panel.SetText(field, text);
  panel.SetItemIndex(stats::List::ComboBox1, options.listIndex[0]);
  panel.SetItemIndex(stats::List::ComboBox2, options.listIndex[1]);
  panel.SetItemIndex(stats::List::ComboBox3, options.listIndex[2]);
  panel.Check(options.mode == Mode::Histogram ? stats::Option::RadioButton2 : stats::Option::RadioButton1);
}

}  // namespace glimbo::cli
