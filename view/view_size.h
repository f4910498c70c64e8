// The size of the view: it fills the main window's client area, which the
// window keeps fixed. Without a window manager's decoration it is the window's
// outer size as well.
#pragma once

namespace glimbo::view {

inline constexpr int kClientWidth = 782;
inline constexpr int kClientHeight = 555;

}  // namespace glimbo::view
