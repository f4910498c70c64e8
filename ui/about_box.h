// The about window: a picture, the title and version, and a text about the
// program. Shown modelessly and always on top; hidden again by its button or
// its close box, keeping its place, its text and its scroll position.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace glimbo::ui {

class BevelPanel;

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* parent = nullptr);
  // Makes the window visible and brings it to the front.
  void ShowAbout();

  BevelPanel* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* OKButton = nullptr;

public slots:
  void OKButtonClick();

protected:
  // The window has no cancel button: Escape does nothing.
  void keyPressEvent(QKeyEvent* event) override;
  // The text keeps Enter to itself, so it never reaches the default button.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void BuildPanel();
  void BuildMemo();
  void BuildButton();

  bool shownBefore_ = false;
  bool centredInDecoration_ = false;
};

// The one about window, created hidden at start-up.
extern TAboutBox* AboutBox;

}  // namespace glimbo::ui
