// The preview beside the save dialog's file list: the selected file's
// picture, scaled down to fit, with its size in pixels above it.
#pragma once

#include <QWidget>

class QLabel;
class QString;

namespace glimbo::exporting {

class PicturePreview : public QWidget {
  Q_OBJECT
public:
  explicit PicturePreview(QWidget* parent = nullptr);

  // Shows the picture of the file at path; a folder, a missing file or one
  // that holds no readable picture leaves the preview empty.
  void ShowPictureOf(const QString& path);

  QString SizeText() const;
  bool HasPicture() const;

private:
  QLabel* size_;
  QLabel* picture_;
};

}  // namespace glimbo::exporting
