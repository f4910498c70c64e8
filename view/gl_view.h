// The OpenGL view that fills the main window's client area. The panels of
// the window lie over it as its children.
#pragma once

#include <QOpenGLWidget>

#include "stats/sample_store.h"

namespace view {

class GlView : public QOpenGLWidget {
  Q_OBJECT
public:
  GlView(const glimbo::SampleStore& store, QWidget* parent = nullptr);

private:
  const glimbo::SampleStore& store_;
};

}  // namespace view
