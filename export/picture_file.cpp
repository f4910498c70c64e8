#include "export/picture_file.h"

#include <QBuffer>

namespace glimbo::exporting {

QByteArray EncodePicture(const QImage& picture, PictureType type) {
  if (IsVector(type)) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Qt's writer, as for the screenshot's BMP file.
  if (!picture.save(&buffer, QtFormatOf(type))) return {};
  return bytes;
}

}  // namespace glimbo::exporting
