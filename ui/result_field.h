// A read-only result field. It takes the focus from the keyboard like an
// input field and shows it the same way, with a blinking caret, even while
// it is empty; it takes no typing.
#pragma once

#include <QLineEdit>

class QTimer;

namespace glimbo::ui {

class ResultField : public QLineEdit {
  Q_OBJECT
public:
  explicit ResultField(QWidget* parent = nullptr);

  // Whether the caret is drawn at this moment of its blinking.
  bool CaretShown() const { return caretShown_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Blink();

  QTimer* blink_;
  bool caretShown_ = false;
};

}  // namespace glimbo::ui
