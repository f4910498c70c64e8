/*
 * Completes a typed file name, looking only past the last slash, so dotted folders do not count.
 */
#include "export/picture_name.h"

#include <QFileInfo>

namespace glimbo::exporting {

QString WithDefaultExtension(const QString& name) {
  const QString filePart = QFileInfo(name).fileName();
  if (filePart.isEmpty() || filePart.contains(QLatin1Char('.'))) return name;
  return name + QLatin1Char('.') + kDefaultExtension;
}

}  // namespace glimbo::exporting
