// The picture of a screenshot: white, of the window's outer size, with the
// client area as the screen shows it copied one to one into its top-left
// corner. Where the frame is larger than the client area, white strips stay
// to the right and below.
#pragma once

#include <QImage>
#include <QSize>

class QWidget;

namespace glimbo::exporting {

// outerSize is the window's frame size; the caller gives it so that the
// strips can be seen even where no window manager draws a frame.
QImage TakeWindowPicture(QWidget& window, QSize outerSize);

// The same with the window's own frame size.
QImage TakeWindowPicture(QWidget& window);

}  // namespace glimbo::exporting
