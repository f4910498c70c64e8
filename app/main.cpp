// The program's main block.
#include <iostream>

#include "app/command_line.h"
#include "app/disk_traces.h"
#include "app/display_start.h"
#include "app/float_control.h"
#include "app/glimbo_application.h"
#include "app/startup.h"
#include "stats/workers.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
  // Before anything else, so that every thread started later inherits it.
  glimbo::app::SetProcessFloatControl();
  glimbo::stats::ShareOneMallocArena();

  // --help and --version answer before any window or display is needed.
  if (const auto status = glimbo::app::AnswerCommandLine(argc, argv, std::cout, std::cerr))
    return *status;
  glimbo::app::KeepNoFilesBehind();

  // Qt sees only the program's name: none of its own options apply here.
  int qtArgc = argc > 0 ? 1 : 0;
  glimbo::app::WatchDisplayStart();
  glimbo::app::GlimboApplication application(qtArgc, argv);
  glimbo::app::DisplayStarted();
  if (const auto problem = glimbo::app::ScreenProblem()) {
    std::cerr << *problem << '\n';
    return glimbo::app::kNoDisplayStatus;
  }
  glimbo::app::PrepareApplication(application);

  glimbo::ui::TForm1* mainWindow = glimbo::app::CreateWindows();
  mainWindow->show();
  const int exitCode = application.exec();
  glimbo::app::DestroyWindows();
  return exitCode;
}
