// Writing a picture as a BMP file, whole or not at all.
#pragma once

#include <QImage>
#include <QString>

namespace glimbo::exporting {

// Creates or replaces the file and writes the picture into it as BMP, by the
// program's rule for the user's files (export/safe_write.h): an older file
// stays as it was when the save fails, a read-only folder's writable file is
// written in place, a FIFO or device is written as it stands. A failure is a
// FileWriteError (a glimbo::stats::GlimboError)
//   Cannot create file "<absolute path>". <the system's reason>
// with strerror's text, the one source of reasons in the program. The path
// is the name made absolute as given (AbsoluteAsGiven), "link/.." kept: the
// file written and named is the one the kernel finds for the name.
void SavePictureAsBmp(const QImage& picture, const QString& path);

}  // namespace glimbo::exporting
