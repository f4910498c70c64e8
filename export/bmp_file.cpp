#include "export/bmp_file.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QFileInfo>
#include <QSaveFile>

#include "stats/errors.h"

namespace glimbo::exporting {
namespace {

[[noreturn]] void FailToCreate(const QString& absolutePath, const QString& reason) {
  throw glimbo::stats::GlimboError(
      QStringLiteral("Cannot create file \"%1\". %2").arg(absolutePath, reason).toStdString());
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Replacing renames the temporary file over the old one, which a folder
// with write access allows even for a read-only file: such a file is
// refused here as the system would refuse to open it for writing.
void RefuseUnwritableExistingFile(const QString& absolutePath) {
  const QFileInfo info(absolutePath);
  if (info.isDir()) FailToCreate(absolutePath, SystemReason(EISDIR));
  if (!info.exists()) return;
  if (::access(QFile::encodeName(absolutePath).constData(), W_OK) != 0)
    FailToCreate(absolutePath, SystemReason(errno));
}

}  // namespace

void SavePictureAsBmp(const QImage& picture, const QString& path) {
  const QString absolutePath = QFileInfo(path).absoluteFilePath();
  RefuseUnwritableExistingFile(absolutePath);

  QSaveFile file(absolutePath);
  if (!file.open(QIODevice::WriteOnly)) FailToCreate(absolutePath, file.errorString());
  if (!picture.save(&file, "BMP")) {
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                : SystemReason(EIO);
    file.cancelWriting();
    FailToCreate(absolutePath, reason);
  }
  if (!file.commit()) FailToCreate(absolutePath, file.errorString());
}

}  // namespace glimbo::exporting
