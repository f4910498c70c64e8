// The application's error handler: every event handler of the program runs
// through RunHandler, so an error stops only the handler that raised it. Its
// message is shown in a modal box with the error icon and one OK button,
// captioned with the application title, and the program goes on.
#pragma once

#include <functional>
#include <string>

namespace glimbo::ui {

inline constexpr char kApplicationTitle[] = "OpenGL Glimbo";

// Shows the error box with the message (a full stop added where the message
// needs one) and waits for OK.
void ShowErrorBox(const std::string& message);

// A modal box with one OK button and no icon: the box the view shows when it
// cannot use the window's surface.
void ShowPlainBox(const char* text, const char* caption);

// Runs one handler; nothing it throws goes further than the error box.
void RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace glimbo::ui
