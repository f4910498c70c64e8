// Writing a picture as a BMP file, whole or not at all.
#pragma once

#include <QImage>
#include <QString>

namespace glimbo::exporting {

// Creates or replaces the file and writes the picture into it as BMP. The
// picture goes to a temporary file beside it that takes the file's place only
// once it is complete, so a failed save leaves an older file as it was.
// A file that cannot be created, an existing file the user may not write and
// a folder the user may not write into fail with glimbo::stats::GlimboError
//   Cannot create file "<absolute path>". <the system's reason>
void SavePictureAsBmp(const QImage& picture, const QString& path);

}  // namespace glimbo::exporting
