// The text of the about window: what the program is, what it does, advice
// for users and for programmers, thanks and a signature. 137 short Russian
// lines, blank lines between the parts.
#pragma once

#include <QStringList>

namespace glimbo::ui {

QStringList AboutTextLines();

}  // namespace glimbo::ui
