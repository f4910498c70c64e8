// A picture as the bytes of a whole file of its type.
#pragma once

#include <QByteArray>
#include <QImage>

#include "export/picture_type.h"

namespace glimbo::exporting {

// The whole file's bytes; empty when the picture cannot be encoded.
QByteArray EncodePicture(const QImage& picture, PictureType type);

}  // namespace glimbo::exporting
