/*
 * Holds the main window's layout as constant tables and hands them out as spans, with a few
 * functions that derive values from them. The tables refer to each other by name: a spoken-name
 * row points at labels, whose captions are found, stripped of punctuation and joined into the name
 * read aloud. Fields, lists and options are keyed by their enums instead. A renamed control or
 * label must therefore be changed in each table that mentions it, as the compiler doesn't check
 * the strings.
 */
#include "ui/form1_table.h"

#include <cstring>
#include <iterator>

#include "assets/asset_paths.h"

namespace glimbo::ui {
namespace {

using glimbo::stats::Field;

// The right edges line up: Panel2 ends at 8 + 601 = 609 and Panel3 at 512 + 97 = 609, which leaves
// 7 pixels before Panel1 at 616.
constexpr PanelRow kPanels[] = {
    {"Panel1", {616, 8, 161, 537}, false, Bevel::Sunken, Bevel::Sunken, 3},
    {"Panel2", {8, 8, 601, 89}, true, Bevel::Sunken, Bevel::Raised, 1},
    {"Panel3", {512, 104, 97, 273}, true, Bevel::Sunken, Bevel::Raised, 1},
};

// The number in a name picks the window's member, while the row's place in the table doesn't
// matter, so Label13 can stand after Label4. The names must be unique, as FindLabel returns the
// first match.
constexpr LabelRow kLabels[] = {
    // Control panel.
    {"Label1", Host::Panel1, {16, 8, 125, 16}, "Пульт управления:", kArial13Bold, Tone::WindowText},
    {"Label2", Host::Panel1, {16, 40, 88, 14}, "\"большое число\":", kArial11, Tone::WindowText},
    {"Label3", Host::Panel1, {16, 80, 129, 14}, "начальное значение ГСЧ:", kArial11, Tone::WindowText},
    {"Label4", Host::Panel1, {16, 120, 65, 14}, "число точек:", kArial11, Tone::WindowText},
    {"Label13", Host::Panel1, {16, 160, 125, 14}, "Распределения по осям:", kArial11, Tone::WindowText},
    {"Label14", Host::Panel1, {24, 184, 9, 16}, "X", kArial13BoldUnderlined, Tone::Red},
    {"Label15", Host::Panel1, {25, 208, 8, 16}, "Y", kArial13BoldUnderlined, Tone::Lime},
    {"Label16", Host::Panel1, {26, 232, 7, 16}, "Z", kArial13BoldUnderlined, Tone::Blue},
    {"Label17", Host::Panel1, {24, 344, 11, 16}, "q:", kArial13, Tone::WindowText},
    {"Label28", Host::Panel1, {104, 344, 16, 16}, "Ci:", kArial13, Tone::WindowText},
    {"Label18", Host::Panel1, {16, 384, 98, 14}, "Число интервалов:", kArial11, Tone::WindowText},
    // Means and variances.
    {"Label5", Host::Panel2, {8, 8, 117, 16}, "Мат. ожидание (M):", kArial13, Tone::Yellow},
    {"Label7", Host::Panel2, {144, 8, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label8", Host::Panel2, {144, 32, 8, 16}, "Y", kArial13Bold, Tone::Lime},
    {"Label9", Host::Panel2, {144, 56, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {"Label6", Host::Panel2, {304, 8, 90, 16}, "Дисперсия (D):", kArial13, Tone::Yellow},
    {"Label10", Host::Panel2, {416, 8, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label11", Host::Panel2, {416, 32, 8, 16}, "Y", kArial13Bold, Tone::Lime},
    {"Label12", Host::Panel2, {416, 56, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    // Extremes, widths and U values.
    {"Label19", Host::Panel3, {12, 8, 29, 16}, "Max:", kArial13, Tone::Yellow},
    {"Label21", Host::Panel3, {8, 24, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label22", Host::Panel3, {10, 48, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {"Label20", Host::Panel3, {12, 72, 25, 16}, "Min:", kArial13, Tone::Yellow},
    {"Label23", Host::Panel3, {8, 88, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label24", Host::Panel3, {10, 112, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {"Label25", Host::Panel3, {12, 136, 46, 16}, "Дельта:", kArial13, Tone::Yellow},
    {"Label26", Host::Panel3, {8, 152, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label27", Host::Panel3, {10, 176, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {"Label29", Host::Panel3, {12, 200, 13, 16}, "U:", kArial13, Tone::Yellow},
    {"Label30", Host::Panel3, {8, 216, 9, 16}, "X", kArial13Bold, Tone::Red},
    {"Label31", Host::Panel3, {10, 240, 7, 16}, "Z", kArial13Bold, Tone::Blue},
};

// Rows follow the places on the panels, not the field numbers: in the right column of Panel2,
// Edit9, Edit8 and Edit7 run from top to bottom, beside the labels X, Y and Z.
constexpr EditRow kEdits[] = {
    {stats::Field::Edit1, Host::Panel1, {16, 56, 65, 21}},
    {stats::Field::Edit2, Host::Panel1, {16, 96, 65, 21}},
    {stats::Field::Edit3, Host::Panel1, {16, 136, 73, 21}},
    {stats::Field::Edit10, Host::Panel1, {40, 344, 25, 21}},
    {stats::Field::Edit18, Host::Panel1, {120, 344, 33, 21}},
    {stats::Field::Edit11, Host::Panel1, {120, 376, 33, 21}},
    {stats::Field::Edit4, Host::Panel2, {168, 8, 121, 21}},
    {stats::Field::Edit5, Host::Panel2, {168, 32, 121, 21}},
    {stats::Field::Edit6, Host::Panel2, {168, 56, 121, 21}},
    {stats::Field::Edit9, Host::Panel2, {440, 8, 121, 21}},
    {stats::Field::Edit8, Host::Panel2, {440, 32, 121, 21}},
    {stats::Field::Edit7, Host::Panel2, {440, 56, 121, 21}},
    {stats::Field::Edit12, Host::Panel3, {24, 24, 65, 21}},
    {stats::Field::Edit14, Host::Panel3, {24, 48, 65, 21}},
    {stats::Field::Edit13, Host::Panel3, {24, 88, 65, 21}},
    {stats::Field::Edit15, Host::Panel3, {24, 112, 65, 21}},
    {stats::Field::Edit16, Host::Panel3, {24, 152, 65, 21}},
    {stats::Field::Edit17, Host::Panel3, {24, 176, 65, 21}},
    {stats::Field::Edit19, Host::Panel3, {24, 216, 65, 21}},
    {stats::Field::Edit20, Host::Panel3, {24, 240, 65, 21}},
};

// Lists, options and both kinds of button have no host column; the window puts them all on Panel1,
// so their boxes are relative to it.
constexpr ListRow kLists[] = {
    {stats::List::ComboBox1, {40, 184, 105, 21}},
    {stats::List::ComboBox2, {40, 208, 105, 21}},
    {stats::List::ComboBox3, {40, 232, 105, 21}},
};

constexpr OptionRow kOptions[] = {
    {stats::Option::RadioButton1, {16, 256, 89, 17}, "Вид:"},
    {stats::Option::RadioButton2, {16, 272, 89, 17}, "Гистограмма:"},
};

// A new button needs an entry in the window's list of button members as well, since it is looked
// up there by this name.
constexpr ButtonRow kButtons[] = {
    {"BitBtn2", {16, 296, 129, 33}, "Пересчитать", kArial13Bold, assets::kGlyphYes, assets::kGlyphYesDisabled},
    {"BitBtn1", {16, 432, 81, 33}, "Вращать", kArial11Bold, assets::kGlyphRetry, assets::kGlyphRetryDisabled},
    {"Button1", {104, 440, 41, 25}, "Сброс", kArial11, nullptr, nullptr},
    {"BitBtn3", {16, 488, 81, 33}, "Выход", kArial13Bold, assets::kGlyphClose, assets::kGlyphCloseDisabled},
};

constexpr GlyphButtonRow kGlyphButtons[] = {
    {"SpeedButton2", {112, 408, 33, 25}, assets::kCamera, 25, 22, "СкринШот", "СкринШот"},
    {"SpeedButton1", {104, 480, 41, 41}, assets::kProgramIcon, 32, 32, nullptr, "О программе"},
};

// The three lists share the group caption Label13, because their own labels are a single letter
// that says little when read alone.
constexpr SpokenNameRow kSpokenNames[] = {
    {"Edit1", nullptr, "Label2"},
    {"Edit2", nullptr, "Label3"},
    {"Edit3", nullptr, "Label4"},
    {"ComboBox1", "Label13", "Label14"},
    {"ComboBox2", "Label13", "Label15"},
    {"ComboBox3", "Label13", "Label16"},
    {"Edit10", nullptr, "Label17"},
    {"Edit18", nullptr, "Label28"},
    {"Edit11", nullptr, "Label18"},
};

// The hint is added to an edit that already exists, so its field must also have a row in kEdits.
constexpr HintRow kHints[] = {
    {stats::Field::Edit10, "Это для распределения Релея!"},
    {stats::Field::Edit11, "Это для гистограмм!"},
    {stats::Field::Edit18, "Нормировочный коэффициент"},
};

// The order isn't that of the places on screen: BitBtn1 lies low on the panel, at y 432, but comes
// second, right after Edit1.
constexpr const char* kTabOrder[] = {
    "Edit1",     "BitBtn1", "Edit2",  "Edit3",  "BitBtn2", "BitBtn3",      "ComboBox1",    "ComboBox2",
    "ComboBox3", "Edit10",  "Button1", "RadioButton1", "RadioButton2", "Edit11", "Edit18",  // Panel1
    "Edit4",     "Edit5",   "Edit6",  "Edit9",  "Edit8",   "Edit7",                         // Panel2
    "Edit12",    "Edit13",  "Edit14", "Edit15", "Edit16",  "Edit17",       "Edit19",       "Edit20"};

}  // namespace

// The spans point into the constant arrays above, so they stay valid for the whole run and callers
// may keep references to rows.
std::span<const PanelRow> Form1Panels() { return kPanels; }
std::span<const LabelRow> Form1Labels() { return kLabels; }
std::span<const EditRow> Form1Edits() { return kEdits; }
std::span<const ListRow> Form1Lists() { return kLists; }
std::span<const OptionRow> Form1Options() { return kOptions; }
std::span<const ButtonRow> Form1Buttons() { return kButtons; }
std::span<const GlyphButtonRow> Form1GlyphButtons() { return kGlyphButtons; }
std::span<const SpokenNameRow> Form1SpokenNames() { return kSpokenNames; }
std::span<const HintRow> Form1Hints() { return kHints; }
std::span<const char* const> Form1TabOrder() { return kTabOrder; }

// Compares the text, not the pointers, and returns a row of the constant table, or null when no
// label has the name.
const LabelRow* FindLabel(const std::string& name) {
  for (const LabelRow& row : kLabels)
    if (name == row.name) return &row;
  return nullptr;
}

// Panel1 leaves the switch and shares the final return, so each path gives a name that exists in
// kPanels.
const char* NameOf(Host host) {
  switch (host) {
    case Host::Panel2: return "Panel2";
    case Host::Panel3: return "Panel3";
    case Host::Panel1: break;
  }
  return "Panel1";
}

// Trims blanks, then one closing colon, then a pair of quotes. The colon must go first, as it
// stands outside the quotes: "большое число": loses it, and only then do the quotes sit at both
// ends, leaving большое число. A blank caption gives an empty string.
std::string SpokenCaption(const std::string& caption) {
  const auto first = caption.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::string text = caption.substr(first, caption.find_last_not_of(" \t") - first + 1);
  if (!text.empty() && text.back() == ':') text.pop_back();
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// For ComboBox1 the group Label13 and the label Label14 give "Распределения по осям X"; Edit3,
// with no group, gives "число точек". Both lookups are used unchecked, so the row's names must
// exist in kLabels.
std::string SpokenName(const SpokenNameRow& row) {
  std::string name = SpokenCaption(FindLabel(row.label)->caption);
  if (row.group != nullptr) name = SpokenCaption(FindLabel(row.group)->caption) + ' ' + name;
  return name;
}

// WindowText returns the caller's value unchanged, so the caller must pass it as 0xRRGGBB already.
unsigned RgbOf(Tone tone, unsigned windowText) {
  switch (tone) {
    case Tone::Yellow: return 0xFFFF00;
    case Tone::Red: return 0xFF0000;
    case Tone::Lime: return 0x00FF00;
    case Tone::Blue: return 0x0000FF;
    case Tone::WindowText: break;
  }
  return windowText;
}

}  // namespace glimbo::ui
