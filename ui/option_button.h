// An option button whose caption stands at its left edge and whose round
// mark sits at its right edge; the whole button takes the click.
#pragma once

#include <QRadioButton>

namespace glimbo::ui {

class OptionButton : public QRadioButton {
  Q_OBJECT
public:
  using QRadioButton::QRadioButton;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace glimbo::ui
