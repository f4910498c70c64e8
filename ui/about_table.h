// The about window's controls as data, free of any toolkit: its size,
// caption, fonts, and each control's place, size and text. The window
// (about_box.cpp) and the web page's about window are built from these.
// Positions are within the control's parent (the window or Panel1).
#pragma once

#include "ui/form1_table.h"

namespace glimbo::ui {

inline constexpr char kAboutCaption[] = "О программе";
inline constexpr int kAboutWidth = 418;
inline constexpr int kAboutHeight = 289;
inline constexpr FontSpec kAboutFont{"MS Sans Serif", 11, false, false};

inline constexpr Box kAboutPanel{8, 8, 401, 249};     // Panel1, on the window
inline constexpr Box kAboutPicture{8, 8, 222, 233};   // ProgramIcon, on Panel1
inline constexpr Box kAboutBevel{240, 8, 153, 57};    // Bevel1, on Panel1
inline constexpr Box kAboutMemo{240, 72, 153, 169};   // Memo1, on Panel1
inline constexpr Box kAboutButton{80, 260, 290, 25};  // OKButton, on the window

// The two title labels on Panel1, yellow on black, sized to their text.
struct AboutLabelRow {
  const char* name;
  const char* caption;
  int x, y;
};
inline constexpr AboutLabelRow kAboutLabels[] = {
    {"Label1", "= OpenGL зыбрица =", 256, 16},
    {"Label2", "V. 1.0", 296, 40},
};
inline constexpr FontSpec kAboutTitleFont{"Times New Roman", 13, true, false};

inline constexpr char kAboutButtonCaption[] = "О-Кей!";
inline constexpr FontSpec kAboutButtonFont{"Arial", 13, true, false};

}  // namespace glimbo::ui
