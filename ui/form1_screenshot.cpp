// The screenshot button: saves the client area as a BMP picture.
#include "ui/form1.h"

void TForm1::SpeedButton2Click() {}
