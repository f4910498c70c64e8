// What a U field's tooltip and accessible description say of its axis's
// verdict, in the window's language: every wording in one table.
#pragma once

#include <array>
#include <string>

#include <QString>

#include "stats/fit_verdict.h"

namespace glimbo::ui {

// One line per test that is defined, chi-square first; empty when neither
// is (the field then has no tooltip at all).
QString VerdictText(const std::array<std::string, glimbo::stats::kFitNumberCount>& numbers);

// While a verdict that takes long is being computed.
QString VerdictComingText();

}  // namespace glimbo::ui
