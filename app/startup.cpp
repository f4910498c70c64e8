#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/version.h"
#include "assets/asset_paths.h"
#include "ui/about_box.h"
#include "ui/classic_style.h"
#include "ui/error_box.h"
#include "ui/form1.h"

namespace glimbo::app {
namespace {

// Qt's own texts (message box buttons, file dialog) in the user's language,
// where Qt ships a translation for it.
void LoadQtTranslation(QApplication& application) {
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
    QApplication::installTranslator(translator);
}

}  // namespace

void PrepareApplication(QApplication& application) {
  // The title names the program on the desktop; the window manager groups
  // its windows under it.
  QApplication::setApplicationName(QString::fromUtf8(ui::kApplicationTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QApplication::setDesktopFileName(QStringLiteral("glimbo"));
  QApplication::setWindowIcon(QIcon(QString::fromLatin1(assets::kProgramIcon)));
  // The classic, unthemed look of the controls, in its own colours (the
  // grey button face and its bevel shades) rather than the desktop theme's.
  auto* classic = new ui::ClassicStyle;
  QApplication::setStyle(classic);
  QApplication::setPalette(classic->standardPalette());
  LoadQtTranslation(application);
}

ui::TForm1* CreateWindows() {
  ui::Form1 = new ui::TForm1;
  ui::AboutBox = new ui::TAboutBox;
  // The about window never keeps the program alive on its own.
  ui::AboutBox->setAttribute(Qt::WA_QuitOnClose, false);
  return ui::Form1;
}

void DestroyWindows() {
  delete ui::AboutBox;
  ui::AboutBox = nullptr;
  delete ui::Form1;
  ui::Form1 = nullptr;
}

}  // namespace glimbo::app
