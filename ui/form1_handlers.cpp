// The window's own handlers: the exclusive options, the exit and the about
// window.
#include <QRadioButton>

#include "ui/about_box.h"
#include "ui/form1.h"

namespace glimbo::ui {

void TForm1::RadioButton1Click() {
  RadioButton1->setChecked(true);
  RadioButton2->setChecked(false);
}

void TForm1::RadioButton2Click() {
  RadioButton2->setChecked(true);
  RadioButton1->setChecked(false);
}

// Closing the main window ends the program, exactly as its close box does.
void TForm1::BitBtn3Click() { close(); }

void TForm1::SpeedButton1Click() {
  if (AboutBox != nullptr) AboutBox->ShowAbout();
}

}  // namespace glimbo::ui
