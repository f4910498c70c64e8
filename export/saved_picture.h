// The screenshot written in the type its name ends in (the picture table,
// export/picture_type.h): BMP for any other name, as always; PNG encoded by
// Qt from the same picture; PDF, SVG and EPS as the view's frame in vectors,
// which only the view can draw.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QString>

#include "export/picture_type.h"

namespace glimbo::exporting {

// The whole vector file of the view's frame in the type; throws
// glimbo::stats::GlimboError saying why it cannot be drawn.
using VectorPicture = std::function<std::string(PictureType type)>;

// Writes the file by the program's rule for the user's files, as
// SavePictureAsBmp does (export/bmp_file.h), with its errors.
void SavePictureFile(const QImage& picture, const QString& path, const VectorPicture& vectorPicture);

}  // namespace glimbo::exporting
