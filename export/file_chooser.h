// Where the screenshot asks the user for a file name. The window owns the
// real save dialog; tests put a chooser of their own in its place.
#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace glimbo::exporting {

class FileChooser {
public:
  virtual ~FileChooser() = default;
  // Shows the choice modally over parent, offering the name given; the name
  // the user confirmed, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseSaveName(QWidget* parent, const QString& offered) = 0;
};

}  // namespace glimbo::exporting
