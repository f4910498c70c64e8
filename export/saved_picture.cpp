/*
 * Chooses the writer by the name's type. Vector and encoded pictures are complete in memory before
 * WriteFileSafely is called, so a failure to produce them leaves the target untouched.
 */
#include "export/saved_picture.h"

#include <cerrno>

#include <QFile>

#include "export/bmp_file.h"
#include "export/picture_file.h"
#include "export/safe_write.h"
#include "stats/errors.h"

namespace glimbo::exporting {

void SavePictureFile(const QImage& picture, const QString& path, const VectorPicture& vectorPicture) {
  const std::string absolutePath = AbsoluteAsGiven(QFile::encodeName(path).toStdString());
  const PictureType type = PictureTypeOf(absolutePath).value_or(PictureType::Bmp);
  if (type == PictureType::Bmp) {
    SavePictureAsBmp(picture, path);
    return;
  }
  if (IsVector(type)) {
    if (!vectorPicture) throw stats::GlimboError("cannot draw the view as vectors here");
    WriteFileSafely(absolutePath, vectorPicture(type));
    return;
  }
  const QByteArray bytes = EncodePicture(picture, type);
  // Empty bytes mean the encoding failed; with no errno to pass on, a null picture is reported as
  // EINVAL, anything else as ENOMEM.
  if (bytes.isEmpty()) throw FileWriteError(absolutePath, picture.isNull() ? EINVAL : ENOMEM);
  WriteFileSafely(absolutePath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace glimbo::exporting
