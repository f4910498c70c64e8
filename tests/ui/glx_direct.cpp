/*
 * Tries a throwaway context on a display connection of its own; a step that fails leaves the
 * answer false.
 */
#include "glx_direct.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

bool GlxStillRendersDirectly() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
  bool direct = false;
  if (XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes)) {
    // True only requests direct rendering; GLX may still return an indirect context, hence the
    // query.
    if (GLXContext context = glXCreateContext(display, visual, nullptr, True)) {
      direct = glXIsDirect(display, context);
      glXDestroyContext(display, context);
    }
    XFree(visual);
  }
  XCloseDisplay(display);
  return direct;
}
