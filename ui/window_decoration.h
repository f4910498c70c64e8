// What the program's windows ask of the desktop's window manager: a
// decoration that lets the window be moved and closed and nothing else (a
// border and a caption, no resize handles, no window menu, no minimise or
// maximise box), and message boxes wide enough for the whole caption.
#pragma once

#include <QMessageBox>

class QWidget;

namespace glimbo::ui {

// Declares the close-box-only decoration every time the window shows, after Qt
// has declared its own. On a desktop other than X11 it does nothing.
void KeepCloseBoxOnlyDecoration(QWidget& window);

// The width a window needs so that a window manager shows its whole
// caption beside the icon and the boxes it may draw in the title bar.
int WidthForCaption(const QString& caption);

// A message box with the close-box-only decoration that is at least as wide as
// its caption needs, as the platform's own boxes size themselves.
class CaptionedMessageBox : public QMessageBox {
  Q_OBJECT
public:
  CaptionedMessageBox(Icon icon, const QString& caption, const QString& text,
                      StandardButtons buttons);

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void WidenForCaption();
};

}  // namespace glimbo::ui
