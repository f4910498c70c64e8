// What the tests know of the desktop they run on: whether a window manager
// manages the X server's screen, and waiting until it has framed a window.
#pragma once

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

// A window manager frames a window some time after it first shows; on a
// bare X server there is no frame to wait for.
inline bool WaitUntilFramed(const QWidget& window) {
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

}  // namespace desktop
