/*
 * Asks the user for the name of a picture file and returns it, writing nothing itself.
 * ChooseSaveName runs the dialog modally and gives an empty optional on cancel. On confirmation,
 * accept() checks the folder of the first selected name before Qt's own acceptance runs.
 */
#include "export/save_picture_dialog.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

#include "export/picture_name.h"
#include "export/picture_preview.h"
#include "export/safe_write.h"

namespace glimbo::exporting {

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& offered)
    : QFileDialog(parent) {
  // Qt's own dialog, so that the preview can sit beside its list.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // The picture table's types, its first chosen; a bare name gets the
  // chosen type's ending.
  QStringList entries;
  for (const PictureEnding& ending : kPictureEndings) entries << QString::fromUtf8(ending.dialogEntry);
  setNameFilters(entries);
  setDefaultSuffix(kDefaultExtension);
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& entry) {
    // Qt's default suffix doesn't follow the chosen entry by itself, so it is set again on each
    // change. The + 1 skips the suffix's first character: ".png" would be set as "png".
    for (const PictureEnding& ending : kPictureEndings)
      if (entry == QString::fromUtf8(ending.dialogEntry)) setDefaultSuffix(QString::fromLatin1(ending.suffix + 1));
  });
  // Hidden is added to the flags already set; passing it alone would drop them.
  setFilter(filter() | QDir::Hidden);
  setSizeGripEnabled(true);
  AddPreview();
  selectFile(offered);
}

void PictureFileDialog::AddPreview() {
  preview_ = new PicturePreview(this);
  // Columns count from 0, so columnCount() is the first free one: with columns 0 to 2 the preview
  // goes into column 3, spanning every row.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(this, &QFileDialog::currentChanged, preview_, &PicturePreview::ShowPictureOf);
}

void PictureFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty()) {
    // The folder the writer will find, "link/.." resolved by the kernel, not
    // cleaned away by QFileInfo.
    const std::filesystem::path parent =
        std::filesystem::path(AbsoluteAsGiven(QFile::encodeName(files.first()).toStdString())).parent_path();
    // The parent is empty only for a bare name that AbsoluteAsGiven could not make absolute; "."
    // then stands for the current folder.
    const QString folder = parent.empty() ? QStringLiteral(".") : QFile::decodeName(parent.c_str());
    if (!QFileInfo(folder).isDir()) {
      QMessageBox::warning(
          this, windowTitle(),
          QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name "
                          "was given.")
              .arg(QDir::toNativeSeparators(folder)));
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
