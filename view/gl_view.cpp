#include "view/gl_view.h"

namespace view {

// Placeholder until the view draws: a black client area.
GlView::GlView(const glimbo::SampleStore& store, QWidget* parent)
    : QOpenGLWidget(parent), store_(store) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
}

}  // namespace view
