// The view's pixel-format request and InitPixelFormat, which chooses and sets
// it on the window's surface.
#pragma once

#include "view/surface_platform.h"

namespace glimbo::view {

inline constexpr const char* kErrorCaption = "Ошибка!";
inline constexpr const char* kCannotChooseFormat = "Не могу выбрать формат пискеля";
inline constexpr const char* kCannotSetFormat = "Не могу установить формат пикселя";

// Double-buffered RGBA window surface with 16 colour and 16 depth bits, no
// alpha, accumulation, stencil or auxiliary buffers.
PixelFormatRequest ViewPixelFormat();

// True when the format is set; false after the error box has been shown.
bool InitPixelFormat(DeviceContext dc);

}  // namespace glimbo::view
