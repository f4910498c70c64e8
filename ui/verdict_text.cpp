/*
 * Builds the verdict by walking the wording table, so a new or reworded test needs no change here.
 */
#include "ui/verdict_text.h"

#include <QStringList>

#include "ui/verdict_wording.h"

namespace glimbo::ui {

QString VerdictText(const std::array<std::string, glimbo::stats::kFitNumberCount>& numbers) {
  QStringList lines;
  for (const VerdictLine& line : kVerdictLines) {
    if (numbers[line.numbers[0]].empty()) continue;
    QString text = QString::fromUtf8(line.wording);
    // arg fills the lowest-numbered place left, which is why the order of the numbers matters.
    for (int k = 0; k < line.count; ++k) text = text.arg(QString::fromStdString(numbers[line.numbers[k]]));
    lines << text;
  }
  return lines.join(QLatin1Char('\n'));
}

QString VerdictComingText() { return QString::fromUtf8(kVerdictComing); }

}  // namespace glimbo::ui
