/*
 * Finds a data file's type by its name and words the help from the same table, whose first row
 * serves as the fallback.
 */
#include "app/cli/data_file_type.h"

#include "export/file_ending.h"

namespace glimbo::cli {

const DataFileType& DataFileTypeOf(std::string_view name) {
  const DataFileType* type = exporting::RowForName(kDataFileTypes, name);
  return type != nullptr ? *type : kDataFileTypes[0];
}

std::string DataFileTypesHelp() {
  std::string text;
  for (const DataFileType& type : kDataFileTypes) {
    if (!text.empty()) text += "; ";
    // Only the first row's address equals the array's start, so the loop must take rows by
    // reference, not copy.
    text += std::string(type.suffix) + (&type == kDataFileTypes ? " or any other ending" : "") + " for " + type.help;
  }
  return text;
}

}  // namespace glimbo::cli
