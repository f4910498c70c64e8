// The data files glimbo-cli writes (--samples, --histograms), by the ending
// of their name: one table of every type, with the text its writer writes a
// table in and the words the help describes it with, read by the writers,
// the help, the package's prose and the tests, so that a new type is one row
// here.
#pragma once

#include <string>
#include <string_view>

#include "app/cli/data_table.h"

namespace glimbo::cli {

struct DataFileType {
  const char* suffix;
  const TableText* text;  // how the writer writes a table of this type
  const char* help;       // what the help says the file holds
};

// A header line of the names, then one line a row.
inline constexpr TableText kCsvText = {
    .headOpen = "", .nameQuote = "", .nameSeparator = ",", .headClose = "\n",
    .rowOpen = "", .cellSeparator = ",", .rowClose = "\n", .rowSeparator = "", .tail = "",
    .nan = "nan", .infinity = "inf", .minusInfinity = "-inf"};

// {"columns": [names], "data": [[row], ...]}, a row a line; JSON has no NaN
// or infinities, which are the strings CSV writes for them.
inline constexpr TableText kJsonText = {
    .headOpen = "{\"columns\": [", .nameQuote = "\"", .nameSeparator = ", ", .headClose = "], \"data\": [",
    .rowOpen = "\n[", .cellSeparator = ",", .rowClose = "]", .rowSeparator = ",", .tail = "\n]}\n",
    .nan = "\"nan\"", .infinity = "\"inf\"", .minusInfinity = "\"-inf\""};

// The first row is also the type of a name with none of these endings (a
// FIFO, a device, "samples.txt").
inline constexpr DataFileType kDataFileTypes[] = {
    {".csv", &kCsvText, "CSV (a header line of the names, then a row a line; nan, inf and -inf as such)"},
    {".json", &kJsonText,
     "JSON ({\"columns\": [names], \"data\": [[row], ...]}; NaN and infinities, which JSON lacks, as the "
     "strings \"nan\", \"inf\" and \"-inf\")"},
};

// The type the name's ending asks for, in any letter case; the first type
// for any other name.
const DataFileType& DataFileTypeOf(std::string_view name);

// The help's account of the types: ".csv or any other ending for CSV (...);
// .json for JSON (...)".
std::string DataFileTypesHelp();

}  // namespace glimbo::cli
