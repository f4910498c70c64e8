#include "export/bmp_file.h"

#include <cerrno>

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include "export/safe_write.h"

namespace glimbo::exporting {

void SavePictureAsBmp(const QImage& picture, const QString& path) {
  const std::string absolutePath = AbsoluteAsGiven(QFile::encodeName(path).toStdString());
  // Qt's encoder fills a buffer in memory (a picture is a few megabytes);
  // the file itself is written by the program's one rule for files.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP")) throw FileWriteError(absolutePath, picture.isNull() ? EINVAL : ENOMEM);
  WriteFileSafely(absolutePath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace glimbo::exporting
