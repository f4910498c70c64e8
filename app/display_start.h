// Reaching the display. Qt's window-system plug-ins end the process with
// abort() and a core dump when none of them can open a display; the program
// instead names the display it could not open and exits with status 1. The
// same for a screen with fewer colours than the view needs.
#pragma once

#include <optional>
#include <string>

namespace glimbo::app {

inline constexpr int kNoDisplayStatus = 1;

// Call right before the application object is made: from then on a failure
// to start any window system prints one line and exits.
void WatchDisplayStart();
// Call right after it is made: Qt's messages held meanwhile are passed on.
void DisplayStarted();

// The one line for a display that could not be opened, from the variables
// that choose it: QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY.
std::string NoDisplayMessage(const char* platform, const char* x11Display,
                             const char* waylandDisplay);

// A line naming the screen's shortfall when it shows fewer than 16 bits per
// pixel: no window can be drawn there. Needs the application object.
std::optional<std::string> ScreenProblem();

}  // namespace glimbo::app
