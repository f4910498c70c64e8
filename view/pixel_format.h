// The view's pixel-format request and InitPixelFormat, which chooses and sets
// it on the window's surface.
#pragma once

#include <functional>

#include "view/surface_platform.h"

class QOpenGLWidget;

namespace glimbo::view {

inline constexpr const char* kErrorCaption = "Ошибка!";
inline constexpr const char* kCannotChooseFormat = "Не могу выбрать формат пискеля";
inline constexpr const char* kCannotSetFormat = "Не могу установить формат пикселя";

// Double-buffered RGBA window surface with 16 colour and 16 depth bits, no
// alpha, accumulation, stencil or auxiliary buffers.
PixelFormatRequest ViewPixelFormat();

// How the view tells the user that it cannot use the window's surface: a
// modal box with one OK button and no icon, which the window's layer shows.
using ErrorBox = std::function<void(const char* text, const char* caption)>;

// True when the widget's surface has the format; false after the error box
// has been shown.
bool InitPixelFormat(QOpenGLWidget& surface, const ErrorBox& showError);

}  // namespace glimbo::view
