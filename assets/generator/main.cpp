// Writes the program's pictures into a folder (the project's assets/).
// Usage: glimbo-make-assets <folder> [--preview <folder>]
// With --preview it also writes enlarged copies for looking at them.
#include <QDir>
#include <QPainter>
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "pictures.h"

namespace {

using namespace glimbo::pictures;

// One file to write; fileName and format point at string literals, so the bare pointers stay
// valid.
struct Output {
  const char* fileName;
  QImage image;
  const char* format;
};

// Draws the pictures before touching the disk, then carries on after a failed save, so one run
// names each picture it could not write.
bool writeAll(const QString& folder, const QString& previewFolder) {
  const QImage retry = retryGlyph();
  const QImage yes = yesGlyph();
  const QImage close = closeGlyph();
  const QImage icon = programIcon();
  const Output outputs[] = {
      {"glimbo_icon.png", icon, "PNG"},
      {"glimbo_icon_256.png", enlarged(icon, 8), "PNG"},
      {"camera.png", cameraGlyph(), "PNG"},
      {"glyph_retry.png", retry, "PNG"},
      {"glyph_yes.png", yes, "PNG"},
      {"glyph_close.png", close, "PNG"},
      {"glyph_retry_disabled.png", disabledGlyph(retry), "PNG"},
      {"glyph_yes_disabled.png", disabledGlyph(yes), "PNG"},
      {"glyph_close_disabled.png", disabledGlyph(close), "PNG"},
      {"about_picture.bmp", aboutPicture(), "BMP"},
  };
  // mkpath also succeeds for a folder that already exists; an empty previewFolder means no
  // previews.
  bool ok = QDir().mkpath(folder) && (previewFolder.isEmpty() || QDir().mkpath(previewFolder));
  for (const Output& out : outputs) {
    const QString path = QDir(folder).filePath(out.fileName);
    if (!out.image.save(path, out.format)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ok = false;
    }
    if (previewFolder.isEmpty()) continue;
    // An 18-pixel glyph grows to 216 pixels, the 222-pixel about picture to 666.
    const int factor = out.image.width() > 100 ? 3 : 12;
    // Keeps the name up to its first dot: camera.png gives camera_x.png.
    const QString preview =
        QDir(previewFolder).filePath(QString(out.fileName).section('.', 0, 0) + "_x.png");
    // ARGB32 turns a palette's transparent entry into real alpha, so the fill below shows through.
    QImage shown = enlarged(out.image.convertToFormat(QImage::Format_ARGB32), factor);
    QImage onFace(shown.size(), QImage::Format_RGB32);
    onFace.fill(QColor(212, 208, 200));  // the button face they sit on
    // The temporary painter ends with this statement, so onFace is no longer being painted on when
    // it is saved.
    QPainter(&onFace).drawImage(0, 0, shown);
    onFace.save(preview, "PNG");
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: glimbo-make-assets <folder> [--preview <folder>]\n");
    return 2;
  }
  QString preview;
  const int previewAt = args.indexOf("--preview");
  // The folder must follow the option; a trailing --preview leaves the string empty and previews
  // off.
  if (previewAt > 0 && previewAt + 1 < args.size()) preview = args[previewAt + 1];
  return writeAll(args[1], preview) ? 0 : 1;
}
