/*
 * Decodes the toolkit-free UTF-8 lines into Qt strings, keeping their order.
 */
#include "ui/about_text.h"

#include "ui/about_lines.h"

namespace glimbo::ui {

QStringList AboutTextLines() {
  QStringList lines;
  // A span's size is unsigned, Qt's signed.
  lines.reserve(static_cast<qsizetype>(AboutLines().size()));
  for (const char* line : AboutLines()) lines.append(QString::fromUtf8(line));
  return lines;
}

}  // namespace glimbo::ui
