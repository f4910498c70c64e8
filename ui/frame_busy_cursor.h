// The wait cursor for a frame that the view draws in parts between events:
// the command that began it has returned, but the frame it asked for is
// still being drawn, as a frame drawn at once would be under the command's
// own wait cursor.
#pragma once

#include <QObject>
#include <optional>

#include "ui/busy_cursor.h"

namespace glimbo::view {
class GlView;
}

namespace glimbo::ui {

class FrameBusyCursor : public QObject {
public:
  // Owned by the view it watches.
  explicit FrameBusyCursor(glimbo::view::GlView& view);

private:
  std::optional<BusyCursor> busy_;
};

}  // namespace glimbo::ui
