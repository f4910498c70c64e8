// "Пересчитать", "Вращать", "Сброс" and the rotation tick.
#include "stats/histogram.h"
#include "stats/scatter.h"
#include "ui/form1.h"

using glimbo::Option;

// Recalculates in the mode that the checked option chooses. The view-mode
// flag is set before the computation runs, so it stays set when the
// computation fails.
void TForm1::BitBtn2Click() {
  if (Checked(Option::RadioButton1)) {
    store_.HistogramView = false;
    glimbo::ComputeScatter(*this, store_);
  }
  if (Checked(Option::RadioButton2)) {
    store_.HistogramView = true;
    glimbo::ComputeHistogram(*this, store_);
  }
}

// Switches the rotation on or off; the caption stays "Вращать".
void TForm1::BitBtn1Click() { SetTimerEnabled(!TimerEnabled()); }

// Turns the view back to its saved orientation.
void TForm1::Button1Click() {}

// One rotation step of the view.
void TForm1::Timer1Timer() {}
