#include "app/disk_traces.h"

#include <QCoreApplication>
#include <QSettings>
#include <QtGlobal>

namespace glimbo::app {
namespace {

// A folder that can never exist, since /dev/null is no folder: settings
// kept there stay in memory and are never written.
constexpr const char* kNowhere = "/dev/null/glimbo";

}  // namespace

void KeepNoFilesBehind() {
  // Qt keeps compiled shaders of its own drawing in the user's cache.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  // So does Mesa, for every GL program, unless told otherwise at start.
  qputenv("MESA_SHADER_CACHE_DISABLE", "true");
  // Qt's file dialog saves its state to the user's QtProject.conf when it
  // closes and reads it back when it opens; that file now lies nowhere.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

}  // namespace glimbo::app
