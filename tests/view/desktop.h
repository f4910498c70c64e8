// What the tests know of the desktop they run on: whether a window manager
// manages the X server's screen, waiting until it has decorated a window, and
// on a Wayland desktop run by sway (scripts/with-sway.sh) what sway shows.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace desktop {

// A window manager announces itself on the root window.
inline bool WindowManagerRunning() {
  static const bool running = [] {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
  }();
  return running;
}

// A window manager decorates a window some time after it first shows; on a
// bare X server there is no decoration to wait for.
inline bool WaitUntilDecorated(const QWidget& window) {
  if (!WindowManagerRunning()) return true;
  return QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); }, 5000);
}

// The output of xprop for one property of a window.
inline QString WindowProperty(const QWidget& window, const char* property) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(property)});
  xprop.waitForFinished(5000);
  return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// The desktop is a sway compositor that answers swaymsg.
inline bool OnSway() { return !qEnvironmentVariableIsEmpty("SWAYSOCK"); }

// What swaymsg prints for one command, or for "-t <type>".
inline QByteArray Sway(const QStringList& arguments) {
  QProcess swaymsg;
  swaymsg.start(QStringLiteral("swaymsg"), arguments);
  swaymsg.waitForFinished(5000);
  return swaymsg.readAllStandardOutput();
}

namespace detail {
inline bool FindVisible(const QJsonObject& node, const QString& title, bool& visible) {
  if (node.value(QStringLiteral("name")).toString() == title && node.contains(QStringLiteral("visible"))) {
    visible = node.value(QStringLiteral("visible")).toBool();
    return true;
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
      if (FindVisible(child.toObject(), title, visible)) return true;
  return false;
}
}  // namespace detail

// Whether sway shows the window with this title on an output; false too
// when sway has no such window.
inline bool SwayShows(const QString& title) {
  bool visible = false;
  const QJsonObject tree =
      QJsonDocument::fromJson(Sway({QStringLiteral("-t"), QStringLiteral("get_tree")})).object();
  return detail::FindVisible(tree, title, visible) && visible;
}

}  // namespace desktop
