/*
 * Turns the command line into an Options value, and that value into a panel model with its field
 * texts, list choices and radio button set. ParseOptions takes the mode from the first word, then
 * looks up each flag in kOptionRules; ApplyRule checks the mode and the build before the row's
 * function stores the value. Rules that involve several options are checked after the last word,
 * so the options may come in any order. PanelFor builds the panel and passes it to ApplyToPanel.
 * CommandLineWords reads the same tables as the parser, while much of the help is literal text
 * that has to be kept in step by hand.
 */
#include "cli_options.h"

#include <stdexcept>

#include "app/cli/data_file_type.h"
#include "app/cli/picture_plugin.h"
#include "export/picture_type.h"
#include "stats/distributions/distributions.h"
#include "stats/distributions/law_prose.h"
#include "stats/locale_separator.h"
#include "view/report_look.h"

namespace glimbo::cli {
namespace {

// The limit is also written out in the message of Turns and in the help of --turns. A limit of
// more than seven digits would need the length test in Turns raised as well.
constexpr int kMaxTurns = 1000000;

// Parses the value of --turns. Signs, spaces and an empty text are refused along with numbers
// above kMaxTurns, all with the same message.
int Turns(const std::string& text) {
  // Seven characters are enough for 1000000 and keep std::stoi within int: the largest text that
  // gets through is "9999999", which the range test below then refuses. The length counts leading
  // zeros too, so "0000005" gives 5 but "00000005" is refused.
  const bool digits = !text.empty() && text.size() <= 7 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  // -1 stands for a text that is not a number; no accepted text can give it, since a minus sign
  // fails the digit test.
  const int turns = digits ? std::stoi(text) : -1;
  if (turns < 0 || turns > kMaxTurns)
    throw std::invalid_argument("--turns takes a whole number from 0 to 1000000, not '" + text + "'");
  return turns;
}

// "uniform, rayleigh or none": every distribution's name, then "none".
std::string LawNames() {
  // "none" goes last because it is no entry of kDistributions; LawIndex accepts it as a case of
  // its own, so the list matches what the parser takes.
  std::vector<std::string> names;
  for (const stats::Distribution& d : stats::kDistributions) names.emplace_back(d.name);
  names.emplace_back("none");
  return stats::JoinedProse(names, "or");
}

// An option's line of the help: the flag, then its text wrapped from column
// 22 on (on the next line if the flag is longer).
std::string OptionHelp(const std::string& flag, const std::string& text) {
  constexpr std::size_t kColumn = 22;
  // The wrapped text is expected with its indent of kColumn spaces on the first line too, and with
  // a newline at its end, since UsageText appends the next option directly.
  std::string lines = stats::Wrapped(text, kColumn);
  const std::string head = "  " + flag;
  // The flag takes the place of as many leading spaces as it is long, so the text still starts in
  // its column: "  --sigma TEXT" has 14 characters, so 14 of the 22 spaces are cut and 8 remain.
  // The test leaves at least two spaces between flag and text; a head of 21 characters or more
  // gets a line of its own.
  if (head.size() + 1 < kColumn) return head + lines.substr(head.size());
  return head + '\n' + lines;
}

// What --fit prints, in the help.
std::string FitHelp() {
  // May be empty, in which case the clause about sigma is left out below and the sentence still
  // reads as a whole.
  const std::string unscaled = stats::LawsWithoutValuesBelowOne("or");
  return R"(  --fit               histogram mode: after the fields, ten lines judging the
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
)" + stats::Wrapped("A test that is not defined (B < 2, no pairs, values that are not numbers" +
                         (unscaled.empty() ? std::string() : ", a sigma below 1 for " + unscaled) +
                         ") has empty texts; a failed run prints no verdict.",
                     22);
}

// What --fit-picture draws, in the help.
std::string FitPictureHelp() {
  // Ends without a newline; the literal that follows the call in UsageText begins with one. The
  // argument true asks for the same list of endings that the --fit-picture rule names when it
  // refuses a file name.
  return R"(  --fit-picture FILE  histogram mode: draw those verdicts for X and Z, in
                      Russian: Fn over the law's F, beneath it Fn - F with
                      the 5 % critical band of D and the largest distance
                      marked, and the chi2 bins' observed counts against
                      the expected ones; each test's statistic, degrees of
                      freedom and p-value to 4 digits and whether the law
                      is rejected at 5 %, the run's fields, legends. The
                      name's ending chooses the type: )" +
         exporting::PictureEndingsText(true) + R"(.
                      Needs no display; the same run writes the same bytes
                      (no date))";
}

// Gives the list index that AxisLaw stores for a law's name. "none" maps to kNoItemIndex, which is
// also the default in Options, so --x none equals leaving --x out unless an earlier --x chose a
// law.
int LawIndex(const std::string& law) {
  if (law == "none") return stats::kNoItemIndex;
  if (const stats::Distribution* d = stats::DistributionNamed(law)) return d->listIndex;
  throw std::invalid_argument("a law must be " + LawNames() + ", not '" + law + "'");
}

// A whole number of steps or words: decimal digits, below 10^19.
uint64_t Count(const std::string& flag, const std::string& text) {
  // Nineteen digits at most, because 9999999999999999999 still fits in 64 bits while some numbers
  // of twenty digits do not. With this test passed, std::stoull can neither overflow nor meet a
  // character it would stop at.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument(flag + " takes a whole number, not '" + text + "'");
  return std::stoull(text);
}

// A count of parts: 1 or more.
uint64_t PartCount(const std::string& flag, const std::string& text) {
  const uint64_t n = Count(flag, text);
  // Count itself lets 0 through, as --limit and --count take it; a number of parts may not be 0.
  if (n == 0) throw std::invalid_argument(flag + " takes a count of parts from 1 up, not '" + text + "'");
  return n;
}

// "K/N" with 0 <= K < N.
std::pair<uint64_t, uint64_t> Part(const std::string& text) {
  // The first slash divides the text. In "1/2/3" the second half is then "2/3", which Count
  // refuses for its slash.
  const std::size_t slash = text.find('/');
  // Builds the exception without throwing it, so that each failure below gives the same message
  // with the whole text of --part, not just the half that was wrong.
  const auto bad = [&] { return std::invalid_argument("--part takes K/N with 0 <= K < N, not '" + text + "'"); };
  if (slash == std::string::npos) throw bad();
  uint64_t k = 0, n = 0;
  // Count's own message would quote only one half, such as '' for "/4", so it is caught and
  // replaced.
  try {
    k = Count("--part", text.substr(0, slash));
    n = Count("--part", text.substr(slash + 1));
  } catch (const std::invalid_argument&) {
    throw bad();
  }
  // This also refuses N = 0, since no K is below it. "0/4" and "3/4" pass, "4/4" does not.
  if (k >= n) throw bad();
  return {k, n};
}

// The modes an option belongs to, as bits.
enum ModeSet : unsigned {
  // Each bit is numbered by its Mode enumerator, so the values here are 1, 2, 4, 8 and 16.
  // ApplyRule and ModesText build the same shift from a Mode, and a new mode needs its bit here
  // and a place in the sets below.
  kScatter = 1u << static_cast<int>(Mode::Scatter),
  kHistogram = 1u << static_cast<int>(Mode::Histogram),
  kPeriod = 1u << static_cast<int>(Mode::Period),
  kStream = 1u << static_cast<int>(Mode::Stream),
  kSweep = 1u << static_cast<int>(Mode::Sweep),
  // The sets are unions of the bits above: kComputations is 1 | 2 = 3, kOnePoint is 3 | 4 | 8 = 15
  // and kAnyMode is 15 | 16 = 31.
  kComputations = kScatter | kHistogram,
  kOnePoint = kComputations | kPeriod | kStream,
  kAnyMode = kOnePoint | kSweep,
};

// One command-line option: its flag, whether a value follows it, the modes
// it belongs to, and what it does to the options.
using Apply = void (*)(Options& options, const std::string& value);

// One row of kOptionRules. The function is a plain pointer so that the table can be constexpr; the
// lambdas in it may therefore capture nothing and reach the options through their argument alone.
struct OptionRule {
  const char* flag;
  // When false, the parser leaves the next word alone and passes an empty string to apply.
  bool takesValue;
  // A union of ModeSet bits; ApplyRule refuses the option in a mode whose bit is not set.
  unsigned modes;
  // May throw std::invalid_argument for a bad value, which leaves ParseOptions unchanged as the
  // reason for the failure.
  Apply apply;
};

// Stores a panel field's text without looking at it, so a malformed number is not reported by the
// parser. The field is a template argument because a table row holds only a function pointer. A
// repeated option adds a second entry, and ApplyToPanel sets both in command-line order.
template <stats::Field kField>
void FieldText(Options& options, const std::string& value) {
  options.fieldTexts.emplace_back(kField, value);
}

// Axes 0, 1 and 2 are --x, --y and --z. Unlike FieldText this overwrites, so a repeated option
// keeps its last law, and an unknown name is refused at once.
template <int kAxis>
void AxisLaw(Options& options, const std::string& value) {
  options.listIndex[kAxis] = LawIndex(value);
}

// A new option needs a row here, which also puts it into CommandLineWords. If its value names a
// file the run writes, the member belongs in kWrittenFiles too, or FilesWritten will not report
// it; --grid is absent there because the grid is read. The help text is written separately in
// UsageText.
constexpr OptionRule kOptionRules[] = {
    {"--help", false, kAnyMode, [](Options& o, const std::string&) { o.help = true; }},
    {"-h", false, kAnyMode, [](Options& o, const std::string&) { o.help = true; }},
    {"--version", false, kAnyMode, [](Options& o, const std::string&) { o.version = true; }},
    {"--multiplier", true, kOnePoint, FieldText<stats::Field::Edit1>},
    {"--seed", true, kOnePoint, FieldText<stats::Field::Edit2>},
    {"--points", true, kComputations | kSweep, FieldText<stats::Field::Edit3>},
    {"--sigma", true, kComputations, FieldText<stats::Field::Edit10>},
    {"--bins", true, kComputations | kSweep, FieldText<stats::Field::Edit11>},
    {"--ci", true, kComputations | kSweep, FieldText<stats::Field::Edit18>},
    {"--x", true, kComputations, AxisLaw<0>},
    {"--y", true, kComputations, AxisLaw<1>},
    {"--z", true, kComputations, AxisLaw<2>},
    {"--decimal-separator", true, kAnyMode,
     [](Options& o, const std::string& value) {
       // ApplyToPanel tests only whether a separator was given, so an empty one would count as
       // given and keep the defaults from being rewritten for the locale.
       if (value.empty()) throw std::invalid_argument("the decimal separator cannot be empty");
       o.decimalSeparator = value;
     }},
    {"--samples", true, kComputations, [](Options& o, const std::string& value) { o.samplesFile = value; }},
    {"--histograms", true, kHistogram,
     [](Options& o, const std::string& value) { o.histogramsFile = value; }},
    {"--picture", true, kComputations,
     [](Options& o, const std::string& value) {
       // The ending is tested while parsing, so a name of unknown type is refused before any
       // computation starts.
       if (!exporting::PictureTypeOf(value))
         throw std::invalid_argument("a picture's name must end in " + exporting::PictureEndingsText() +
                                     ", not '" + value + "'");
       o.pictureFile = value;
     }},
    {"--turns", true, kComputations,
     [](Options& o, const std::string& value) {
       o.turns = Turns(value);
       // Needed beside the number because 0 is both the default and a value one may type: --turns
       // 0 without --picture must still be refused.
       o.turnsGiven = true;
     }},
    {"--for-report", false, kComputations, [](Options& o, const std::string&) { o.forReport = true; }},
    {"--fit", false, kHistogram, [](Options& o, const std::string&) { o.fit = true; }},
    {"--fit-picture", true, kHistogram,
     [](Options& o, const std::string& value) {
       // Accepts a narrower set than --picture may: the ending has to be known and its type has to
       // be one with qtPaints set. The test for an unknown ending comes first, as the type is
       // dereferenced after it.
       const auto type = exporting::PictureTypeOf(value);
       if (!type || !exporting::EndingOf(*type).qtPaints)
         throw std::invalid_argument("a fit picture's name must end in " + exporting::PictureEndingsText(true) +
                                     ", not '" + value + "'");
       o.fitPictureFile = value;
     }},
    {"--limit", true, kPeriod | kSweep,
     [](Options& o, const std::string& value) { o.limit = Count("--limit", value); }},
    {"--count", true, kStream, [](Options& o, const std::string& value) { o.count = Count("--count", value); }},
    {"--grid", true, kSweep, [](Options& o, const std::string& value) { o.gridFile = value; }},
    {"--table", true, kSweep, [](Options& o, const std::string& value) { o.tableFile = value; }},
    {"--part", true, kSweep, [](Options& o, const std::string& value) { o.part = Part(value); }},
    {"--join", true, kSweep, [](Options& o, const std::string& value) { o.join = PartCount("--join", value); }},
    {"--slurm", false, kSweep, [](Options& o, const std::string&) { o.slurm = true; }},
    {"--parts", true, kSweep, [](Options& o, const std::string& value) { o.parts = PartCount("--parts", value); }},
    {"--wait", false, kSweep, [](Options& o, const std::string&) { o.wait = true; }},
};

// The options that need the system around the program, and what of it. The
// builds for other processors (scripts/build-cross.sh) have no picture
// plug-in to load (GLIMBO_WITHOUT_PICTURE_PLUGIN, app/cli/CMakeLists.txt),
// and WebAssembly has no other programs to start: such a build refuses the
// option alone on the command line, where it would otherwise fail only after
// its computation.
#if defined(__EMSCRIPTEN__)
constexpr const char* kThisBuild = "the WebAssembly build";
constexpr bool kStartsPrograms = false;
#elif defined(__aarch64__)
constexpr const char* kThisBuild = "the arm64 build";
constexpr bool kStartsPrograms = true;
#else
constexpr const char* kThisBuild = "this build";
constexpr bool kStartsPrograms = true;
#endif
#if defined(GLIMBO_WITHOUT_PICTURE_PLUGIN)
constexpr bool kLoadsPicturePlugin = false;
#else
constexpr bool kLoadsPicturePlugin = true;
#endif

// An option that depends on something outside the program, the words for what it needs, and
// whether this build has it. The last is fixed when the program is compiled, not looked up on the
// machine it runs on.
struct SystemNeed {
  const char* flag;
  const char* need;
  bool here;
};

// Flags not listed here are available in every build. The flags must be spelled as in
// kOptionRules, because CheckAvailable matches the two by text.
constexpr SystemNeed kSystemNeeds[] = {
    {"--slurm", "Slurm's programs", kStartsPrograms},
    {"--picture", "the picture plug-in", kLoadsPicturePlugin},
    {"--fit-picture", "the picture plug-in", kLoadsPicturePlugin},
};

// Throws NotAvailableHere if this build lacks what the rule's option needs. One side is made a
// std::string so that the characters are compared; two const char* would compare addresses.
void CheckAvailable(const OptionRule& rule) {
  for (const SystemNeed& n : kSystemNeeds)
    if (!n.here && std::string(rule.flag) == n.flag)
      throw NotAvailableHere(std::string(n.flag) + " is not available in " + kThisBuild + ": it needs " + n.need);
}

struct ModeName {
  const char* name;
  Mode mode;
};

// The names are the words accepted as the first argument, and their order here is the order in
// which ModesText lists them. The message for an empty command line in ParseOptions spells them
// out again.
constexpr ModeName kModes[] = {{"scatter", Mode::Scatter},
                               {"histogram", Mode::Histogram},
                               {"period", Mode::Period},
                               {"stream", Mode::Stream},
                               {"sweep", Mode::Sweep}};

// "the histogram mode", "the scatter and histogram modes".
std::string ModesText(unsigned modes) {
  std::vector<const char*> names;
  for (const ModeName& m : kModes)
    if (modes & (1u << static_cast<int>(m.mode))) names.push_back(m.name);
  std::string text = "the ";
  // The first name gets no separator, which is tested first so that a single name is not preceded
  // by "and". The last of several gets " and ", those between a comma: kOnePoint gives "the
  // scatter, histogram, period and stream modes".
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return text + (names.size() == 1 ? " mode" : " modes");
}

// Checks that a rule belongs to the options' mode, then applies it.
void ApplyRule(const OptionRule& rule, Options& options, const std::string& value) {
  // Relies on options.mode being set already, which ParseOptions does before it reads the first
  // option.
  if (!(rule.modes & (1u << static_cast<int>(options.mode))))
    throw std::invalid_argument(std::string(rule.flag) + " belongs to " + ModesText(rule.modes));
  // Comes after the mode test, so an option that does not belong to the mode is reported as such
  // even in a build that lacks it, and before apply, so the value of an unavailable option is not
  // examined.
  CheckAvailable(rule);
  rule.apply(options, value);
}

// Finds the row whose flag equals the whole word, or returns null. There are no abbreviations and
// no "--limit=5" form: a value is the next word. The pointer goes into the static table and stays
// valid.
const OptionRule* RuleOf(const std::string& flag) {
  for (const OptionRule& rule : kOptionRules)
    if (flag == rule.flag) return &rule;
  return nullptr;
}

// Checks how sweep's options fit together. It has to run after all of them are read, because
// --slurm may stand before or after the options it excludes or permits.
void CheckSweep(const Options& o) {
  if (!o.gridFile) throw std::invalid_argument("sweep needs --grid FILE");
  if (!o.tableFile) throw std::invalid_argument("sweep needs --table FILE");
  // The optionals are tested for being present, not for their value, so --part 0/4 counts as given
  // although its K is 0.
  if (o.slurm && (o.part || o.join)) throw std::invalid_argument("--slurm chooses the parts itself: no --part or --join");
  if (o.part && o.join) throw std::invalid_argument("--part and --join go to separate runs");
  // Options that mean something only with --slurm are refused instead of being ignored. A "--"
  // with no words after it leaves sbatchOptions empty and so does not count as one.
  if (!o.slurm && (o.parts || o.wait || !o.sbatchOptions.empty()))
    throw std::invalid_argument("--parts, --wait and sbatch's options after -- belong to --slurm");
}

}  // namespace

// Assembles the help from literal pieces and from texts made out of the tables, so laws, file
// endings, column names and picture limits follow the code. Other numbers are typed in: the
// default of --limit repeats Options::limit and the range of --turns repeats kMaxTurns. The
// wrapped pieces bring their own closing newline, so the literal after each begins directly with
// the next line.
std::string UsageText() {
  return R"(Usage: glimbo-cli scatter|histogram [options]
       glimbo-cli period [--multiplier M] [--seed S] [--limit N]
       glimbo-cli stream [--multiplier M] [--seed S] [--count N]
       glimbo-cli sweep --grid FILE --table FILE [--points N] [--bins B]
                  [--limit N] [--ci C] [--decimal-separator C] [--part K/N]
       glimbo-cli sweep --grid FILE --table FILE ... --slurm [--parts N]
                  [--wait] [-- SBATCH-OPTIONS]

Runs one computation of OpenGL Glimbo on the panel's fields and prints the
result fields, one per line: name, caption and text, separated by tabs.

Options take the texts exactly as they are typed into the panel, with the
decimal separator of the locale (or of --decimal-separator):
  --multiplier TEXT   the generator's multiplier ("большое число", default 4345)
  --seed TEXT         the generator's seed (default 0,2323)
  --points TEXT       the number of points (default 1000)
)" + OptionHelp("--sigma TEXT", "the scale q of " + stats::LawsWithAScale("and") + ", a whole number (default 2)") + R"(  --bins TEXT         the number of histogram intervals (default 30)
  --ci TEXT           the normalising coefficient Ci (default 0,2)
Without --decimal-separator, a default is written with the locale's separator
(0.2323 where the locale writes "."), so every mode runs with no options.
  --x LAW, --y LAW, --z LAW
)" + stats::Wrapped(LawNames() + " (no item selected, which samples uniformly; the default)", 22) +
         R"(  --decimal-separator C
                      the decimal separator of every number text (default:
                      the locale's LC_NUMERIC separator, "." where it has none)
)" + OptionHelp("--samples FILE", "write the sample store after the run: columns " +
                                            HeaderNames(kScatterColumns, kCsvText) +
                                            " (scatter, values after the rescale) or " +
                                            HeaderNames(kPairColumns, kCsvText) +
                                            " (histogram, values as generated), one row a point or pair, "
                                            "9 significant digits in C notation; the name's ending chooses "
                                            "the type: " + DataFileTypesHelp()) +
         OptionHelp("--histograms FILE", "histogram mode: write columns " +
                                             HeaderNames(kHistogramColumns, kCsvText) +
                                             ", one row a bin, of the type the name's ending chooses as "
                                             "for --samples") +
         FitHelp() + FitPictureHelp() + R"(
  --picture FILE      draw the picture a freshly started window's view shows
                      after "Пересчитать" with these fields: the point cloud
                      or the bar chart, with the window's drawing, projection,
                      light and shading, 782 x 555 pixels (the view's frame,
                      without the panels over it). Its viewport is the one of
                      a window without a frame (outer size = client size
                      782 x 555, as on an X server without a window manager;
                      a window manager's frame makes the window's viewport
                      larger by the frame). The name's ending chooses the
                      type: )" + exporting::PictureEndingsText() + R"(. BMP is what the
                      window's screenshot writes; PDF, SVG and EPS hold the
                      same frame as vectors that stay sharp at any scale
                      (the point cloud keeps the frontmost point of each
                      pixel; the file has no date unless SOURCE_DATE_EPOCH
                      gives one). Needs no display: Mesa draws it in
                      software through EGL. A bar chart has at most
                      )" + std::to_string(kMaxPictureBins) + R"( bins a side (a million bars take about
                      15 s to draw), as vectors at most )" + std::to_string(exporting::kMaxVectorChartBins) + R"( (about
                      25 MB); more is refused.
  --turns N           with --picture: first turn the scene by N rotation steps
                      of the window's "Вращать" (a whole number, 0 to 1000000;
                      default 0)
  --for-report        with --picture: cut the picture to the drawn scene (with
                      a margin of )" + std::to_string(view::kReportMargin) + R"( pixels) and draw it on white, every
                      colour's lightness turned over with its hue kept and
                      then darkened, so that the pale points and bars are
                      dark on paper; in every picture type (the window's
                      screenshots stay as the screen shows them)
  --help              show this text and exit
  --version           show the program's version and exit
While it computes, it shows on stderr how far it has come and about how long
it has left, if stderr is a terminal; Ctrl-C stops it and leaves every file
as it was.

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

sweep computes, for every point of a grid of (multiplier, seed) pairs, what
period and histogram --x uniform --z uniform --fit print for it, on every
processor the process may use, and writes one table:
  --grid FILE         the grid: one point a line, the multiplier, a tab and
                      the seed, written as they are typed in the panel; lines
                      that start with # and blank lines are skipped; a bad
                      line ends the run with exit status 2 and is named
  --table FILE        the table, tab-separated: a header line, then one row
                      per grid point in grid order: multiplier and seed as
                      the grid writes them, preperiod and cycle as period
                      prints them (an empty preperiod and "none within N
                      steps" when no state repeats), then chi2, df, p chi2,
                      KS and p KS for X, then for Z, as histogram --fit
                      prints them; the grid's own file (under any name or
                      link), or a file of TABLE.parts that is, is refused
                      with exit status 2 before anything is computed
  --points, --bins, --ci, --limit, --decimal-separator
                      as for histogram and period
  --part K/N          compute only part K of N (0 <= K < N): the grid points
                      K, K+N, K+2N, ... counted from 0 in grid order (comment
                      and blank lines not counted); the table holds only
                      their rows, in grid order
  --join N            join the N parts' tables TABLE.parts/part-K-of-N.tsv
                      into TABLE; a missing or foreign part is named and
                      fails the join (exit status 1)
A point whose computation fails ends the sweep with exit status 1, naming
its line; no table is written then. While it computes it shows its progress
on stderr if stderr is a terminal.
  --slurm             submit the sweep to Slurm instead: a job array of N
                      parts, each running sweep --part K/N into
                      TABLE.parts/part-K-of-N.tsv (its log beside it,
                      part-K-of-N.log), and a join job that depends on the
                      array (afterok) and runs sweep --join N (its log
                      TABLE.parts/join.log). Prints "parts<TAB>ID<TAB>PARTS"
                      and "join<TAB>ID". Only the parts whose tables are
                      missing are submitted: after a failure, submit the same
                      command again (TABLE.parts/options keeps the options;
                      other options are refused with exit status 2 while
                      the folder holds parts). A failed part cancels the
                      join. Needs sbatch and scontrol on the PATH, and
                      SLURM_CONF where the site sets it.
  --parts N           the number of parts (default: the grid's points, at
                      most 100)
  --wait              wait for the join and exit with its status, naming
                      each part that failed
  -- SBATCH-OPTIONS   the rest goes to both sbatch calls after the program's
                      own options (--partition, --time, --account, ...)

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

// Collects the words table by table, without removing duplicates. "none" and "--" are added by
// hand because they are in no table: LawIndex and ParseOptions compare with them directly.
std::vector<std::string> CommandLineWords() {
  std::vector<std::string> words;
  for (const ModeName& m : kModes) words.emplace_back(m.name);
  for (const OptionRule& rule : kOptionRules) words.emplace_back(rule.flag);
  for (const stats::Distribution& d : stats::kDistributions) words.emplace_back(d.name);
  words.emplace_back("none");
  words.emplace_back("--");
  for (const exporting::PictureEnding& ending : exporting::kPictureEndings) words.emplace_back(ending.suffix);
  for (const DataFileType& type : kDataFileTypes) words.emplace_back(type.suffix);
  return words;
}

// Expects the words without the program's name, so args[0] is the mode. The first error found ends
// the parse with an exception, and no partly filled Options reaches the caller.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  if (args.empty()) throw std::invalid_argument("a mode is needed: scatter, histogram, period, stream or sweep");
  // --help and --version answer alone, before any mode.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "--version") {
    // Goes past ApplyRule because no mode has been chosen yet. The result of RuleOf is used
    // without a null test, so all three words compared above must keep their rows in kOptionRules.
    // Words after the first are not looked at.
    RuleOf(args[0])->apply(options, std::string());
    return options;
  }
  const ModeName* mode = nullptr;
  for (const ModeName& m : kModes)
    if (args[0] == m.name) mode = &m;
  if (!mode) throw std::invalid_argument("unknown mode '" + args[0] + "'");
  // Set before the loop, since both the "--" case and ApplyRule depend on it.
  options.mode = mode->mode;

  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string& flag = args[k];
    // sweep --slurm: what follows "--" goes to sbatch as it is.
    if (flag == "--" && options.mode == Mode::Sweep) {
      // The + 1 skips the "--" itself; the words behind it are copied without being looked up, so
      // they may be spelled like options of this program. In the other modes "--" goes on to
      // RuleOf and is refused as unknown.
      options.sbatchOptions.assign(args.begin() + static_cast<std::ptrdiff_t>(k) + 1, args.end());
      break;
    }
    const OptionRule* rule = RuleOf(flag);
    if (!rule) throw std::invalid_argument("unknown option '" + flag + "'");
    if (!rule->takesValue) {
      ApplyRule(*rule, options, std::string());
      continue;
    }
    if (k + 1 >= args.size()) throw std::invalid_argument("option '" + flag + "' needs a value");
    // Takes the next word as the value and moves k past it, so the loop does not read it as a
    // flag. It is taken whatever it looks like: a value may begin with "-", and in "--seed --bins"
    // the seed's text is "--bins".
    ApplyRule(*rule, options, args[++k]);
  }
  // Tested after the loop so that --turns may stand before --picture.
  if (options.turnsGiven && !options.pictureFile) throw std::invalid_argument("--turns belongs to --picture");
  if (options.forReport && !options.pictureFile) throw std::invalid_argument("--for-report belongs to --picture");
  if (options.mode == Mode::Sweep) CheckSweep(options);
  return options;
}

// Every option that names a file the run writes.
constexpr std::optional<std::string> Options::*kWrittenFiles[] = {
    &Options::samplesFile, &Options::histogramsFile, &Options::pictureFile, &Options::fitPictureFile,
    &Options::tableFile};

// Lists the names of the options that were given, in the order of kWrittenFiles and not of the
// command line. Nothing is merged: one name given to two options appears twice, so a caller can
// tell that they collide.
std::vector<std::string> FilesWritten(const Options& options) {
  std::vector<std::string> files;
  for (const auto file : kWrittenFiles)
    if (options.*file) files.push_back(*(options.*file));
  return files;
}

// Works in layers: first the defaults in the panel's separator, then the typed texts over them,
// then the lists and the radio button. With --decimal-separator given, the first layer is skipped
// and the defaults stay as the panel has them.
void ApplyToPanel(const Options& options, stats::PanelModel& panel) {
  if (!options.decimalSeparator) {
    const std::string separator = panel.DecimalSeparator();
    for (int i = 0; i < stats::kFieldCount; ++i) {
      // The Field enumerators are counted from 1, hence i + 1.
      const stats::FieldInfo& info = stats::InfoOf(static_cast<stats::Field>(i + 1));
      if (!info.isInput) continue;
      std::string text = info.defaultText;
      // The search goes on behind the inserted separator, so a separator that itself contains a
      // comma is not replaced again without end. With ".", "0,2323" is changed at position 1 to
      // "0.2323", and the search from position 2 finds nothing more.
      for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + separator.size()))
        text.replace(at, 1, separator);
      panel.SetText(info.field, text);
    }
  }
  // Comes after the defaults so that a typed text replaces them. The typed text is passed on as it
  // is, with no change of separator.
  for (const auto& [field, text] : options.fieldTexts) panel.SetText(field, text);
  // The three boxes take the laws of --x, --y and --z in this order; an axis without an option
  // passes kNoItemIndex.
  panel.SetItemIndex(stats::List::ComboBox1, options.listIndex[0]);
  panel.SetItemIndex(stats::List::ComboBox2, options.listIndex[1]);
  panel.SetItemIndex(stats::List::ComboBox3, options.listIndex[2]);
  // A sweep computes what histogram mode computes for each grid point, so it checks the same
  // button. Period and stream fall to RadioButton1 together with scatter.
  panel.Check(options.mode == Mode::Histogram || options.mode == Mode::Sweep ? stats::Option::RadioButton2
                                                                            : stats::Option::RadioButton1);
}

stats::PanelModel PanelFor(const Options& options) {
  // The separator is fixed when the panel is made, because ApplyToPanel reads it back from the
  // panel to rewrite the defaults.
  stats::PanelModel panel(options.decimalSeparator.value_or(stats::LocaleDecimalSeparator()));
  for (int i = 0; i < stats::kFieldCount; ++i) {
    const stats::Field f = static_cast<stats::Field>(i + 1);
    // Empties the result fields, so that a field the run does not fill prints as empty and not
    // with a text the panel started with. The input fields are left for ApplyToPanel.
    if (!stats::InfoOf(f).isInput) panel.Clear(f);
  }
  ApplyToPanel(options, panel);
  return panel;
}

}  // namespace glimbo::cli
