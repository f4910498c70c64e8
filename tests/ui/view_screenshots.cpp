// Writes the two pictures of the documentation: the point cloud and the bar
// chart after "Пересчитать" and a few rotation steps, the window as the X
// server shows it. Run under Xvfb: view_screenshots <folder>.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/startup.h"
#include "ui/form1.h"

using glimbo::ui::TForm1;


namespace {

bool Save(TForm1& form, const QString& path) {
  for (int i = 0; i < 12; ++i) form.Timer1Timer();
  QTest::qWait(50);
  return form.grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  glimbo::app::PrepareApplication(application);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  TForm1* form = glimbo::app::CreateWindows();
  form->SetDecimalSeparator(",");
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) return 1;

  form->BitBtn2->click();
  bool saved = Save(*form, folder.filePath(QStringLiteral("point-cloud.png")));

  form->Button1->click();
  form->ComboBox1->setCurrentIndex(1);  // "Релея"
  form->ComboBox3->setCurrentIndex(1);
  form->RadioButton2->click();
  form->BitBtn2->click();
  saved = Save(*form, folder.filePath(QStringLiteral("histogram.png"))) && saved;

  glimbo::app::DestroyWindows();
  return saved ? 0 : 1;
}
