// The names of the screenshot file: the one offered first and the extension
// a bare name gets (the picture table's first type, the save dialog's first
// entry).
#pragma once

#include <QString>

#include "export/picture_type.h"

namespace glimbo::exporting {

inline const QString kInitialPictureName = QString::fromLatin1(kInitialPictureFile);
inline const QString kDefaultExtension = QString::fromLatin1(kPictureEndings[0].suffix + 1);

// The name with ".bmp" added when its file part has no dot at all, the rule
// the file dialog follows too; "shot.png" and "shot." stay as typed.
QString WithDefaultExtension(const QString& name);

}  // namespace glimbo::exporting
