#include "ui/result_field.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace glimbo::ui {

// Qt draws no caret in a read-only line edit; this one draws its own.
ResultField::ResultField(QWidget* parent) : QLineEdit(parent), blink_(new QTimer(this)) {
  setReadOnly(true);
  connect(blink_, &QTimer::timeout, this, &ResultField::Blink);
}

bool ResultField::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && hintWanted_) hintWanted_(true);
  return QLineEdit::event(event);
}

void ResultField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A screen reader reads the focused field's description.
  if (hintWanted_ && QAccessible::isActive()) hintWanted_(false);
  caretShown_ = true;
  // A flash time of 0 means a caret that does not blink.
  const int flash = QApplication::cursorFlashTime();
  if (flash > 0) blink_->start(flash / 2);
  update();
}

void ResultField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  blink_->stop();
  caretShown_ = false;
  update();
}

void ResultField::Blink() {
  caretShown_ = !caretShown_;
  update();
}

void ResultField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!caretShown_ || !hasFocus()) return;
  const QRect caret = cursorRect();
  QPainter painter(this);
  painter.fillRect(QRect(caret.center().x(), caret.top(), 1, caret.height()),
                   palette().color(QPalette::Text));
}

}  // namespace glimbo::ui
