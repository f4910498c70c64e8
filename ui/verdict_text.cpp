#include "ui/verdict_text.h"

#include <QStringList>

namespace glimbo::ui {
namespace {

using glimbo::stats::FitNumber;

// A test's line: its wording, %1... taking the numbers listed, in order.
// The first number decides whether the test is defined.
struct VerdictLine {
  const char* wording;
  std::array<FitNumber, 3> numbers;
  int count;
};

constexpr VerdictLine kVerdictLines[] = {
    {"Критерий χ² Пирсона: χ² = %1, степеней свободы: %2, p = %3",
     {stats::kChiSquare, stats::kDegrees, stats::kChiSquareP}, 3},
    {"Критерий Колмогорова–Смирнова: D = %1, p = %2", {stats::kDistance, stats::kDistanceP, {}}, 2},
};

constexpr char kComing[] = "Критерии согласия считаются…";

}  // namespace

QString VerdictText(const std::array<std::string, glimbo::stats::kFitNumberCount>& numbers) {
  QStringList lines;
  for (const VerdictLine& line : kVerdictLines) {
    if (numbers[line.numbers[0]].empty()) continue;
    QString text = QString::fromUtf8(line.wording);
    for (int k = 0; k < line.count; ++k) text = text.arg(QString::fromStdString(numbers[line.numbers[k]]));
    lines << text;
  }
  return lines.join(QLatin1Char('\n'));
}

QString VerdictComingText() { return QString::fromUtf8(kComing); }

}  // namespace glimbo::ui
