// The main window's controls built from their tables (form1_table.h).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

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
#include "ui/form1_table.h"
#include "view/gl_view.h"

namespace glimbo::ui {

namespace {

namespace pictures = glimbo::assets;

// Each row's control lands in the window's member of its name.
template <typename Control>
using Member = Control* TForm1::*;

// NumberIn turns a row's name into the index, so entry 0 must be Panel1, entry 1 Panel2 and so on;
// reordering the entries would put controls in the wrong members.
constexpr Member<BevelPanel> kPanelMembers[] = {&TForm1::Panel1, &TForm1::Panel2, &TForm1::Panel3};
// Indexed like the panels: "Label14" gives 14 and lands in entry 13. The number comes from the
// name, so the rows of the table may stand in any order.
constexpr Member<QLabel> kLabelMembers[] = {
    &TForm1::Label1,  &TForm1::Label2,  &TForm1::Label3,  &TForm1::Label4,  &TForm1::Label5,
    &TForm1::Label6,  &TForm1::Label7,  &TForm1::Label8,  &TForm1::Label9,  &TForm1::Label10,
    &TForm1::Label11, &TForm1::Label12, &TForm1::Label13, &TForm1::Label14, &TForm1::Label15,
    &TForm1::Label16, &TForm1::Label17, &TForm1::Label18, &TForm1::Label19, &TForm1::Label20,
    &TForm1::Label21, &TForm1::Label22, &TForm1::Label23, &TForm1::Label24, &TForm1::Label25,
    &TForm1::Label26, &TForm1::Label27, &TForm1::Label28, &TForm1::Label29, &TForm1::Label30,
    &TForm1::Label31};
// Indexed by the field's enum value less one, the same slot that FieldEdit computes for fields_.
constexpr Member<QLineEdit> kEditMembers[] = {
    &TForm1::Edit1,  &TForm1::Edit2,  &TForm1::Edit3,  &TForm1::Edit4,  &TForm1::Edit5,
    &TForm1::Edit6,  &TForm1::Edit7,  &TForm1::Edit8,  &TForm1::Edit9,  &TForm1::Edit10,
    &TForm1::Edit11, &TForm1::Edit12, &TForm1::Edit13, &TForm1::Edit14, &TForm1::Edit15,
    &TForm1::Edit16, &TForm1::Edit17, &TForm1::Edit18, &TForm1::Edit19, &TForm1::Edit20};
// Lists and options are indexed by their enum value as it is, without the minus one that the
// numbered names and fields need.
constexpr Member<QComboBox> kListMembers[] = {&TForm1::ComboBox1, &TForm1::ComboBox2, &TForm1::ComboBox3};
constexpr Member<QRadioButton> kOptionMembers[] = {&TForm1::RadioButton1, &TForm1::RadioButton2};
// The digits alone can't pick a button, as BitBtn1 and Button1 would both give 1, so these members
// are found by the whole name.
constexpr std::pair<const char*, Member<QPushButton>> kButtonMembers[] = {
    {"BitBtn1", &TForm1::BitBtn1}, {"BitBtn2", &TForm1::BitBtn2},
    {"BitBtn3", &TForm1::BitBtn3}, {"Button1", &TForm1::Button1}};
constexpr std::pair<const char*, Member<QToolButton>> kGlyphButtonMembers[] = {
    {"SpeedButton1", &TForm1::SpeedButton1}, {"SpeedButton2", &TForm1::SpeedButton2}};

// "Label14" -> 14.
int NumberIn(const char* name) {
  // Skips to the first digit and lets atoi read up to the next non-digit. A name without digits
  // gives 0, which the callers would turn into index -1, so each panel and label name must carry
  // its number.
  const char* digits = name;
  while (*digits != '\0' && (*digits < '0' || *digits > '9')) ++digits;
  return std::atoi(digits);
}

// Returns a null member pointer when no name matches. The callers apply the result at once, so
// each button row and kDefaultButton need an entry in the list they search.
template <typename Control, std::size_t N>
Member<Control> MemberNamed(const std::pair<const char*, Member<Control>> (&members)[N], const char* name) {
  for (const auto& [memberName, member] : members)
    if (std::strcmp(memberName, name) == 0) return member;
  return nullptr;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QRect RectOf(const Box& box) { return QRect(box.x, box.y, box.w, box.h); }

// The mask drops the alpha byte of the palette's colour: an opaque black 0xFF000000 goes to RgbOf
// as 0x000000, the 0xRRGGBB form that the other tones have.
QColor ColourOf(Tone tone, const QPalette& palette) {
  return QColor::fromRgb(RgbOf(tone, palette.color(QPalette::WindowText).rgb() & 0xFFFFFFu));
}

void ApplyFont(QWidget& widget, const FontSpec& spec) {
  if (spec.family == nullptr) return;  // keeps the window font
  QFont font(Utf8(spec.family));
  // The size is in pixels, like the boxes of the table, so the text keeps its proportion to them
  // whatever the desktop's points per inch.
  font.setPixelSize(spec.pixels);
  font.setBold(spec.bold);
  font.setUnderline(spec.underline);
  widget.setFont(font);
}

// A label is sized to its text: where this desktop's font runs a pixel or
// two wider than the design, the label grows to the right instead of
// clipping its last letter.
void FitToText(QLabel& label) {
  // Measures with the label's current font, so ApplyFont has to come first. Rounding up keeps a
  // fraction of a pixel: a text 125.2 wide in a box of 125 gives a label of 126.
  const int textWidth = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text())));
  if (textWidth > label.width()) label.resize(textWidth, label.height());
}

// Gives a new control its object name and its place within its parent, and hands it back with its
// own type. The object name matters later: NameForScreenReaders finds the controls by it.
template <typename Control>
Control* Place(Control* control, const char* name, const Box& box) {
  control->setObjectName(Utf8(name));
  control->setGeometry(RectOf(box));
  return control;
}

// Makes the controls one kind at a time and stores each in the form's member for it. The panels
// come first, since Parent reads their members to give the other controls a parent; Qt's parent
// then deletes its children. The screen reader names come last, since they look up finished
// controls.
class LayoutBuilder {
public:
  LayoutBuilder(TForm1& form, QWidget* view) : form_(form), view_(view) {}

  void BuildPanels() {
    const QPalette application = QApplication::palette();
    for (const PanelRow& row : Form1Panels()) {
      auto* panel = Place(new BevelPanel(row.outer, row.inner, row.bevelWidth, view_), row.name, row.box);
      // The view is black; the control panel takes the button face of the
      // application rather than inheriting the view's colour.
      QPalette palette = panel->palette();
      // Labels fill their own background and inherit this palette from the panel, so the colour
      // set here also shows behind their text.
      palette.setColor(QPalette::Window, row.black ? QColor(Qt::black) : application.color(QPalette::Button));
      palette.setColor(QPalette::WindowText, application.color(QPalette::WindowText));
      panel->setPalette(palette);
      form_.*kPanelMembers[NumberIn(row.name) - 1] = panel;
    }
  }

  // The steps for each label have an order: the font is set before the fit that measures it, and
  // the label's colour is set last, over the panel's palette.
  void BuildLabels() {
    for (const LabelRow& row : Form1Labels()) {
      auto* label = Place(new QLabel(Utf8(row.caption), Parent(row.host)), row.name, row.box);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setMargin(0);
      // Qt gives a label's text an indent of its own unless one is set; zero keeps the text at the
      // left edge of the box, as FitToText's bare text width assumes.
      label->setIndent(0);
      label->setAutoFillBackground(true);  // opaque on the panel's colour
      ApplyFont(*label, row.font);
      FitToText(*label);
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, ColourOf(row.tone, palette));
      label->setPalette(palette);
      form_.*kLabelMembers[NumberIn(row.name) - 1] = label;
    }
  }

  // Makes an edit for each row, with the name, starting text and input flag that InfoOf gives for
  // the field. The table must have a row for each field that is used later, as a slot of the array
  // is filled only from its row.
  void BuildEdits(std::array<QLineEdit*, glimbo::stats::kFieldCount>& fields) {
    for (const EditRow& row : Form1Edits()) {
      const glimbo::stats::FieldInfo& info = glimbo::stats::InfoOf(row.field);
      // Results can be selected and copied, not typed into.
      QLineEdit* edit = info.isInput ? new QLineEdit(Parent(row.host)) : new ResultField(Parent(row.host));
      Place(edit, info.name, row.box);
      edit->setText(Utf8(info.defaultText));
      // A result field names what it holds, for screen readers.
      if (!info.isInput) edit->setAccessibleName(Utf8(stats::ResultCaption(row.field).c_str()));
      edit->setCursorPosition(0);
      form_.*kEditMembers[static_cast<int>(row.field) - 1] = edit;
      // The same pointer goes into the named member and into the array that FieldEdit reads, so
      // the two ways to a field must stay in step.
      fields[static_cast<int>(row.field) - 1] = edit;
    }
    // A separate pass, because a hint may name any field: its edit must already be in the array.
    for (const HintRow& row : Form1Hints()) fields[static_cast<int>(row.field) - 1]->setToolTip(Utf8(row.hint));
  }

  // Each list gets the same items in the order of kDistributions, so an item's index is the
  // distribution's place in that array.
  void BuildLists() {
    for (const ListRow& row : Form1Lists()) {
      auto* list = Place(new QComboBox(Parent(Host::Panel1)), glimbo::stats::NameOf(row.list), row.box);
      list->setEditable(true);
      list->setInsertPolicy(QComboBox::NoInsert);  // typing never adds items
      for (const glimbo::stats::Distribution& d : glimbo::stats::kDistributions)
        list->addItem(Utf8(d.listItem));
      // Qt selects the first item added to an empty list, so the selection is set after the loop.
      // The text comes after that, because changing the index also rewrites the edit line.
      list->setCurrentIndex(glimbo::stats::kNoItemIndex);
      // No item selected, the text of the distribution that no selection samples.
      list->setEditText(Utf8(glimbo::stats::DistributionOf(glimbo::stats::kNoItemIndex).listItem));
      form_.*kListMembers[static_cast<int>(row.list)] = list;
    }
  }

  void BuildOptions() {
    for (const OptionRow& row : Form1Options()) {
      auto* option = Place(new OptionButton(Utf8(row.caption), Parent(Host::Panel1)), glimbo::stats::NameOf(row.option), row.box);
      ApplyFont(*option, kOptionFont);
      form_.*kOptionMembers[static_cast<int>(row.option)] = option;
    }
    // Waits for the loop, which fills the member. One option is then checked from the start.
    form_.RadioButton1->setChecked(true);
  }

  // Makes the push buttons of the control panel; a row without a glyph stays a plain text button.
  // The default button is set after the loop, once its member is filled.
  void BuildButtons() {
    for (const ButtonRow& row : Form1Buttons()) {
      auto* button = Place(new QPushButton(Utf8(row.caption), Parent(Host::Panel1)), row.name, row.box);
      ApplyFont(*button, row.font);
      button->setAutoDefault(true);  // Enter presses the focused button
      if (row.glyph != nullptr) {
        button->setIcon(pictures::buttonIcon(row.glyph, row.disabledGlyph));
        button->setIconSize(QSize(18, 18));
      }
      form_.*MemberNamed(kButtonMembers, row.name) = button;
    }
    (form_.*MemberNamed(kButtonMembers, kDefaultButton))->setDefault(true);
  }

  void BuildGlyphButtons() {
    for (const GlyphButtonRow& row : Form1GlyphButtons()) {
      auto* button = Place(new QToolButton(Parent(Host::Panel1)), row.name, row.box);
      // A click leaves the focus where it was, for example in the field being edited, and Tab
      // passes these buttons by.
      button->setFocusPolicy(Qt::NoFocus);
      button->setIcon(QIcon(Utf8(row.picture)));
      button->setIconSize(QSize(row.pictureWidth, row.pictureHeight));
      if (row.hint != nullptr) button->setToolTip(Utf8(row.hint));
      button->setAccessibleName(Utf8(row.spokenName));
      form_.*MemberNamed(kGlyphButtonMembers, row.name) = button;
    }
  }

  // Gives each control of the table the name put together from its labels. The search by object
  // name goes through the form's whole tree and its result is used unchecked, so each row must
  // name a control that the earlier steps built.
  void NameForScreenReaders() {
    for (const SpokenNameRow& row : Form1SpokenNames()) {
      const QString name = Utf8(SpokenName(row).c_str());
      auto* control = form_.findChild<QWidget*>(Utf8(row.control));
      control->setAccessibleName(name);
      // The labels are related to the control; none has a shortcut letter,
      // so the keyboard stays as it is.
      (form_.*kLabelMembers[NumberIn(row.label) - 1])->setBuddy(control);
      // An editable list keeps the focus in a line edit of its own, and Qt
      // names the list itself after its value on this desktop.
      if (auto* list = qobject_cast<QComboBox*>(control)) list->lineEdit()->setAccessibleName(name);
    }
  }

private:
  // Reads the members that BuildPanels fills, so it gives a usable parent only after that step.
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

// Runs the steps in the order they depend on: panels before their children, and all named controls
// before the screen reader names.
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
