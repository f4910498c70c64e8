// The module's functions are view/scene_export.cpp's; it has no main.
