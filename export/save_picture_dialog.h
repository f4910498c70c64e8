// The save dialog of the screenshot: an entry for each picture type, BMP
// first and chosen, the chosen type's ending added to a bare name, a question before an existing file is replaced, a
// folder that must exist, hidden files listed, resizable, with a preview of
// the selected picture.
#pragma once

#include <memory>

#include <QFileDialog>

#include "export/file_chooser.h"

namespace glimbo::exporting {

class PicturePreview;

class PictureFileDialog : public QFileDialog {
  Q_OBJECT
public:
  // offered may be a bare name (the dialog's folder is the current one) or
  // a name with its folder.
  PictureFileDialog(QWidget* parent, const QString& offered);

  PicturePreview* Preview() const { return preview_; }

public slots:
  // Stays open with a warning when the chosen name's folder does not exist.
  void accept() override;

private:
  void AddPreview();

  PicturePreview* preview_ = nullptr;
};

// The real chooser: a modal PictureFileDialog.
class SavePictureDialog : public FileChooser {
public:
  std::optional<QString> ChooseSaveName(QWidget* parent, const QString& offered) override;
};

}  // namespace glimbo::exporting
