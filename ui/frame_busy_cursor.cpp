/*
 * Shows the wait cursor while the view reports drawing in parts; a repeated start keeps the one
 * held.
 */
#include "ui/frame_busy_cursor.h"

#include "view/gl_view.h"

namespace glimbo::ui {

FrameBusyCursor::FrameBusyCursor(glimbo::view::GlView& view) : QObject(&view) {
  connect(&view, &glimbo::view::GlView::DrawingInParts, this, [this](bool drawing) {
    if (drawing && !busy_)
      busy_.emplace();
    else if (!drawing)
      busy_.reset();
  });
}

}  // namespace glimbo::ui
