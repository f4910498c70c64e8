// The words of a U field's verdict, without any toolkit: the window's
// tooltips (verdict_text.cpp) and the web page both say them.
#pragma once

#include <array>

#include "stats/fit_verdict.h"

namespace glimbo::ui {

// A test's line: its wording, %1... taking the numbers listed, in order.
// The first number decides whether the test is defined.
struct VerdictLine {
  const char* wording;
  std::array<stats::FitNumber, 3> numbers;
  int count;
};

inline constexpr VerdictLine kVerdictLines[] = {
    {"Критерий χ² Пирсона: χ² = %1, степеней свободы: %2, p = %3",
     {stats::kChiSquare, stats::kDegrees, stats::kChiSquareP}, 3},
    {"Критерий Колмогорова–Смирнова: D = %1, p = %2", {stats::kDistance, stats::kDistanceP, {}}, 2},
};

// While a verdict that takes long is being computed.
inline constexpr char kVerdictComing[] = "Критерии согласия считаются…";

}  // namespace glimbo::ui
