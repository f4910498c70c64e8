// The start-up steps of the program, shared by its main block and the tests
// that start the program's windows the same way.
#pragma once

class QApplication;
namespace glimbo::ui {
class TForm1;
}

namespace glimbo::app {

// The application title, the program's icon, the classic unthemed look and
// Qt's own dialogs in the user's language.
void PrepareApplication(QApplication& application);

// Creates the main window `Form1` (not yet shown) and then the about window
// `AboutBox`, hidden. Closing the main window ends the program, whether the
// about window is shown or not.
ui::TForm1* CreateWindows();

// Releases the two windows and with them the sample store.
void DestroyWindows();

}  // namespace glimbo::app
