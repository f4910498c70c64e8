// Every word of the fit picture, in Russian like the window. The %1, %2 ...
// are QString::arg's places: an axis's name ("X", "x"), a law's list item,
// numbers written with the run's decimal separator.
#pragma once

namespace glimbo::cli {

struct FitPictureWords {
  const char* title;
  // The run's parameters with the window's own field labels: multiplier,
  // seed, points, the X and Z laws, sigma, intervals.
  const char* run;
  const char* kolmogorovTitle;     // axis, verdict
  const char* kolmogorovNumbers;   // D, p
  const char* kolmogorovCritical;  // critical D, level
  const char* chiSquareTitle;      // axis, verdict
  const char* chiSquareNumbers;    // chi2, degrees, p
  const char* chiSquareCritical;   // critical chi2, level
  const char* kept;                // level
  const char* rejected;            // level
  const char* undefined;           // the verdict of a test that cannot be computed
  // The legends; %1 the axis's value ("x").
  const char* law;        // law's list item
  const char* empirical;  // n
  const char* difference;
  const char* band;     // critical D, level
  const char* largest;  // D, axis's value, where
  const char* observed;
  const char* expected;
  // The axes' labels.
  const char* valueAxis;
  const char* distributionAxis;
  const char* differenceAxis;
  const char* binAxis;
  const char* countAxis;
};

inline constexpr FitPictureWords kFitPictureWords = {
    "Согласие выборки с законом распределения",
    "«большое число» %1, начальное значение ГСЧ %2, число точек %3; распределения по осям: X — %4, "
    "Z — %5; q = %6; число интервалов %7",
    "%1, критерий Колмогорова — Смирнова: %2",
    "D = %1, p = %2",
    "критическое D = %1 при уровне %2 %",
    "%1, критерий хи-квадрат (χ²): %2",
    "χ² = %1, степеней свободы %2, p = %3",
    "критическое χ² = %1 при уровне %2 %",
    "закон не отвергается на уровне %1 %",
    "закон отвергается на уровне %1 %",
    "не вычисляется\n(нет значений, не числа или закон без значений при этом q)",
    "F(%1), закон «%2»",
    "Fn(%1): %2 значений",
    "Fn(%1) − F(%1)",
    "±%1: граница при %2 %",
    "D = %1 при %2 = %3",
    "наблюдаемое число",
    "ожидаемое число",
    "%1",
    "F(%1), Fn(%1)",
    "Fn(%1) − F(%1)",
    "номер интервала равной вероятности",
    "число значений в интервале",
};

}  // namespace glimbo::cli
