// The panel fields on plain members, with the window's start-up state:
// input fields at their defaults, result fields empty, no list item
// selected, "Вид:" checked, the rotation timer off.
#pragma once

#include <array>
#include <string>

#include "panel_fields.h"

namespace glimbo::stats {

class PanelModel : public PanelFields {
public:
  explicit PanelModel(std::string decimalSeparator = ",");

  std::string Text(Field field) const override;
  void SetText(Field field, const std::string& text) override;
  int ItemIndex(List list) const override;
  void SetItemIndex(List list, int index);
  bool Checked(Option option) const override;
  void Check(Option option) override;
  bool TimerEnabled() const override { return timerEnabled_; }
  void SetTimerEnabled(bool enabled) override { timerEnabled_ = enabled; }
  std::string DecimalSeparator() const override { return separator_; }

private:
  std::array<std::string, kFieldCount> texts_;
  std::array<int, 3> itemIndex_{kNoItemIndex, kNoItemIndex, kNoItemIndex};
  bool histogramOption_ = false;
  bool timerEnabled_ = false;
  std::string separator_;
};

}  // namespace glimbo::stats
