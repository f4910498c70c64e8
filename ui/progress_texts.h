// The words of the progress window that a long "Пересчитать" opens, and
// when it opens; the window and the web page both show these.
#pragma once

namespace glimbo::ui {

inline constexpr char kProgressStopCaption[] = "Остановить";
inline constexpr char kProgressSpokenName[] = "Ход расчёта";
inline constexpr char kScatterProgressText[] = "Расчёт облака точек";
inline constexpr char kHistogramProgressText[] = "Расчёт гистограмм";
// A run that ends sooner shows no window at all.
inline constexpr int kProgressShowAfterMs = 500;

}  // namespace glimbo::ui
