// Writes the main window's tables (ui/form1_table.h and the engine's field,
// list and result tables) as one JSON document for the web page, which
// builds its form from it: the page and the window never keep two copies of
// a place, a caption, a default or a name.
#include <cstdio>
#include <string>

#include "stats/distributions/distributions.h"
#include "stats/panel_fields.h"
#include "export/picture_type.h"
#include "stats/result_fields.h"
#include "ui/about_lines.h"
#include "ui/about_table.h"
#include "assets/asset_paths.h"
#include "ui/error_box.h"
#include "ui/form1_table.h"
#include "ui/progress_texts.h"
#include "ui/verdict_wording.h"
#include "view/view_size.h"

namespace {

using namespace glimbo;

// JSON text for one string. A null pointer becomes the bare word null, while an empty string
// becomes "", so the page can tell a missing caption or hint from a blank one. Bytes from 0x80 up
// pass through as they are, so UTF-8 text keeps its letters.
std::string Quoted(const char* text) {
  if (text == nullptr) return "null";
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    // Where plain char is signed, a UTF-8 lead byte such as 0xD0 would be -48, fall below 0x20 and
    // be escaped as a control character; as unsigned char it is 208.
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += *c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += *c;
    }
  }
  return out + "\"";
}
// For values held as std::string, which are never written as null. A const char* argument still
// picks the overload above, so a null pointer never reaches std::string's constructor.
std::string Quoted(const std::string& text) { return Quoted(text.c_str()); }

std::string BoxOf(const ui::Box& box) {
  return "{\"x\":" + std::to_string(box.x) + ",\"y\":" + std::to_string(box.y) +
         ",\"w\":" + std::to_string(box.w) + ",\"h\":" + std::to_string(box.h) + "}";
}

// A font without a family is written as null as a whole; its size and flags are then dropped.
std::string FontOf(const ui::FontSpec& font) {
  if (font.family == nullptr) return "null";
  return "{\"family\":" + Quoted(font.family) + ",\"pixels\":" + std::to_string(font.pixels) +
         ",\"bold\":" + (font.bold ? "true" : "false") + ",\"underline\":" + (font.underline ? "true" : "false") + "}";
}

// A picture of assets/asset_paths.h, by its file name in assets/.
std::string PictureOf(const char* resource) {
  if (resource == nullptr) return "null";
  std::string path = resource;
  const std::string prefix = ":/assets/";
  // rfind from position 0 can match only at the very start, so this is a test for the prefix:
  // ":/assets/a.png" gives "a.png", and a path without the prefix is kept whole.
  if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
  return Quoted(path);
}

// The quotes are part of the returned text, here and in ToneOf, so callers append it directly;
// passing it through Quoted would escape those quotes.
const char* BevelOf(Bevel bevel) { return bevel == Bevel::Sunken ? "\"sunken\"" : "\"raised\""; }

const char* ToneOf(ui::Tone tone) {
  switch (tone) {
    case ui::Tone::Yellow: return "\"#ffff00\"";
    case ui::Tone::Red: return "\"#ff0000\"";
    case ui::Tone::Lime: return "\"#00ff00\"";
    case ui::Tone::Blue: return "\"#0000ff\"";
    // Has no fixed colour to write, so it leaves the switch and becomes null.
    case ui::Tone::WindowText: break;
  }
  return "null";
}

// A JSON array with one element for each row, in the table's order; write must return a complete
// JSON value. No rows give "[]".
template <typename Rows, typename Write>
std::string ListOf(const Rows& rows, Write write) {
  std::string out = "[";
  for (const auto& row : rows) {
    // Longer than the opening bracket means an element is already there, so the comma goes between
    // elements and never after the last, which JSON forbids.
    if (out.size() > 1) out += ",\n  ";
    out += write(row);
  }
  return out + "]";
}

// The first matching row's hint as raw text, or nullptr, which Quoted then writes as null.
const char* HintOf(stats::Field field) {
  for (const ui::HintRow& row : ui::Form1Hints())
    if (row.field == field) return row.hint;
  return nullptr;
}

// Unlike HintOf this returns finished JSON, so the result must not be quoted again. The control's
// name must not be null; it is compared as std::string, by its letters and not by its address.
std::string SpokenNameOf(const char* control) {
  for (const ui::SpokenNameRow& row : ui::Form1SpokenNames())
    if (std::string(row.control) == control) return Quoted(ui::SpokenName(row));
  return "null";
}

}  // namespace

// Builds the whole document in memory before writing any of it. Each member but the last ends with
// a comma, so one added at the end must move that comma too.
int main() {
  std::string out = "{\n";
  out += "\"title\":" + Quoted(ui::kApplicationTitle) + ",\n";
  out += "\"client\":{\"w\":" + std::to_string(view::kClientWidth) + ",\"h\":" + std::to_string(view::kClientHeight) + "},\n";
  out += "\"font\":" + FontOf(ui::kForm1Font) + ",\n";
  out += "\"optionFont\":" + FontOf(ui::kOptionFont) + ",\n";
  out += "\"panels\":" + ListOf(ui::Form1Panels(), [](const ui::PanelRow& row) {
    return "{\"name\":" + Quoted(row.name) + ",\"box\":" + BoxOf(row.box) + ",\"black\":" + (row.black ? "true" : "false") +
           ",\"outer\":" + BevelOf(row.outer) + ",\"inner\":" + BevelOf(row.inner) +
           ",\"bevelWidth\":" + std::to_string(row.bevelWidth) + "}";
  }) + ",\n";
  out += "\"labels\":" + ListOf(ui::Form1Labels(), [](const ui::LabelRow& row) {
    return "{\"name\":" + Quoted(row.name) + ",\"host\":" + Quoted(ui::NameOf(row.host)) + ",\"box\":" + BoxOf(row.box) +
           ",\"caption\":" + Quoted(row.caption) + ",\"font\":" + FontOf(row.font) + ",\"colour\":" + ToneOf(row.tone) + "}";
  }) + ",\n";
  out += "\"edits\":" + ListOf(ui::Form1Edits(), [](const ui::EditRow& row) {
    const stats::FieldInfo& info = stats::InfoOf(row.field);
    const std::string caption = stats::ResultCaption(row.field);
    // The number counts from 1, while the engine's PanelOf reads field f from texts[f - 1]: field
    // 1's text is element 0 of the page's request.
    return "{\"name\":" + Quoted(info.name) + ",\"number\":" + std::to_string(static_cast<int>(row.field)) +
           ",\"host\":" + Quoted(ui::NameOf(row.host)) + ",\"box\":" + BoxOf(row.box) +
           ",\"text\":" + Quoted(info.defaultText) + ",\"input\":" + (info.isInput ? "true" : "false") +
           ",\"hint\":" + Quoted(HintOf(row.field)) +
           ",\"spokenName\":" + (info.isInput ? SpokenNameOf(info.name) : Quoted(caption)) + "}";
  }) + ",\n";
  out += "\"lists\":" + ListOf(ui::Form1Lists(), [](const ui::ListRow& row) {
    std::string items = "[";
    // The same comma rule as in ListOf; the closing bracket is added in the return below. Each
    // list gets the same items, one for each distribution.
    for (const stats::Distribution& d : stats::kDistributions) items += (items.size() > 1 ? "," : "") + Quoted(d.listItem);
    return "{\"name\":" + Quoted(stats::NameOf(row.list)) + ",\"index\":" + std::to_string(static_cast<int>(row.list)) +
           ",\"box\":" + BoxOf(row.box) + ",\"items\":" + items + "]" +
           ",\"noItemText\":" + Quoted(stats::DistributionOf(stats::kNoItemIndex).listItem) +
           ",\"spokenName\":" + SpokenNameOf(stats::NameOf(row.list)) + "}";
  }) + ",\n";
  out += "\"options\":" + ListOf(ui::Form1Options(), [](const ui::OptionRow& row) {
    // Exactly RadioButton1 starts checked, the option PanelOf checks for a request whose histogram
    // is false.
    return "{\"name\":" + Quoted(stats::NameOf(row.option)) + ",\"box\":" + BoxOf(row.box) +
           ",\"caption\":" + Quoted(row.caption) + ",\"checked\":" + (row.option == stats::Option::RadioButton1 ? "true" : "false") + "}";
  }) + ",\n";
  out += "\"buttons\":" + ListOf(ui::Form1Buttons(), [](const ui::ButtonRow& row) {
    return "{\"name\":" + Quoted(row.name) + ",\"box\":" + BoxOf(row.box) + ",\"caption\":" + Quoted(row.caption) +
           ",\"font\":" + FontOf(row.font) + ",\"glyph\":" + PictureOf(row.glyph) +
           ",\"disabledGlyph\":" + PictureOf(row.disabledGlyph) + "}";
  }) + ",\n";
  out += "\"glyphButtons\":" + ListOf(ui::Form1GlyphButtons(), [](const ui::GlyphButtonRow& row) {
    return "{\"name\":" + Quoted(row.name) + ",\"box\":" + BoxOf(row.box) + ",\"picture\":" + PictureOf(row.picture) +
           ",\"pictureSize\":{\"w\":" + std::to_string(row.pictureWidth) + ",\"h\":" + std::to_string(row.pictureHeight) +
           "},\"hint\":" + Quoted(row.hint) + ",\"spokenName\":" + Quoted(row.spokenName) + "}";
  }) + ",\n";
  // The lambda is needed because Quoted is overloaded, so its bare name could not settle ListOf's
  // Write type.
  out += "\"tabOrder\":" + ListOf(ui::Form1TabOrder(), [](const char* name) { return Quoted(name); }) + ",\n";
  out += "\"defaultButton\":" + Quoted(ui::kDefaultButton) + ",\n";
  out += "\"progress\":{\"stop\":" + Quoted(ui::kProgressStopCaption) + ",\"spokenName\":" + Quoted(ui::kProgressSpokenName) +
         ",\"scatter\":" + Quoted(ui::kScatterProgressText) + ",\"histogram\":" + Quoted(ui::kHistogramProgressText) +
         ",\"showAfterMs\":" + std::to_string(ui::kProgressShowAfterMs) + "},\n";
  out += "\"verdictComing\":" + Quoted(ui::kVerdictComing) + ",\n";
  out += "\"about\":{\"caption\":" + Quoted(ui::kAboutCaption) + ",\"w\":" + std::to_string(ui::kAboutWidth) +
         ",\"h\":" + std::to_string(ui::kAboutHeight) + ",\"font\":" + FontOf(ui::kAboutFont) +
         ",\"panel\":" + BoxOf(ui::kAboutPanel) + ",\"picture\":" + BoxOf(ui::kAboutPicture) +
         ",\"pictureFile\":" + PictureOf(assets::kAboutPicture) + ",\"bevel\":" + BoxOf(ui::kAboutBevel) +
         ",\"memo\":" + BoxOf(ui::kAboutMemo) + ",\"button\":" + BoxOf(ui::kAboutButton) +
         ",\"buttonCaption\":" + Quoted(ui::kAboutButtonCaption) + ",\"buttonFont\":" + FontOf(ui::kAboutButtonFont) +
         ",\"titleFont\":" + FontOf(ui::kAboutTitleFont) + ",\"labels\":" +
         ListOf(ui::kAboutLabels, [](const ui::AboutLabelRow& row) {
           return "{\"name\":" + Quoted(row.name) + ",\"caption\":" + Quoted(row.caption) +
                  ",\"x\":" + std::to_string(row.x) + ",\"y\":" + std::to_string(row.y) + "}";
         }) + "},\n";
  out += "\"aboutLines\":" + ListOf(ui::AboutLines(), [](const char* line) { return Quoted(line); }) + ",\n";
  out += "\"pictureName\":" + Quoted(exporting::kInitialPictureFile) + ",\n";
  // The page writes the window's picture and its view's raster and vector
  // frames, in the save dialog's order.
  out += "\"pictureTypes\":" + ListOf(exporting::kPictureEndings, [](const exporting::PictureEnding& ending) {
    return "{\"suffix\":" + Quoted(ending.suffix) + ",\"entry\":" + Quoted(ending.dialogEntry) + "}";
  }) + "\n";
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}
