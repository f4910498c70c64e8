/*
 * Builds a two-mode QIcon from picture paths; it creates pixmaps, so the Qt GUI application must
 * already exist.
 */
#include "assets/button_icon.h"

#include <QPixmap>

namespace glimbo::assets {

QIcon buttonIcon(const char* normalPath, const char* disabledPath) {
  QIcon icon;
  icon.addPixmap(QPixmap(QString::fromLatin1(normalPath)), QIcon::Normal);
  icon.addPixmap(QPixmap(QString::fromLatin1(disabledPath)), QIcon::Disabled);
  return icon;
}

}  // namespace glimbo::assets
