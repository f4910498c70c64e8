// The names of the screenshot file: the one offered first, the one filter of
// the save dialog, and the extension a bare name gets.
#pragma once

#include <QString>

namespace glimbo::exporting {

inline const QString kInitialPictureName = QStringLiteral("ScrShot.bmp");
inline const QString kPictureFilter = QStringLiteral("Картинки (*.bmp)");
inline const QString kDefaultExtension = QStringLiteral("bmp");

// The name with ".bmp" added when its file part has no dot at all, the rule
// the file dialog follows too; "shot.png" and "shot." stay as typed.
QString WithDefaultExtension(const QString& name);

}  // namespace glimbo::exporting
