// The lines of the about window's text, without any toolkit: the window's
// memo (about_text.cpp) and the web page's both show them.
#pragma once

#include <span>

namespace glimbo::ui {

std::span<const char* const> AboutLines();

}  // namespace glimbo::ui
