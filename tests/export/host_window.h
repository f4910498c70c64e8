// A stand-in for the main window: 782 x 555 with coloured panels over a grey
// background, shown and exposed, and the rotation timer beside it.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QWidget>

struct ColouredPanel {
  QRect rect;
  QColor colour;
};

inline const ColouredPanel kRedPanel{QRect(20, 30, 120, 80), QColor(255, 0, 0)};
inline const ColouredPanel kBluePanel{QRect(600, 400, 150, 120), QColor(0, 0, 255)};

class HostWindow : public QWidget {
public:
  HostWindow() {
    resize(782, 555);
    SetColour(this, QColor(212, 208, 200));
    for (const ColouredPanel& panel : {kRedPanel, kBluePanel}) {
      auto* label = new QLabel(this);
      label->setGeometry(panel.rect);
      SetColour(label, panel.colour);
    }
    timer.setInterval(50);
  }

  bool ShowAndWait() {
    show();
    return QTest::qWaitForWindowExposed(this);
  }

  QTimer timer;

private:
  static void SetColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  }
};
