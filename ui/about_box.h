// The about window: a picture, the title and version, and a text about the
// program. Shown modelessly, hidden again by its button or its close box.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* parent = nullptr);
  // Makes the window visible and brings it to the front.
  void ShowAbout();
};

// The one about window, created hidden at start-up.
extern TAboutBox* AboutBox;
