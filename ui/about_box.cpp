#include "ui/about_box.h"

TAboutBox* AboutBox = nullptr;

// Placeholder until the about window is laid out.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {}

void TAboutBox::ShowAbout() {
  show();
  raise();
  activateWindow();
}
