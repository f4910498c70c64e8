// Asks the system's own GLX, not Qt, whether OpenGL works. Kept apart from
// the Qt tests because Xlib's macros (None, Bool, Status) break Qt's headers.
#pragma once

// Whether GLX still makes a context that renders directly on this machine.
// A way of taking the driver away that leaves this true removes nothing on
// this system (Mesa 25 links its renderers into its GLX library and no
// longer looks for driver files), so a case built on it proves nothing there.
bool GlxStillRendersDirectly();
