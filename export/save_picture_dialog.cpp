/*
 * Runs a modal save dialog and hands back the first selected name, or nothing on cancel. The
 * constructor sets the dialog up before selecting the offered name. While it runs, selection
 * changes feed the preview, and accept() checks the folder before Qt's own acceptance.
 */
#include "export/save_picture_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

#include "export/picture_name.h"
#include "export/picture_preview.h"

namespace glimbo::exporting {

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& offered)
    : QFileDialog(parent) {
  // Qt's own dialog, so that the preview can sit beside its list.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(kPictureFilter);
  setDefaultSuffix(kDefaultExtension);
  // Added to the current flags, since Hidden alone would drop those that list files and folders.
  setFilter(filter() | QDir::Hidden);
  setSizeGripEnabled(true);
  AddPreview();
  selectFile(offered);
}

void PictureFileDialog::AddPreview() {
  preview_ = new PicturePreview(this);
  // columnCount() is the first free column: a grid of 3 (0 to 2) gets the preview in column 3,
  // spanning all its rows.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(this, &QFileDialog::currentChanged, preview_, &PicturePreview::ShowPictureOf);
}

void PictureFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty()) {
    const QString folder = QFileInfo(files.first()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
      QMessageBox::warning(
          this, windowTitle(),
          QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name "
                          "was given.")
              .arg(QDir::toNativeSeparators(folder)));
      // Skipping the base accept() keeps exec() running, so the name can be corrected.
      return;
    }
  }
  QFileDialog::accept();
}

std::optional<QString> SavePictureDialog::ChooseSaveName(QWidget* parent,
                                                         const QString& offered) {
  PictureFileDialog dialog(parent, offered);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace glimbo::exporting
