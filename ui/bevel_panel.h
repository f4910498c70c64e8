// A panel: a rectangle in its colour framed by an outer and an inner bevel.
#pragma once

#include <QWidget>

#include "ui/bevel.h"

namespace glimbo::ui {

class BevelPanel : public QWidget {
  Q_OBJECT
public:
  BevelPanel(Bevel outer, Bevel inner, int bevelWidth, QWidget* parent = nullptr);

  Bevel OuterBevel() const { return outer_; }
  Bevel InnerBevel() const { return inner_; }
  int BevelWidth() const { return width_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Bevel outer_;
  Bevel inner_;
  int width_;
};

}  // namespace glimbo::ui
