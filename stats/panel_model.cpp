/*
 * Keeps a panel's state in memory, so a computation can run without a window. The constructor
 * loads each field's default text from InfoOf, and later calls read or replace entries by enum
 * value.
 */
#include "panel_model.h"

#include <utility>

namespace glimbo::stats {

PanelModel::PanelModel(std::string decimalSeparator) : separator_(std::move(decimalSeparator)) {
  for (int i = 0; i < kFieldCount; ++i) texts_[i] = InfoOf(static_cast<Field>(i + 1)).defaultText;
}

std::string PanelModel::Text(Field field) const { return texts_[static_cast<int>(field) - 1]; }

void PanelModel::SetText(Field field, const std::string& text) {
  texts_[static_cast<int>(field) - 1] = text;
}

int PanelModel::ItemIndex(List list) const { return itemIndex_[static_cast<int>(list)]; }

void PanelModel::SetItemIndex(List list, int index) { itemIndex_[static_cast<int>(list)] = index; }

bool PanelModel::Checked(Option option) const {
  // One flag serves both options: while it is false, RadioButton1 compares false == false and is
  // checked.
  return (option == Option::RadioButton2) == histogramOption_;
}

void PanelModel::Check(Option option) { histogramOption_ = option == Option::RadioButton2; }

}  // namespace glimbo::stats
