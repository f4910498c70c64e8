// The screenshot button: saves the client area as a BMP picture (a PNG, or
// the view's frame as PDF, SVG or EPS vectors, by the name's ending) under a
// name chosen in the save dialog, with the rotation held off meanwhile. A
// failed save reaches the window's error box and leaves the rotation off.
#include <QTimer>

#include "export/picture_type.h"
#include "export/save_picture_dialog.h"
#include "export/screenshot.h"
#include "stats/errors.h"
#include "stats/sample_store.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "view/gl_view.h"

namespace glimbo::ui {

void TForm1::SetSavePictureDialog(std::shared_ptr<glimbo::exporting::FileChooser> chooser) {
  SavePictureDialog1 = std::move(chooser);
}

void TForm1::SpeedButton2Click() {
  // The picture is of the frame last asked for, whole.
  if (view_ != nullptr) {
    BusyCursor busy;
    view_->FinishFrame();
  }
  if (SavePictureDialog1 == nullptr)
    SavePictureDialog1 = std::make_shared<glimbo::exporting::SavePictureDialog>();
  const auto vectorPicture = [this](glimbo::exporting::PictureType type) {
    // A chart too large for vectors is refused before anything is recorded
    // or written, as glimbo-cli refuses it; its pixels can still be saved.
    if (store_.HistogramView) {
      const std::string refusal = glimbo::exporting::VectorChartRefusal(
          type, static_cast<long long>(glimbo::stats::HistogramBinCount(store_)));
      if (!refusal.empty())
        throw glimbo::stats::GlimboError("The screenshot draws " + refusal +
                                         "; a .png or .bmp holds its picture");
    }
    std::string bytes, reason;
    const auto format = glimbo::view::VectorFormatOfSuffix(glimbo::exporting::EndingOf(type).suffix);
    if (!format || view_ == nullptr || !view_->RecordVectorFrame(*format, bytes, reason))
      throw glimbo::stats::GlimboError(reason.empty() ? "cannot draw the view as vectors" : reason);
    return bytes;
  };
  glimbo::exporting::SaveScreenshot(*this, *Timer1, *SavePictureDialog1, pictureFileName_, vectorPicture);
}

}  // namespace glimbo::ui
