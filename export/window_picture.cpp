#include "export/window_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace glimbo::exporting {

QImage TakeWindowPicture(QWidget& window, QSize outerSize) {
  // grab() of the top-level window reads back the view's last presented
  // frame with the panels over it, as the screen shows them.
  QImage client = window.grab(window.rect()).toImage();
  // On a scaled screen the grab holds device pixels: the picture does too,
  // so that the copy stays one to one.
  const qreal ratio = client.devicePixelRatio();
  client.setDevicePixelRatio(1.0);

  QImage picture(outerSize * ratio, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, client);
  return picture;
}

QImage TakeWindowPicture(QWidget& window) {
  return TakeWindowPicture(window, window.frameGeometry().size());
}

}  // namespace glimbo::exporting
