// The program writes no file but the screenshot the user asks for: no
// caches, no settings, nothing at exit.
#pragma once

namespace glimbo::app {

// Stops the libraries under the program from keeping files of their own:
// Qt's and Mesa's caches of compiled shaders, and the memory of Qt's file
// dialog (history, last folder, sidebar, columns), which then lasts for
// the run only. Call before the application object is made.
void KeepNoFilesBehind();

}  // namespace glimbo::app
