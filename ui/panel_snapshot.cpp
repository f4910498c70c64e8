/*
 * Copies a panel's fields, lists, options and timer state into a model, then takes each text and
 * option write twice: into that model, so later reads see it, and into a log that PlayBack replays
 * in order on a panel.
 */
#include "ui/panel_snapshot.h"

namespace glimbo::ui {

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::stats::Option;

PanelSnapshot::PanelSnapshot(const glimbo::stats::PanelFields& window)
    : PanelModel(window.DecimalSeparator()) {
  // The copying calls name the base class, so the starting values leave no entries in writes_.
  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i) {
    const auto field = static_cast<Field>(i);
    PanelModel::SetText(field, window.Text(field));
  }
  for (List list : {List::ComboBox1, List::ComboBox2, List::ComboBox3})
    SetItemIndex(list, window.ItemIndex(list));
  PanelModel::Check(window.Checked(Option::RadioButton2) ? Option::RadioButton2
                                                         : Option::RadioButton1);
  SetTimerEnabled(window.TimerEnabled());
}

void PanelSnapshot::SetText(Field field, const std::string& text) {
  PanelModel::SetText(field, text);
  // The option here is a filler: PlayBack looks at isText and reads only the matching member.
  writes_.push_back({true, field, Option::RadioButton1, text});
}

void PanelSnapshot::Check(Option option) {
  PanelModel::Check(option);
  writes_.push_back({false, Field::Edit1, option, {}});
}

void PanelSnapshot::PlayBack(glimbo::stats::PanelFields& window) const {
  for (const Write& write : writes_) {
    if (write.isText)
      window.SetText(write.field, write.text);
    else
      window.Check(write.option);
  }
  window.SetTimerEnabled(TimerEnabled());
}

}  // namespace glimbo::ui
