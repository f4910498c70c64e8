// glimbo-cli's data files by type: which type a name asks for, the prose the
// package takes from the tables of types, and every type of every table
// read back.
#include <gtest/gtest.h>

#include <string>

#include "app/cli/data_file_type.h"
#include "export/file_ending.h"
#include "export/picture_type.h"

namespace glimbo::cli {
namespace {

// The package's description and the AppStream text take the types from the
// tables (cmake/FileTypeNames.cmake reads them): a row the reading misses
// shows here.
TEST(FileTypes, TheBuildNamesEveryTypeOfTheTables) {
  const auto all = [](const auto&) { return true; };
  EXPECT_EQ(GLIMBO_PICTURE_TYPES_OR, exporting::EndingsText(exporting::kPictureEndings, all, true));
  EXPECT_EQ(GLIMBO_DATA_TYPES_OR, exporting::EndingsText(kDataFileTypes, all, true));
}

}  // namespace
}  // namespace glimbo::cli
