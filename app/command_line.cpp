#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <ostream>

#include "app/version.h"
#include "stats/distributions/law_prose.h"

namespace glimbo::app {
namespace {

constexpr char kProgram[] = "glimbo";

// What --help (and so the manual page) says the program does, naming every
// law of the axis lists.
std::string Description() {
  std::string text = stats::Wrapped(
      "Models random quantities: a multiplicative fractional-part generator in 80-bit arithmetic gives " +
          stats::LawList(&stats::Distribution::prose, "or") +
          " samples on three axes, shown in an OpenGL window as a point cloud with its means and variances, "
          "or as a 3D histogram with the theoretical one and a goodness value. Every parameter is typed into "
          "the window's panel; glimbo-cli runs the same computations without a window.",
      0);
  text.pop_back();  // the parser ends the paragraph itself
  return text;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The parser's usage line names the running application's first argument;
// a short-lived core application named like the installed program gives
// "Usage: glimbo" wherever the program was started from.
std::string HelpText(const QCommandLineParser& parser) {
  if (QCoreApplication::instance()) return Utf8(parser.helpText());
  char name[] = "glimbo";
  char* args[] = {name, nullptr};
  int count = 1;
  QCoreApplication named(count, args);
  return Utf8(parser.helpText());
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(Description()));
  // Options of our own rather than the parser's stock ones: the stock help
  // also offers --help-all with Qt's options, which this program never
  // passes on to Qt.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the program's version and exit."));
  parser.addOption(help);
  parser.addOption(version);

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (arguments.isEmpty()) arguments << QString::fromLatin1(kProgram);

  QString problem;
  if (!parser.parse(arguments))
    problem = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    problem = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  if (!problem.isEmpty()) {
    err << kProgram << ": " << Utf8(problem) << "\nTry '" << kProgram << " --help'.\n";
    return 2;
  }
  if (parser.isSet(help)) {
    out << HelpText(parser);
    return 0;
  }
  if (parser.isSet(version)) {
    out << kProgram << " (OpenGL Glimbo) " << kVersion << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace glimbo::app
