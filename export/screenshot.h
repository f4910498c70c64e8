// The screenshot command: the window's picture saved as a BMP file under a
// name the user chooses (or a PNG, or the view's frame as vectors, when the
// name ends so: export/saved_picture.h). The rotation timer is held off for the whole
// command, so the picture is the frame on screen at the click and no frame
// is drawn while the dialog is open.
#pragma once

#include <QString>

#include "export/saved_picture.h"

class QTimer;
class QWidget;

namespace glimbo::exporting {

class FileChooser;

// Takes the picture, asks the chooser for a name offering lastName, and
// saves it when the user confirms; a confirmed name (with ".bmp" added to a
// bare one) becomes lastName. The timer gets its state back afterwards.
// A failed save throws glimbo::stats::GlimboError and leaves the timer off.
void SaveScreenshot(QWidget& window, QTimer& timer, FileChooser& chooser, QString& lastName,
                    const VectorPicture& vectorPicture = {});

}  // namespace glimbo::exporting
