// The main window's controls as data, free of any toolkit: every panel,
// label, field, list, option and button with its place, size, caption and
// font, the names a screen reader gives them, the hints and the tab order.
// The window builds itself from these tables (form1_layout.cpp), and the web
// page's build writes them out for the page (web/tools/), so both show one
// layout. Positions are within the control's panel; the panels lie over
// the view.
#pragma once

#include <span>
#include <string>

#include "stats/panel_fields.h"
#include "ui/bevel.h"

namespace glimbo::ui {

enum class Host { Panel1, Panel2, Panel3 };
enum class Tone { WindowText, Yellow, Red, Lime, Blue };

// A control's own font; a null family means the window font.
struct FontSpec {
  const char* family;
  int pixels;
  bool bold;
  bool underline;
};

inline constexpr FontSpec kWindowFont{nullptr, 0, false, false};
inline constexpr FontSpec kArial11{"Arial", 11, false, false};
inline constexpr FontSpec kArial11Bold{"Arial", 11, true, false};
inline constexpr FontSpec kArial13{"Arial", 13, false, false};
inline constexpr FontSpec kArial13Bold{"Arial", 13, true, false};
inline constexpr FontSpec kArial13BoldUnderlined{"Arial", 13, true, true};
// The options' captions.
inline constexpr FontSpec kOptionFont = kArial11Bold;
// The window font, "MS Sans Serif" at 11 px; Liberation Sans stands in for
// it where it is missing, as it has the same metrics as Arial.
inline constexpr FontSpec kForm1Font{"MS Sans Serif", 11, false, false};

struct Box {
  int x, y, w, h;
};

struct PanelRow {
  const char* name;
  Box box;
  bool black;  // else the button face
  Bevel outer, inner;
  int bevelWidth;
};

struct LabelRow {
  const char* name;
  Host host;
  Box box;
  const char* caption;
  FontSpec font;
  Tone tone;
};

// Texts and read-only flags come with the field (its default text).
struct EditRow {
  stats::Field field;
  Host host;
  Box box;
};

struct ListRow {
  stats::List list;
  Box box;
};

struct OptionRow {
  stats::Option option;
  Box box;
  const char* caption;
};

struct ButtonRow {
  const char* name;
  Box box;
  const char* caption;
  FontSpec font;
  const char* glyph;  // a picture of assets/asset_paths.h; null: a plain push button
  const char* disabledGlyph;
};

struct GlyphButtonRow {
  const char* name;
  Box box;
  const char* picture;
  int pictureWidth, pictureHeight;
  const char* hint;        // null: none
  const char* spokenName;  // what a screen reader calls the button
};

// The fields and lists carry no caption of their own; a screen reader names
// each after the labels the user sees beside it: the group's caption, if
// any, and the control's own.
struct SpokenNameRow {
  const char* control;
  const char* group;  // a label's name; null: none
  const char* label;
};

struct HintRow {
  stats::Field field;
  const char* hint;
};

std::span<const PanelRow> Form1Panels();
std::span<const LabelRow> Form1Labels();
std::span<const EditRow> Form1Edits();
std::span<const ListRow> Form1Lists();
std::span<const OptionRow> Form1Options();
std::span<const ButtonRow> Form1Buttons();
std::span<const GlyphButtonRow> Form1GlyphButtons();
std::span<const SpokenNameRow> Form1SpokenNames();
std::span<const HintRow> Form1Hints();
// The controls that Tab visits, by name, in order (the glyph buttons take
// no focus; of the options only the checked one is a stop).
std::span<const char* const> Form1TabOrder();
// The button that Enter in a field, a list or an option presses.
inline constexpr char kDefaultButton[] = "BitBtn2";

const LabelRow* FindLabel(const std::string& name);
const char* NameOf(Host host);

// A caption as it is read aloud: without its closing colon and quotes.
std::string SpokenCaption(const std::string& caption);
// The name a screen reader gives a control of Form1SpokenNames().
std::string SpokenName(const SpokenNameRow& row);

// Colours of the tones, 0xRRGGBB; WindowText takes the palette's own.
unsigned RgbOf(Tone tone, unsigned windowText);

}  // namespace glimbo::ui
