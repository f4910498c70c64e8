#include "app/display_start.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace glimbo::app {
namespace {

constexpr int kLeastScreenDepth = 16;

// Qt's own words when no window system could start; its other fatal
// messages keep their usual effect.
constexpr char kNoPlatformStarted[] = "platform plugin";

struct HeldMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> held;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (passOn != nullptr)
    passOn(type, context, text);
  else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void ReleaseHeld() {
  qInstallMessageHandler(passOn);
  for (const HeldMessage& message : held)
    PassOn(message.type, QMessageLogContext(message.file, message.line, message.function, message.category),
           message.text);
  held.clear();
}

// While the window system starts, its plug-ins' complaints are held back:
// when one of them starts after all, they are passed on; when none does,
// one line says which display could not be opened, and nothing of the
// process is left to tidy (no window, no file), so it ends at once.
void WatchStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String(kNoPlatformStarted))) {
    const std::string line = NoDisplayMessage(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                              std::getenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(nullptr);
    std::_Exit(kNoDisplayStatus);
  }
  if (type == QtFatalMsg) {
    ReleaseHeld();
    PassOn(type, context, text);
    return;
  }
  held.push_back({type, context.file, context.line, context.function, context.category, text});
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

void WatchDisplayStart() { passOn = qInstallMessageHandler(WatchStart); }

void DisplayStarted() { ReleaseHeld(); }

std::string NoDisplayMessage(const char* platform, const char* x11Display, const char* waylandDisplay) {
  // Qt tries the platforms QT_QPA_PLATFORM lists; without it, X11, or
  // Wayland first where a Wayland display is named.
  const std::string platforms = IsSet(platform) ? platform : "";
  const bool triedX11 = platforms.empty() || platforms.find("xcb") != std::string::npos;
  const bool triedWayland =
      platforms.empty() ? IsSet(waylandDisplay) : platforms.find("wayland") != std::string::npos;
  std::vector<std::string> displays;
  if (triedWayland)
    displays.push_back("the Wayland display \"" +
                       std::string(IsSet(waylandDisplay) ? waylandDisplay : "wayland-0") + "\"");
  if (triedX11)
    displays.push_back(IsSet(x11Display) ? "the X display \"" + std::string(x11Display) + "\""
                                         : std::string("an X display (DISPLAY is not set)"));
  if (displays.empty()) return "glimbo: cannot start the window system \"" + platforms + "\" (QT_QPA_PLATFORM)";
  std::string line = "glimbo: cannot open " + displays.front();
  for (size_t i = 1; i < displays.size(); ++i) line += " or " + displays[i];
  return line;
}

std::optional<std::string> ScreenProblem() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || screen->depth() >= kLeastScreenDepth) return std::nullopt;
  const char* display = std::getenv(QGuiApplication::platformName() == QLatin1String("xcb") ? "DISPLAY" : "WAYLAND_DISPLAY");
  const std::string named = IsSet(display) ? " of display \"" + std::string(display) + "\"" : "";
  return "glimbo: the screen" + named + " shows " + std::to_string(screen->depth()) +
         " bits per pixel; the window needs at least " + std::to_string(kLeastScreenDepth);
}

}  // namespace glimbo::app
