// The main window's controls as data: every panel, label, field, list,
// option and button with its place, size, caption and font. Positions are
// within the control's panel; the panels lie over the view.
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "assets/asset_paths.h"
#include "assets/button_icon.h"
#include "ui/bevel_panel.h"
#include "stats/distributions/distributions.h"
#include "stats/result_fields.h"
#include "ui/option_button.h"
#include "ui/result_field.h"
#include "ui/form1.h"
#include "view/gl_view.h"

namespace glimbo::ui {

namespace {

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::stats::Option;
namespace pictures = glimbo::assets;

// Which panel a control is a child of; LayoutBuilder::Parent turns it into the widget. Only label
// and edit rows carry one, as the lists, options and buttons go on Panel1.
enum class Host { Panel1, Panel2, Panel3 };
// A label's text colour. WindowText follows the palette; the other four are fixed RGB values in
// ColourOf, so a desktop theme does not change them.
enum class Tone { WindowText, Yellow, Red, Lime, Blue };

// A control's own font; a null family means the window font.
struct FontSpec {
  const char* family;
  // Pixels rather than points, so that the text keeps its proportion to the boxes, which are in
  // pixels too.
  int pixels;
  bool bold;
  bool underline;
};

constexpr FontSpec kWindowFont{nullptr, 0, false, false};
constexpr FontSpec kArial11{"Arial", 11, false, false};
constexpr FontSpec kArial11Bold{"Arial", 11, true, false};
constexpr FontSpec kArial13{"Arial", 13, false, false};
constexpr FontSpec kArial13Bold{"Arial", 13, true, false};
constexpr FontSpec kArial13BoldUnderlined{"Arial", 13, true, true};

// Left, top, width and height, measured from the top left corner of the parent widget: the view
// for a panel, the panel for a control.
struct Box {
  int x, y, w, h;
};

// The member pointer lets a constant table name a field of a form that does not exist yet; the
// builder stores each new widget through it. The rows for the other controls work the same way.
struct PanelRow {
  BevelPanel* TForm1::*member;
  const char* name;
  Box box;
  bool black;  // else the button face
  Bevel outer, inner;
  int bevelWidth;
};

struct LabelRow {
  QLabel* TForm1::*member;
  const char* name;
  Host host;
  Box box;
  const char* caption;
  FontSpec font;
  Tone tone;
};

struct EditRow {
  stats::Field field;
  QLineEdit* TForm1::*member;
  Host host;
  Box box;
};

struct ListRow {
  stats::List list;
  QComboBox* TForm1::*member;
  Box box;
};

struct OptionRow {
  stats::Option option;
  QRadioButton* TForm1::*member;
  Box box;
  const char* caption;
};

struct ButtonRow {
  QPushButton* TForm1::*member;
  const char* name;
  Box box;
  const char* caption;
  FontSpec font;
  const char* glyph;          // null: a plain push button
  const char* disabledGlyph;
};

struct GlyphButtonRow {
  QToolButton* TForm1::*member;
  const char* name;
  Box box;
  const char* picture;
  QSize pictureSize;
  const char* hint;
  const char* spokenName;  // what a screen reader calls the button
};

// The boxes leave gaps of 7 pixels: Panel2 and Panel3 both end at x 609 (8 + 601 and 512 + 97) and
// Panel1 starts at 616; Panel2 ends at y 97 and Panel3 starts at 104. A change to one box affects
// its neighbours.
const PanelRow kPanels[] = {
    {&TForm1::Panel1, "Panel1", {616, 8, 161, 537}, false, Bevel::Sunken, Bevel::Sunken, 3},
    {&TForm1::Panel2, "Panel2", {8, 8, 601, 89}, true, Bevel::Sunken, Bevel::Raised, 1},
    {&TForm1::Panel3, "Panel3", {512, 104, 97, 273}, true, Bevel::Sunken, Bevel::Raised, 1},
};

// The widths are minimums, since FitToText may widen a label. On Panel1 the axis letters end on
// one line: 24 + 9, 25 + 8 and 26 + 7 all give 33, which leaves 7 pixels to grow before the lists
// at x 40.
const LabelRow kLabels[] = {
    // Control panel.
    {&TForm1::Label1, "Label1", Host::Panel1, {16, 8, 125, 16}, "Пульт управления:", kArial13Bold, Tone::WindowText},
    {&TForm1::Label2, "Label2", Host::Panel1, {16, 40, 88, 14}, "\"большое число\":", kArial11, Tone::WindowText},
    {&TForm1::Label3, "Label3", Host::Panel1, {16, 80, 129, 14}, "начальное значение ГСЧ:", kArial11, Tone::WindowText},
    {&TForm1::Label4, "Label4", Host::Panel1, {16, 120, 65, 14}, "число точек:", kArial11, Tone::WindowText},
    {&TForm1::Label13, "Label13", Host::Panel1, {16, 160, 125, 14}, "Распределения по осям:", kArial11, Tone::WindowText},
    {&TForm1::Label14, "Label14", Host::Panel1, {24, 184, 9, 16}, "X", kArial13BoldUnderlined, Tone::Red},
    {&TForm1::Label15, "Label15", Host::Panel1, {25, 208, 8, 16}, "Y", kArial13BoldUnderlined, Tone::Lime},
    {&TForm1::Label16, "Label16", Host::Panel1, {26, 232, 7, 16}, "Z", kArial13BoldUnderlined, Tone::Blue},
    {&TForm1::Label17, "Label17", Host::Panel1, {24, 344, 11, 16}, "q:", kArial13, Tone::WindowText},
    {&TForm1::Label28, "Label28", Host::Panel1, {104, 344, 16, 16}, "Ci:", kArial13, Tone::WindowText},
    {&TForm1::Label18, "Label18", Host::Panel1, {16, 384, 98, 14}, "Число интервалов:", kArial11, Tone::WindowText},
    // Means and variances.
    {&TForm1::Label5, "Label5", Host::Panel2, {8, 8, 117, 16}, "Мат. ожидание (M):", kArial13, Tone::Yellow},
    {&TForm1::Label7, "Label7", Host::Panel2, {144, 8, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label8, "Label8", Host::Panel2, {144, 32, 8, 16}, "Y", kArial13Bold, Tone::Lime},
    {&TForm1::Label9, "Label9", Host::Panel2, {144, 56, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {&TForm1::Label6, "Label6", Host::Panel2, {304, 8, 90, 16}, "Дисперсия (D):", kArial13, Tone::Yellow},
    {&TForm1::Label10, "Label10", Host::Panel2, {416, 8, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label11, "Label11", Host::Panel2, {416, 32, 8, 16}, "Y", kArial13Bold, Tone::Lime},
    {&TForm1::Label12, "Label12", Host::Panel2, {416, 56, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    // Extremes, widths and U values.
    {&TForm1::Label19, "Label19", Host::Panel3, {12, 8, 29, 16}, "Max:", kArial13, Tone::Yellow},
    {&TForm1::Label21, "Label21", Host::Panel3, {8, 24, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label22, "Label22", Host::Panel3, {10, 48, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {&TForm1::Label20, "Label20", Host::Panel3, {12, 72, 25, 16}, "Min:", kArial13, Tone::Yellow},
    {&TForm1::Label23, "Label23", Host::Panel3, {8, 88, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label24, "Label24", Host::Panel3, {10, 112, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {&TForm1::Label25, "Label25", Host::Panel3, {12, 136, 46, 16}, "Дельта:", kArial13, Tone::Yellow},
    {&TForm1::Label26, "Label26", Host::Panel3, {8, 152, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label27, "Label27", Host::Panel3, {10, 176, 7, 16}, "Z", kArial13Bold, Tone::Blue},
    {&TForm1::Label29, "Label29", Host::Panel3, {12, 200, 13, 16}, "U:", kArial13, Tone::Yellow},
    {&TForm1::Label30, "Label30", Host::Panel3, {8, 216, 9, 16}, "X", kArial13Bold, Tone::Red},
    {&TForm1::Label31, "Label31", Host::Panel3, {10, 240, 7, 16}, "Z", kArial13Bold, Tone::Blue},
};

// Texts and read-only flags come with the field (its default text).
const EditRow kEdits[] = {
    {stats::Field::Edit1, &TForm1::Edit1, Host::Panel1, {16, 56, 65, 21}},
    {stats::Field::Edit2, &TForm1::Edit2, Host::Panel1, {16, 96, 65, 21}},
    {stats::Field::Edit3, &TForm1::Edit3, Host::Panel1, {16, 136, 73, 21}},
    {stats::Field::Edit10, &TForm1::Edit10, Host::Panel1, {40, 344, 25, 21}},
    {stats::Field::Edit18, &TForm1::Edit18, Host::Panel1, {120, 344, 33, 21}},
    {stats::Field::Edit11, &TForm1::Edit11, Host::Panel1, {120, 376, 33, 21}},
    {stats::Field::Edit4, &TForm1::Edit4, Host::Panel2, {168, 8, 121, 21}},
    {stats::Field::Edit5, &TForm1::Edit5, Host::Panel2, {168, 32, 121, 21}},
    {stats::Field::Edit6, &TForm1::Edit6, Host::Panel2, {168, 56, 121, 21}},
    {stats::Field::Edit9, &TForm1::Edit9, Host::Panel2, {440, 8, 121, 21}},
    {stats::Field::Edit8, &TForm1::Edit8, Host::Panel2, {440, 32, 121, 21}},
    {stats::Field::Edit7, &TForm1::Edit7, Host::Panel2, {440, 56, 121, 21}},
    {stats::Field::Edit12, &TForm1::Edit12, Host::Panel3, {24, 24, 65, 21}},
    {stats::Field::Edit14, &TForm1::Edit14, Host::Panel3, {24, 48, 65, 21}},
    {stats::Field::Edit13, &TForm1::Edit13, Host::Panel3, {24, 88, 65, 21}},
    {stats::Field::Edit15, &TForm1::Edit15, Host::Panel3, {24, 112, 65, 21}},
    {stats::Field::Edit16, &TForm1::Edit16, Host::Panel3, {24, 152, 65, 21}},
    {stats::Field::Edit17, &TForm1::Edit17, Host::Panel3, {24, 176, 65, 21}},
    {stats::Field::Edit19, &TForm1::Edit19, Host::Panel3, {24, 216, 65, 21}},
    {stats::Field::Edit20, &TForm1::Edit20, Host::Panel3, {24, 240, 65, 21}},
};

// The tops equal those of Label14, Label15 and Label16 (184, 208 and 232), so each list stands
// beside its axis letter; move them together.
const ListRow kLists[] = {
    {stats::List::ComboBox1, &TForm1::ComboBox1, {40, 184, 105, 21}},
    {stats::List::ComboBox2, &TForm1::ComboBox2, {40, 208, 105, 21}},
    {stats::List::ComboBox3, &TForm1::ComboBox3, {40, 232, 105, 21}},
};

const OptionRow kOptions[] = {
    {stats::Option::RadioButton1, &TForm1::RadioButton1, {16, 256, 89, 17}, "Вид:"},
    {stats::Option::RadioButton2, &TForm1::RadioButton2, {16, 272, 89, 17}, "Гистограмма:"},
};

// Qt's default tab order follows creation, so the order of the rows counts: BitBtn2, BitBtn1,
// Button1, BitBtn3, after the edits, lists and options built before them.
const ButtonRow kButtons[] = {
    {&TForm1::BitBtn2, "BitBtn2", {16, 296, 129, 33}, "Пересчитать", kArial13Bold, pictures::kGlyphYes, pictures::kGlyphYesDisabled},
    {&TForm1::BitBtn1, "BitBtn1", {16, 432, 81, 33}, "Вращать", kArial11Bold, pictures::kGlyphRetry, pictures::kGlyphRetryDisabled},
    {&TForm1::Button1, "Button1", {104, 440, 41, 25}, "Сброс", kArial11, nullptr, nullptr},
    {&TForm1::BitBtn3, "BitBtn3", {16, 488, 81, 33}, "Выход", kArial13Bold, pictures::kGlyphClose, pictures::kGlyphCloseDisabled},
};

// SpeedButton1 has no tooltip but still gets a spoken name, because these buttons show a picture
// and no text that could be read out.
const GlyphButtonRow kGlyphButtons[] = {
    {&TForm1::SpeedButton2, "SpeedButton2", {112, 408, 33, 25}, pictures::kCamera, {25, 22}, "СкринШот", "СкринШот"},
    {&TForm1::SpeedButton1, "SpeedButton1", {104, 480, 41, 41}, pictures::kProgramIcon, {32, 32}, nullptr, "О программе"},
};

// The fields and lists carry no caption of their own; a screen reader names
// each after the labels the user sees beside it: the group's caption, if
// any, and the control's own.
struct SpokenNameRow {
  // The object name that Place gave the control; findChild looks it up, so the spelling must match
  // exactly.
  const char* control;
  QLabel* TForm1::*group;  // null: none
  QLabel* TForm1::*label;
};

const SpokenNameRow kSpokenNames[] = {
    {"Edit1", nullptr, &TForm1::Label2},
    {"Edit2", nullptr, &TForm1::Label3},
    {"Edit3", nullptr, &TForm1::Label4},
    {"ComboBox1", &TForm1::Label13, &TForm1::Label14},
    {"ComboBox2", &TForm1::Label13, &TForm1::Label15},
    {"ComboBox3", &TForm1::Label13, &TForm1::Label16},
    {"Edit10", nullptr, &TForm1::Label17},
    {"Edit18", nullptr, &TForm1::Label28},
    {"Edit11", nullptr, &TForm1::Label18},
};

struct HintRow {
  stats::Field field;
  const char* hint;
};

// Each field here needs a row in kEdits, since BuildEdits reaches the widget through the array
// that those rows fill.
const HintRow kHints[] = {
    {stats::Field::Edit10, "Это для распределения Релея!"},
    {stats::Field::Edit11, "Это для гистограмм!"},
    {stats::Field::Edit18, "Нормировочный коэффициент"},
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QRect RectOf(const Box& box) { return QRect(box.x, box.y, box.w, box.h); }

// A caption as it is read aloud: without its closing colon and quotes.
QString Spoken(const QLabel& label) {
  QString text = label.text().trimmed();
  // The colon goes first, because the closing quote is the last character only once it is gone:
  // "большое число": loses the colon, then both quotes, and leaves большое число.
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  // At least two characters, or a lone quote would count as both the opening and the closing one.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2);
  return text;
}

QColor ColourOf(Tone tone, const QPalette& palette) {
  switch (tone) {
    case Tone::Yellow: return QColor(255, 255, 0);
    case Tone::Red: return QColor(255, 0, 0);
    case Tone::Lime: return QColor(0, 255, 0);
    case Tone::Blue: return QColor(0, 0, 255);
    case Tone::WindowText: break;
  }
  return palette.color(QPalette::WindowText);
}

// Builds the font afresh from the row, so size, weight and underline do not come from the window
// font. It has to run before the text is measured in FitToText.
void ApplyFont(QWidget& widget, const FontSpec& spec) {
  if (spec.family == nullptr) return;  // keeps the window font
  QFont font(Utf8(spec.family));
  font.setPixelSize(spec.pixels);
  font.setBold(spec.bold);
  font.setUnderline(spec.underline);
  widget.setFont(font);
}

// A label is sized to its text: where this desktop's font runs a pixel or
// two wider than the design, the label grows to the right instead of
// clipping its last letter.
void FitToText(QLabel& label) {
  // Rounded up, as a text 88.2 pixels wide needs 89 whole pixels; dropping the fraction would
  // leave the label too narrow.
  const int textWidth = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text())));
  if (textWidth > label.width()) label.resize(textWidth, label.height());
}

template <typename Control>
Control* Place(Control* control, const char* name, const Box& box) {
  control->setObjectName(Utf8(name));
  control->setGeometry(RectOf(box));
  return control;
}

// Builds the controls in one pass over the tables. The order of calls matters: Parent returns
// panels that BuildPanels has stored, and NameForScreenReaders reads labels and finds controls
// that earlier steps made. The Qt parents own the widgets; the form's members only point to them.
class LayoutBuilder {
public:
  LayoutBuilder(TForm1& form, QWidget* view) : form_(form), view_(view) {}

  void BuildPanels() {
    const QPalette application = QApplication::palette();
    for (const PanelRow& row : kPanels) {
      auto* panel = Place(new BevelPanel(row.outer, row.inner, row.bevelWidth, view_), row.name, row.box);
      // The view is black; the control panel takes the button face of the
      // application rather than inheriting the view's colour.
      QPalette palette = panel->palette();
      palette.setColor(QPalette::Window, row.black ? QColor(Qt::black) : application.color(QPalette::Button));
      // Set as well, so that labels with Tone::WindowText take the application's text colour and
      // not one inherited from the view.
      palette.setColor(QPalette::WindowText, application.color(QPalette::WindowText));
      panel->setPalette(palette);
      // Reads as form_.*(row.member), since the dot binds tighter. Controls built later find their
      // parent through this member.
      form_.*row.member = panel;
    }
  }

  void BuildLabels() {
    for (const LabelRow& row : kLabels) {
      auto* label = Place(new QLabel(Utf8(row.caption), Parent(row.host)), row.name, row.box);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // With no margin or indent the text starts at the box's left edge, and the width that
      // FitToText measures is all the label needs.
      label->setMargin(0);
      label->setIndent(0);
      label->setAutoFillBackground(true);  // opaque on the panel's colour
      ApplyFont(*label, row.font);
      // Comes after Place and ApplyFont, because it compares the text in its final font with the
      // designed width.
      FitToText(*label);
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, ColourOf(row.tone, palette));
      label->setPalette(palette);
      form_.*row.member = label;
    }
  }

  // Creates the line edits and fills the array that FieldEdit reads. Both use the field's value
  // less one as the index, so a value of 1 lands in slot 0. A field with no row in kEdits would
  // leave its slot unfilled.
  void BuildEdits(std::array<QLineEdit*, glimbo::stats::kFieldCount>& fields) {
    for (const EditRow& row : kEdits) {
      const glimbo::stats::FieldInfo& info = glimbo::stats::InfoOf(row.field);
      // Results can be selected and copied, not typed into.
      QLineEdit* edit = info.isInput ? new QLineEdit(Parent(row.host)) : new ResultField(Parent(row.host));
      Place(edit, info.name, row.box);
      edit->setText(Utf8(info.defaultText));
      // A result field names what it holds, for screen readers.
      if (!info.isInput) edit->setAccessibleName(Utf8(stats::ResultCaption(row.field).c_str()));
      edit->setCursorPosition(0);
      form_.*row.member = edit;
      fields[static_cast<int>(row.field) - 1] = edit;
    }
    for (const HintRow& row : kHints) fields[static_cast<int>(row.field) - 1]->setToolTip(Utf8(row.hint));
  }

  void BuildLists() {
    for (const ListRow& row : kLists) {
      auto* list = Place(new QComboBox(Parent(Host::Panel1)), glimbo::stats::NameOf(row.list), row.box);
      // Comes first, because setEditText has no effect on a list that is not editable, and
      // lineEdit() is null until then.
      list->setEditable(true);
      list->setInsertPolicy(QComboBox::NoInsert);  // typing never adds items
      // Items are added in table order, so the index that ItemIndex returns is also the item's
      // place in kDistributions.
      for (const glimbo::stats::Distribution& d : glimbo::stats::kDistributions)
        list->addItem(Utf8(d.listItem));
      // Qt selects the first item added to an empty list, so the selection is cleared after the
      // loop. This also has to precede setEditText, as a change of index rewrites the edit text.
      list->setCurrentIndex(glimbo::stats::kNoItemIndex);
      // No item selected, the text of the distribution that no selection samples.
      list->setEditText(Utf8(glimbo::stats::DistributionOf(glimbo::stats::kNoItemIndex).listItem));
      form_.*row.member = list;
    }
  }

  void BuildOptions() {
    for (const OptionRow& row : kOptions) {
      auto* option = Place(new OptionButton(Utf8(row.caption), Parent(Host::Panel1)), glimbo::stats::NameOf(row.option), row.box);
      ApplyFont(*option, kArial11Bold);
      form_.*row.member = option;
    }
    // Both options exist by now. They have the same parent, so Qt keeps them exclusive by default,
    // and checking the other one clears this one.
    form_.RadioButton1->setChecked(true);
  }

  void BuildButtons() {
    for (const ButtonRow& row : kButtons) {
      auto* button = Place(new QPushButton(Utf8(row.caption), Parent(Host::Panel1)), row.name, row.box);
      ApplyFont(*button, row.font);
      button->setAutoDefault(true);  // Enter presses the focused button
      if (row.glyph != nullptr) {
        button->setIcon(pictures::buttonIcon(row.glyph, row.disabledGlyph));
        button->setIconSize(QSize(18, 18));
      }
      form_.*row.member = button;
    }
    // Done after the loop, when the member points to the new button. In a Qt dialog the default
    // button takes Enter while no auto-default button has the focus.
    form_.BitBtn2->setDefault(true);
  }

  void BuildGlyphButtons() {
    for (const GlyphButtonRow& row : kGlyphButtons) {
      auto* button = Place(new QToolButton(Parent(Host::Panel1)), row.name, row.box);
      // A click leaves the focus in the field being edited; in return, Tab does not reach these
      // buttons.
      button->setFocusPolicy(Qt::NoFocus);
      button->setIcon(QIcon(Utf8(row.picture)));
      button->setIconSize(row.pictureSize);
      if (row.hint != nullptr) button->setToolTip(Utf8(row.hint));
      button->setAccessibleName(Utf8(row.spokenName));
      form_.*row.member = button;
    }
  }

  // Runs last, as it needs finished labels and controls. The names come from the labels' own
  // texts, so a new caption in kLabels changes the spoken name too.
  void NameForScreenReaders() {
    for (const SpokenNameRow& row : kSpokenNames) {
      QString name = Spoken(*(form_.*row.label));
      // The group comes first: for ComboBox1, Label13 gives Распределения по осям and Label14
      // gives X, read as Распределения по осям X.
      if (row.group != nullptr) name = Spoken(*(form_.*row.group)) + QLatin1Char(' ') + name;
      // The search goes down the whole tree from form to view to panel to control, so the view has
      // to sit inside the form. The result is used at once: a row must name a control that is
      // already built.
      auto* control = form_.findChild<QWidget*>(Utf8(row.control));
      control->setAccessibleName(name);
      // The labels are related to the control; none has a shortcut letter,
      // so the keyboard stays as it is.
      (form_.*row.label)->setBuddy(control);
      // An editable list keeps the focus in a line edit of its own, and Qt
      // names the list itself after its value on this desktop.
      if (auto* list = qobject_cast<QComboBox*>(control)) list->lineEdit()->setAccessibleName(name);
    }
  }

private:
  // Valid only after BuildPanels, which sets the members returned here.
  QWidget* Parent(Host host) const {
    switch (host) {
      case Host::Panel2: return form_.Panel2;
      case Host::Panel3: return form_.Panel3;
      case Host::Panel1: break;
    }
    return form_.Panel1;
  }

  TForm1& form_;
  QWidget* view_;
};

}  // namespace

// Call once per form, with viewArea_ already set: a second call would create another set of
// widgets and point the members at those.
void BuildForm1Layout(TForm1& form) {
  LayoutBuilder builder(form, form.viewArea_);
  builder.BuildPanels();
  builder.BuildLabels();
  builder.BuildEdits(form.fields_);
  builder.BuildLists();
  builder.BuildOptions();
  builder.BuildButtons();
  builder.BuildGlyphButtons();
  builder.NameForScreenReaders();
}

}  // namespace glimbo::ui
