// The main window: the control panel on the right, the means and variances
// over the top of the view, the extremes, widths and U values beside it, and
// the OpenGL view filling the whole client area underneath the three panels.
// The window is also the panel fields through which the computations read
// their parameters and write their results.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QWidget>

#include "export/picture_name.h"
#include "stats/panel_fields.h"
#include "stats/sample_store.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace glimbo::view {
class GlView;
}
namespace glimbo::exporting {
class FileChooser;
}

namespace glimbo::ui {

class BevelPanel;
class BackgroundRun;
class FitVerdicts;

class TForm1 : public QWidget, public glimbo::stats::PanelFields {
  Q_OBJECT
public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  glimbo::stats::SampleStore& Store() { return store_; }
  const glimbo::stats::SampleStore& Store() const { return store_; }
  // Null when the system has no OpenGL for the window: it then opens
  // without a view, black under the panels.
  glimbo::view::GlView* View() const { return view_; }

  // Runs "Пересчитать"'s computations off the window's thread.
  BackgroundRun& Recalculation();
  // The verdicts the U fields tell after a histogram run.
  FitVerdicts& Verdicts();

  // The screenshot's save dialog; a test puts a chooser of its own here.
  void SetSavePictureDialog(std::shared_ptr<glimbo::exporting::FileChooser> chooser);
  // The name the next screenshot dialog offers.
  const QString& PictureFileName() const { return pictureFileName_; }

  // The decimal separator of every number conversion; the user's locale
  // gives it at start-up.
  void SetDecimalSeparator(const std::string& separator) { separator_ = separator; }

  // Panel fields on the window's controls.
  std::string Text(glimbo::stats::Field field) const override;
  void SetText(glimbo::stats::Field field, const std::string& text) override;
  int ItemIndex(glimbo::stats::List list) const override;
  bool Checked(glimbo::stats::Option option) const override;
  void Check(glimbo::stats::Option option) override;
  bool TimerEnabled() const override;
  void SetTimerEnabled(bool enabled) override;
  std::string DecimalSeparator() const override { return separator_; }

  QLineEdit* FieldEdit(glimbo::stats::Field field) const;
  QComboBox* ListBox(glimbo::stats::List list) const;
  QRadioButton* OptionButton(glimbo::stats::Option option) const;

  // Controls, named as the program's developers know them.
  BevelPanel* Panel1 = nullptr;
  BevelPanel* Panel2 = nullptr;
  BevelPanel* Panel3 = nullptr;

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
         *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr,
         *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr,
         *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr,
         *Label25 = nullptr, *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr,
         *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr;

  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr,
            *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr,
            *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr, *Edit16 = nullptr,
            *Edit17 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit20 = nullptr;

  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *Button1 = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;

  // The rotation timer: 50 ms, off at start.
  QTimer* Timer1 = nullptr;

public slots:
  // One handler per control event.
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void Button1Click();
  void RadioButton1Click();
  void RadioButton2Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void Timer1Timer();

protected:
  void FormClose();

  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetUpWindow();
  void SetUpView();
  void KeepViewVisibleOnShallowScreen();
  void ConnectHandlers();
  void SetTabOrder();
  void KeepOnlyCheckedOptionTabStop();
  void WatchEnterKey();
  void PressDefaultButton();
  // One computation in the background, published when it ends; false when
  // it was stopped.
  bool Recalculate(bool histogram);

  glimbo::stats::SampleStore store_;
  glimbo::view::GlView* view_ = nullptr;
  // The client area under the panels: the view, or a black widget in its place.
  QWidget* viewArea_ = nullptr;
  std::string separator_;
  std::array<QLineEdit*, glimbo::stats::kFieldCount> fields_{};
  // Made at the first screenshot unless a test has set one.
  std::shared_ptr<glimbo::exporting::FileChooser> SavePictureDialog1;
  QString pictureFileName_ = glimbo::exporting::kInitialPictureName;
  bool centredInDecoration_ = false;
  BackgroundRun* run_ = nullptr;
  FitVerdicts* verdicts_ = nullptr;

  friend void BuildForm1Layout(TForm1& form);
};

// The one main window, created at start-up.
extern TForm1* Form1;

}  // namespace glimbo::ui
