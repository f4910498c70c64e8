// A button icon made of a glyph and its own grey picture for the disabled
// state, so Qt shows the classic embossed glyph instead of greying it itself.
#pragma once

#include <QIcon>

namespace glimbo::assets {

QIcon buttonIcon(const char* normalPath, const char* disabledPath);

}  // namespace glimbo::assets
