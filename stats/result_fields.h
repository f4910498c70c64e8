// The result fields as the program shows and prints them: which quantity of
// which axis each read-only field holds. The window and glimbo-cli both read
// this table, so a caption lives here and nowhere else.
#pragma once

#include <span>
#include <string>

#include "stats/panel_fields.h"

namespace glimbo::stats {

struct ResultField {
  Field field;
  const char* quantity;  // "M", "D", "Max", "Min", "Дельта", "U"
  const char* axis;      // "X", "Y", "Z"
};

// Every result field, in the order glimbo-cli prints them: the moments panel
// row by row, then the extremes, widths and U values down their panel.
std::span<const ResultField> ResultFields();

// "M X" for Edit4, "Дельта Z" for Edit17; empty for an input field.
std::string ResultCaption(Field field);

}  // namespace glimbo::stats
