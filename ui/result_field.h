// A read-only result field. It takes the focus from the keyboard like an
// input field and shows it the same way, with a blinking caret, even while
// it is empty; it takes no typing.
#pragma once

#include <functional>

#include <QLineEdit>

class QTimer;

namespace glimbo::ui {

class ResultField : public QLineEdit {
  Q_OBJECT
public:
  explicit ResultField(QWidget* parent = nullptr);

  // Whether the caret is drawn at this moment of its blinking.
  bool CaretShown() const { return caretShown_; }

  // Called whenever the field's hint is wanted, before it is shown: with
  // true for a tooltip asked for, false for the focus taken while a screen
  // reader listens.
  void SetHintWanted(std::function<void(bool tooltip)> wanted) { hintWanted_ = std::move(wanted); }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Blink();

  QTimer* blink_;
  bool caretShown_ = false;
  std::function<void(bool tooltip)> hintWanted_;
};

}  // namespace glimbo::ui
