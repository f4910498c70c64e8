/*
 * Stops the timer, grabs the window before the dialog opens, then asks for a name and saves; a
 * cancel skips only the save.
 */
#include "export/screenshot.h"

#include <QImage>
#include <QTimer>

#include "export/bmp_file.h"
#include "export/file_chooser.h"
#include "export/picture_name.h"
#include "export/window_picture.h"

namespace glimbo::exporting {

void SaveScreenshot(QWidget& window, QTimer& timer, FileChooser& chooser, QString& lastName) {
  const bool wasTurning = timer.isActive();
  timer.stop();

  const QImage picture = TakeWindowPicture(window);
  if (const std::optional<QString> chosen = chooser.ChooseSaveName(&window, lastName)) {
    // Set before the save, so a failed one still leaves this name for the next offer.
    lastName = WithDefaultExtension(*chosen);
    // A failure leaves here with the timer still off.
    SavePictureAsBmp(picture, lastName);
  }

  if (wasTurning) timer.start();
}

}  // namespace glimbo::exporting
