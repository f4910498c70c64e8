// "Пересчитать", "Вращать", "Сброс" and the rotation tick. Each frame is
// drawn and then presented, under the wait cursor; a frame of many points
// draws in parts after the command returns and presents itself when whole
// (view/gl_view.h). A window without a view only computes.
#include "ui/background_run.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "view/gl_view.h"

namespace glimbo::ui {

using glimbo::stats::Option;

// Recalculates in the mode that the checked option chooses and draws the
// result in the current orientation. The view-mode flag is set before the
// computation runs, so it stays set when the computation fails; a failure
// leaves here at once, with nothing drawn and the rotation off. A stopped
// run leaves the window as it was.
void TForm1::BitBtn2Click() {
  if (Recalculation().Running()) return;
  BusyCursor busy;
  if (Checked(stats::Option::RadioButton1)) {
    if (!Recalculate(false)) return;
    if (view_ != nullptr) view_->DrawScatter();
  }
  if (Checked(stats::Option::RadioButton2)) {
    if (!Recalculate(true)) return;
    if (view_ != nullptr) view_->DrawHistogram();
  }
  if (view_ != nullptr) view_->Present();
}

// Switches the rotation on or off; the caption stays "Вращать".
void TForm1::BitBtn1Click() { SetTimerEnabled(!TimerEnabled()); }

// Turns the view back to its saved orientation, which stays saved.
void TForm1::Button1Click() {
  if (view_ == nullptr) return;
  BusyCursor busy;
  view_->ResetOrientation();
  view_->RedrawCurrentView();
  view_->Present();
}

// One rotation step: the frame shows the orientation the previous tick left,
// and the turn comes after it. A tick that comes while the last tick's frame
// is still being drawn is skipped, turn and all: the rotation waits for the
// frames instead of piling them up.
void TForm1::Timer1Timer() {
  if (view_ == nullptr || view_->FramePending()) return;
  BusyCursor busy;
  view_->RedrawCurrentView();
  view_->TurnOneStep();
  view_->Present();
}

}  // namespace glimbo::ui
