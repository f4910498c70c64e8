// The screenshot button: saves the client area as a BMP picture under a
// name chosen in the save dialog, with the rotation held off meanwhile. A
// failed save reaches the window's error box and leaves the rotation off.
#include <QTimer>

#include "export/save_picture_dialog.h"
#include "export/screenshot.h"
#include "ui/form1.h"

namespace glimbo::ui {

void TForm1::SetSavePictureDialog(std::shared_ptr<glimbo::exporting::FileChooser> chooser) {
  SavePictureDialog1 = std::move(chooser);
}

void TForm1::SpeedButton2Click() {
  if (SavePictureDialog1 == nullptr)
    SavePictureDialog1 = std::make_shared<glimbo::exporting::SavePictureDialog>();
  glimbo::exporting::SaveScreenshot(*this, *Timer1, *SavePictureDialog1, pictureFileName_);
}

}  // namespace glimbo::ui
