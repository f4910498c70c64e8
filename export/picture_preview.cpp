/*
 * Shows a size label above a fixed square picture label, both owned by the widget as its children.
 * ShowPictureOf empties both before it looks at the path, so each early return leaves a blank
 * preview, and the two queries read the labels themselves instead of separate state.
 */
#include "export/picture_preview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace glimbo::exporting {
namespace {

constexpr int kPreviewSide = 160;

}  // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent), size_(new QLabel(this)), picture_(new QLabel(this)) {
  picture_->setFixedSize(kPreviewSide, kPreviewSide);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  size_->setAlignment(Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(size_);
  layout->addWidget(picture_);
  layout->addStretch();
}

void PicturePreview::ShowPictureOf(const QString& path) {
  size_->clear();
  picture_->clear();
  if (!QFileInfo(path).isFile()) return;

  QImageReader reader(path);
  // The size is asked for before decoding, so the scale can be set in time. A 1600x800 picture is
  // decoded at 160x80, while boundedTo keeps a 40x20 one from being enlarged.
  const QSize fullSize = reader.size();
  // Large pictures are decoded at the preview's size, not in full.
  if (fullSize.isValid())
    reader.setScaledSize(fullSize.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio)
                             .boundedTo(fullSize));
  const QImage image = reader.read();
  if (image.isNull()) return;

  size_->setText(QStringLiteral("(%1x%2)").arg(fullSize.width()).arg(fullSize.height()));
  picture_->setPixmap(QPixmap::fromImage(image));
}

QString PicturePreview::SizeText() const { return size_->text(); }

bool PicturePreview::HasPicture() const { return !picture_->pixmap().isNull(); }

}  // namespace glimbo::exporting
