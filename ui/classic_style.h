// The classic, unthemed look of the controls (Qt's "Windows" style), with
// the focus frame of a push button kept clear of its caption: in a narrow
// button such as "Сброс" the dotted frame would otherwise run against the
// first and last letters.
#pragma once

#include <QProxyStyle>

namespace glimbo::ui {

class ClassicStyle : public QProxyStyle {
  Q_OBJECT
public:
  ClassicStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace glimbo::ui
