// The program's main block.
#include "app/float_control.h"
#include "app/glimbo_application.h"
#include "app/startup.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
  // Before anything else, so that every thread started later inherits it.
  glimbo::app::SetProcessFloatControl();

  // The program reads no command line: Qt sees only the program's name.
  int qtArgc = argc > 0 ? 1 : 0;
  glimbo::app::GlimboApplication application(qtArgc, argv);
  glimbo::app::PrepareApplication(application);

  glimbo::ui::TForm1* mainWindow = glimbo::app::CreateWindows();
  mainWindow->show();
  const int exitCode = application.exec();
  glimbo::app::DestroyWindows();
  return exitCode;
}
