// The panel fields on the window's controls: the computations read and write
// them exactly as they do the plain model.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "ui/form1.h"

namespace glimbo::ui {

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::stats::Option;

QLineEdit* TForm1::FieldEdit(stats::Field field) const { return fields_[static_cast<int>(field) - 1]; }

QComboBox* TForm1::ListBox(stats::List list) const {
  switch (list) {
    case stats::List::ComboBox2: return ComboBox2;
    case stats::List::ComboBox3: return ComboBox3;
    case stats::List::ComboBox1: break;
  }
  return ComboBox1;
}

QRadioButton* TForm1::OptionButton(stats::Option option) const {
  return option == stats::Option::RadioButton2 ? RadioButton2 : RadioButton1;
}

std::string TForm1::Text(stats::Field field) const { return FieldEdit(field)->text().toStdString(); }

void TForm1::SetText(stats::Field field, const std::string& text) {
  QLineEdit* edit = FieldEdit(field);
  edit->setText(QString::fromStdString(text));
  edit->setCursorPosition(0);  // a long number shows its first digits
}

int TForm1::ItemIndex(stats::List list) const { return ListBox(list)->currentIndex(); }

bool TForm1::Checked(stats::Option option) const { return OptionButton(option)->isChecked(); }

// The options are exclusive: checking one unchecks the other.
void TForm1::Check(stats::Option option) { OptionButton(option)->setChecked(true); }

bool TForm1::TimerEnabled() const { return Timer1->isActive(); }

// Enabling starts a fresh period; enabling a running timer leaves it be.
void TForm1::SetTimerEnabled(bool enabled) {
  if (enabled == Timer1->isActive()) return;
  if (enabled)
    Timer1->start();
  else
    Timer1->stop();
}

}  // namespace glimbo::ui
