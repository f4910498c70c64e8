/*
 * Stops the timer, takes the picture before the chooser opens, then saves it under the confirmed
 * name.
 */
#include "export/screenshot.h"

#include <QImage>
#include <QTimer>

#include "export/file_chooser.h"
#include "export/picture_name.h"
#include "export/saved_picture.h"
#include "export/window_picture.h"

namespace glimbo::exporting {

void SaveScreenshot(QWidget& window, QTimer& timer, FileChooser& chooser, QString& lastName,
                    const VectorPicture& vectorPicture) {
  const bool wasTurning = timer.isActive();
  timer.stop();

  const QImage picture = TakeWindowPicture(window);
  if (const std::optional<QString> chosen = chooser.ChooseSaveName(&window, lastName)) {
    // Set before the save, so a name whose save throws is still offered next time.
    lastName = WithDefaultExtension(*chosen);
    // A failure leaves here with the timer still off.
    SavePictureFile(picture, lastName, vectorPicture);
  }

  // Also reached on cancel; a timer that was off stays off.
  if (wasTurning) timer.start();
}

}  // namespace glimbo::exporting
