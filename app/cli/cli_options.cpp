/*
 * Turns the argument list into an Options value and later puts that value onto a panel model.
 * ParseOptions takes the mode from the first argument, then looks each flag up in kOptionRules,
 * where a row says whether a value follows, which modes accept the flag and which function stores
 * the value. Field texts are kept as typed and are read as numbers only later, through the panel;
 * laws, turns, step counts and picture names are checked while parsing. Bad input leaves as
 * std::invalid_argument with a one-line reason.
 */
#include "cli_options.h"

#include <stdexcept>

#include "app/cli/picture_plugin.h"
#include "export/picture_type.h"
#include "stats/distributions/distributions.h"

namespace glimbo::cli {
namespace {

// The usage text, the message in Turns and its seven-character limit repeat this number, so they
// have to change together with it.
constexpr int kMaxTurns = 1000000;

int Turns(const std::string& text) {
  // The digit test refuses signs, spaces and tails such as "3x", which std::stoi would accept.
  // Seven characters give at most 9999999, so the conversion cannot overflow an int.
  const bool digits = !text.empty() && text.size() <= 7 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  // Malformed text becomes -1, so the one range test below covers both cases: "-5" arrives as -1
  // and "1000001" as itself, and both are refused.
  const int turns = digits ? std::stoi(text) : -1;
  if (turns < 0 || turns > kMaxTurns)
    throw std::invalid_argument("--turns takes a whole number from 0 to 1000000, not '" + text + "'");
  return turns;
}

// "uniform, rayleigh or none": every distribution's name, then "none".
std::string LawNames() {
  std::string names;
  for (const stats::Distribution& d : stats::kDistributions) names += std::string(d.name) + ", ";
  // Drops the ", " that the loop leaves after the last name. The list must hold at least one
  // distribution, because on an empty string size() - 2 would wrap round.
  names.resize(names.size() - 2);
  return names + " or none";
}

int LawIndex(const std::string& law) {
  // The same index as the default in Options, so "--x none" also undoes an earlier --x.
  if (law == "none") return stats::kNoItemIndex;
  if (const stats::Distribution* d = stats::DistributionNamed(law)) return d->listIndex;
  throw std::invalid_argument("a law must be " + LawNames() + ", not '" + law + "'");
}

// Words wrapped into lines of fewer than 80 columns, each after `indent`
// spaces; every line ends in a newline.
std::string Wrapped(const std::string& text, std::size_t indent) {
  // Columns per line, indent included and newline not counted; an indent of 22 leaves 57 for the
  // words.
  constexpr std::size_t kWidth = 79;
  std::string lines, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space that would join the word to the line. An empty line is not broken, so a
    // word wider than the limit gets a line of its own instead of producing blank ones.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      lines += std::string(indent, ' ') + line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Steps over the space. After the last word this lies one past the end of the text, which ends
    // the loop.
    start = end + 1;
  }
  // The loop stores a line only when the next word does not fit, so the last one is still pending
  // here. Empty text gives one line holding just the indent.
  return lines + std::string(indent, ' ') + line + '\n';
}

// A whole number of steps or words: decimal digits, below 10^19.
uint64_t Count(const std::string& flag, const std::string& text) {
  // Nineteen digits reach at most 9999999999999999999, which is below 2^64 (about 1.84 * 10^19),
  // so std::stoull cannot go out of range. The digit test also stops "-1", which std::stoull would
  // wrap to a huge value.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument(flag + " takes a whole number, not '" + text + "'");
  return std::stoull(text);
}

// The modes an option belongs to, as bits.
enum ModeSet : unsigned {
  // The bit number is the enumerator's own value: scatter 1, histogram 2, period 4, stream 8, so
  // kComputations is 3 and kAnyMode 15. ApplyRule and ModesText build the same shift from a Mode.
  // A new mode needs a bit here, a place in kAnyMode and a row in kModes.
  kScatter = 1u << static_cast<int>(Mode::Scatter),
  kHistogram = 1u << static_cast<int>(Mode::Histogram),
  kPeriod = 1u << static_cast<int>(Mode::Period),
  kStream = 1u << static_cast<int>(Mode::Stream),
  kComputations = kScatter | kHistogram,
  kAnyMode = kComputations | kPeriod | kStream,
};

// One command-line option: its flag, whether a value follows it, the modes
// it belongs to, and what it does to the options.
using Apply = void (*)(Options& options, const std::string& value);

struct OptionRule {
  const char* flag;
  // When false, the next argument is read as a flag of its own and apply gets an empty string.
  bool takesValue;
  unsigned modes;
  // A plain function pointer, so lambdas in the table must not capture anything; that also lets
  // the table be constexpr.
  Apply apply;
};

// The field is a template argument because Apply has no room for it: each field gets its own
// function with the signature the table needs.
template <stats::Field kField>
void FieldText(Options& options, const std::string& value) {
  // Appends without replacing. A repeated flag leaves two entries, and since ApplyToPanel sets
  // them in order, the last one wins.
  options.fieldTexts.emplace_back(kField, value);
}

// kAxis is the position in Options::listIndex: 0 for x, 1 for y, 2 for z. ApplyToPanel hands them
// to ComboBox1, ComboBox2 and ComboBox3 in that order.
template <int kAxis>
void AxisLaw(Options& options, const std::string& value) {
  options.listIndex[kAxis] = LawIndex(value);
}

// The one place where a flag is tied to its modes and its effect. A new option needs a row here, a
// member of Options if it stores something new, and its lines in UsageText.
constexpr OptionRule kOptionRules[] = {
    {"--help", false, kAnyMode, [](Options& o, const std::string&) { o.help = true; }},
    {"-h", false, kAnyMode, [](Options& o, const std::string&) { o.help = true; }},
    {"--version", false, kAnyMode, [](Options& o, const std::string&) { o.version = true; }},
    {"--multiplier", true, kAnyMode, FieldText<stats::Field::Edit1>},
    {"--seed", true, kAnyMode, FieldText<stats::Field::Edit2>},
    {"--points", true, kComputations, FieldText<stats::Field::Edit3>},
    {"--sigma", true, kComputations, FieldText<stats::Field::Edit10>},
    {"--bins", true, kComputations, FieldText<stats::Field::Edit11>},
    {"--ci", true, kComputations, FieldText<stats::Field::Edit18>},
    {"--x", true, kComputations, AxisLaw<0>},
    {"--y", true, kComputations, AxisLaw<1>},
    {"--z", true, kComputations, AxisLaw<2>},
    {"--decimal-separator", true, kAnyMode,
     [](Options& o, const std::string& value) {
       // Only an empty value is refused. Without the flag the optional stays empty, and the
       // callers then take the locale's separator.
       if (value.empty()) throw std::invalid_argument("the decimal separator cannot be empty");
       o.decimalSeparator = value;
     }},
    {"--samples", true, kComputations, [](Options& o, const std::string& value) { o.samplesFile = value; }},
    {"--histograms", true, kHistogram,
     [](Options& o, const std::string& value) { o.histogramsFile = value; }},
    {"--picture", true, kComputations,
     [](Options& o, const std::string& value) {
       // Checked while parsing, so a wrong ending is reported before a long computation, and the
       // code that writes the picture can rely on the name having a type.
       if (!exporting::PictureTypeOf(value))
         throw std::invalid_argument("a picture's name must end in .bmp or .png, not '" + value + "'");
       o.pictureFile = value;
     }},
    {"--turns", true, kComputations,
     [](Options& o, const std::string& value) {
       o.turns = Turns(value);
       // Tells "--turns 0" from no --turns at all, as 0 is also the default. ParseOptions needs
       // this to refuse the flag without --picture.
       o.turnsGiven = true;
     }},
    {"--fit", false, kHistogram, [](Options& o, const std::string&) { o.fit = true; }},
    {"--limit", true, kPeriod, [](Options& o, const std::string& value) { o.limit = Count("--limit", value); }},
    {"--count", true, kStream, [](Options& o, const std::string& value) { o.count = Count("--count", value); }},
};

struct ModeName {
  const char* name;
  Mode mode;
};

// The order here is the order in which ModesText lists the modes in messages.
constexpr ModeName kModes[] = {
    {"scatter", Mode::Scatter}, {"histogram", Mode::Histogram}, {"period", Mode::Period}, {"stream", Mode::Stream}};

// "the histogram mode", "the scatter and histogram modes".
std::string ModesText(unsigned modes) {
  std::vector<const char*> names;
  for (const ModeName& m : kModes)
    if (modes & (1u << static_cast<int>(m.mode))) names.push_back(m.name);
  std::string text = "the ";
  // The first name gets no separator, the last one " and ", those between ", ". Three names
  // therefore read "scatter, histogram and period".
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return text + (names.size() == 1 ? " mode" : " modes");
}

// Checks that a rule belongs to the options' mode, then applies it.
void ApplyRule(const OptionRule& rule, Options& options, const std::string& value) {
  // In period mode the bit is 4, and 4 & kComputations (3) is 0, so --sigma is refused with
  // "--sigma belongs to the scatter and histogram modes".
  if (!(rule.modes & (1u << static_cast<int>(options.mode))))
    throw std::invalid_argument(std::string(rule.flag) + " belongs to " + ModesText(rule.modes));
  rule.apply(options, value);
}

// Exact, case-sensitive match over the whole argument, so "--seed=1" finds nothing. The result
// points into the constant table and stays valid; it is null for an unknown flag.
const OptionRule* RuleOf(const std::string& flag) {
  for (const OptionRule& rule : kOptionRules)
    if (flag == rule.flag) return &rule;
  return nullptr;
}

}  // namespace

// Plain text except for two inserted parts, the law names and the bin limit, which follow the code
// by themselves. Other defaults and limits are written out and must be kept in step by hand. The
// 22 passed to Wrapped is the column where the descriptions start.
std::string UsageText() {
  return R"(Usage: glimbo-cli scatter|histogram [options]
       glimbo-cli period [--multiplier M] [--seed S] [--limit N]
       glimbo-cli stream [--multiplier M] [--seed S] [--count N]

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
)" + Wrapped(LawNames() + " (no item selected, which samples uniformly; the default)", 22) +
         R"(  --decimal-separator C
                      the decimal separator of every number text (default:
                      the locale's LC_NUMERIC separator, "." where it has none)
  --samples FILE      write the sample store after the run as CSV: x,y,z
                      (scatter, values after the rescale) or x,z (histogram,
                      values as generated), 9 significant digits
  --histograms FILE   histogram mode: write bin,hist_x,theory_x,hist_z,theory_z
  --fit               histogram mode: after the fields, ten lines judging the
                      run's pairs (the values --samples writes) against each
                      axis's law, X then Z, F its distribution function (no
                      item selected: uniform on [0, 1)):
                      chi2, df, p chi2: Pearson's chi-square over B bins of
                      equal probability, B the number of intervals, edges
                      F^-1(k/B) with the outer two open, n/B expected in
                      each; df = B - 1; p the upper tail of the chi-square
                      law with df degrees of freedom;
                      KS, p KS: the two-sided Kolmogorov-Smirnov statistic
                      D = sup |Fn(x) - F(x)| and the upper tail of
                      Kolmogorov's limiting law at sqrt(n) D (n the pairs).
                      A test that is not defined (B < 2, no pairs, values
                      that are not numbers, a sigma below 1 for rayleigh)
                      has empty texts; a failed run prints no verdict.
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
                      no display: Mesa draws it in software through EGL. A
                      bar chart has at most )" + std::to_string(kMaxPictureBins) + R"( bins a side (a
                      million bars take about 15 s to draw; more is refused).
  --turns N           with --picture: first turn the scene by N rotation steps
                      of the window's "Вращать" (a whole number, 0 to 1000000;
                      default 0)
  --help              show this text and exit
  --version           show the program's version and exit

period follows the generator's orbit, x0 = the seed, x(k+1) = the fractional
part of x(k) times the multiplier in 80-bit arithmetic, as the computations
step it. It prints "preperiod<TAB>mu" and "cycle<TAB>lambda": mu is the index
of the first state that recurs, lambda the length of its cycle (states
compared bit for bit, found by Brent's method in constant memory). When none
of x0 ... xN repeats, it prints "cycle<TAB>none within N steps" instead.
  --limit N           the last state looked at (default 1000000000); the
                      search takes fewer than 3N + 2 steps
While it searches it shows its progress on stderr if stderr is a terminal.

stream writes the states x1, x2, ... to standard output, each as
floor(x * 2^32) in an unsigned 32-bit little-endian word, for test batteries:
  glimbo-cli stream | dieharder -g 200 -a
  --count N           write N words (default: endless)
A reader that closes the pipe ends the stream, with exit status 0.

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
  if (args.empty()) throw std::invalid_argument("a mode is needed: scatter, histogram, period or stream");
  // --help and --version answer alone, before any mode.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "--version") {
    // Calls the rule directly, without ApplyRule, because no mode has been chosen yet. Arguments
    // after this one are not looked at.
    RuleOf(args[0])->apply(options, std::string());
    return options;
  }
  const ModeName* mode = nullptr;
  for (const ModeName& m : kModes)
    if (args[0] == m.name) mode = &m;
  if (!mode) throw std::invalid_argument("unknown mode '" + args[0] + "'");
  // Must be set before the loop, since ApplyRule tests each flag against it.
  options.mode = mode->mode;

  // Works from left to right and stops at the first error. A --help after the mode only sets its
  // flag, so later arguments are still checked.
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string& flag = args[k];
    const OptionRule* rule = RuleOf(flag);
    if (rule && !rule->takesValue) {
      ApplyRule(*rule, options, std::string());
      continue;
    }
    if (k + 1 >= args.size()) throw std::invalid_argument("option '" + flag + "' needs a value");
    // The next argument is taken whatever it looks like, so "--multiplier -5" works, and "--points
    // --fit" stores "--fit" as the text. The increment keeps the loop from reading the value as a
    // flag.
    const std::string& value = args[++k];
    if (!rule) throw std::invalid_argument("unknown option '" + flag + "'");
    ApplyRule(*rule, options, value);
  }
  // Tested after the loop so that --turns may come before --picture.
  if (options.turnsGiven && !options.pictureFile) throw std::invalid_argument("--turns belongs to --picture");
  return options;
}

// The list choices are set even when no law was given, so the panel ends up with kNoItemIndex
// there and not with whatever it held.
void ApplyToPanel(const Options& options, stats::PanelModel& panel) {
  for (const auto& [field, text] : options.fieldTexts) panel.SetText(field, text);
  panel.SetItemIndex(stats::List::ComboBox1, options.listIndex[0]);
  panel.SetItemIndex(stats::List::ComboBox2, options.listIndex[1]);
  panel.SetItemIndex(stats::List::ComboBox3, options.listIndex[2]);
  // Everything but histogram takes RadioButton1. That includes period and stream, which use this
  // function just to read the seed and the multiplier.
  panel.Check(options.mode == Mode::Histogram ? stats::Option::RadioButton2 : stats::Option::RadioButton1);
}

}  // namespace glimbo::cli
