// The panel fields through which every computation reads its parameters and
// writes its results. The window implements these operations on its controls;
// PanelModel implements them on plain members.
#pragma once

#include <cstdint>
#include <string>
#include "stats/extended.h"

namespace glimbo::stats {

enum class Field {
  Edit1 = 1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10,
  Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20
};
inline constexpr int kFieldCount = 20;

enum class List { ComboBox1, ComboBox2, ComboBox3 };
enum class Option { RadioButton1, RadioButton2 };

// A list's index when no item is selected (distributions.h lists the items).
inline constexpr int kNoItemIndex = -1;

struct FieldInfo {
  Field field;
  const char* name;          // "Edit1"
  const char* defaultText;   // "" for result fields
  bool isInput;
};

// Every text field in the order of its number.
const FieldInfo& InfoOf(Field field);
const char* NameOf(Field field);
const char* NameOf(List list);
const char* NameOf(Option option);

class PanelFields {
public:
  virtual ~PanelFields() = default;

  virtual std::string Text(Field field) const = 0;
  virtual void SetText(Field field, const std::string& text) = 0;
  // Selected item: a list index of distributions.h, or kNoItemIndex (-1)
  // while none is selected.
  virtual int ItemIndex(List list) const = 0;
  virtual bool Checked(Option option) const = 0;
  // Checking one option unchecks the other.
  virtual void Check(Option option) = 0;
  virtual bool TimerEnabled() const = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The locale's decimal separator used by every conversion.
  virtual std::string DecimalSeparator() const = 0;

  Extended ReadReal(Field field) const;
  int32_t ReadInteger(Field field) const;
  void WriteReal(Field field, Extended value);
  void Clear(Field field) { SetText(field, std::string()); }
};

// Holds the rotation timer off for the length of a computation. The state
// is given back only by Release(): a computation that stops on an error
// leaves the timer off.
class TimerHold {
public:
  explicit TimerHold(PanelFields& panel) : panel_(panel), wasEnabled_(panel.TimerEnabled()) {
    panel_.SetTimerEnabled(false);
  }
  void Release() { panel_.SetTimerEnabled(wasEnabled_); }

private:
  PanelFields& panel_;
  bool wasEnabled_;
};

}  // namespace glimbo::stats
