// Whether this system can give the view an OpenGL context at all. Qt lays a
// window that holds an OpenGL widget out through OpenGL itself, and fails at
// the window's first paint when OpenGL is missing; the window must know
// before it takes such a widget.
#pragma once

class QSurfaceFormat;

namespace glimbo::view {

// A context of this format can be made and made current on a small surface
// off the screen, and answers as an OpenGL context does.
bool CanMakeContext(const QSurfaceFormat& format);

}  // namespace glimbo::view
