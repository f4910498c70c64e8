/*
 * Keeps the fixed name and start text of each panel field, and converts field text to and from
 * numbers with the separator the concrete panel supplies.
 */
#include "panel_fields.h"

#include "number_text.h"

namespace glimbo::stats {
namespace {

// Rows must stay in Field order: InfoOf finds them by position and doesn't check the field member.
constexpr FieldInfo kFields[kFieldCount] = {
    {Field::Edit1, "Edit1", "4345", true},   {Field::Edit2, "Edit2", "0,2323", true},
    {Field::Edit3, "Edit3", "1000", true},   {Field::Edit4, "Edit4", "", false},
    {Field::Edit5, "Edit5", "", false},      {Field::Edit6, "Edit6", "", false},
    {Field::Edit7, "Edit7", "", false},      {Field::Edit8, "Edit8", "", false},
    {Field::Edit9, "Edit9", "", false},      {Field::Edit10, "Edit10", "2", true},
    {Field::Edit11, "Edit11", "30", true},   {Field::Edit12, "Edit12", "", false},
    {Field::Edit13, "Edit13", "", false},    {Field::Edit14, "Edit14", "", false},
    {Field::Edit15, "Edit15", "", false},    {Field::Edit16, "Edit16", "", false},
    {Field::Edit17, "Edit17", "", false},    {Field::Edit18, "Edit18", "0,2", true},
    {Field::Edit19, "Edit19", "", false},    {Field::Edit20, "Edit20", "", false},
};

}  // namespace

// Field counts from 1 and the rows from 0, so Edit18 is at index 17.
const FieldInfo& InfoOf(Field field) { return kFields[static_cast<int>(field) - 1]; }
const char* NameOf(Field field) { return InfoOf(field).name; }

// List counts from 0, so its value is the index unshifted.
const char* NameOf(List list) {
  static constexpr const char* kNames[] = {"ComboBox1", "ComboBox2", "ComboBox3"};
  return kNames[static_cast<int>(list)];
}

const char* NameOf(Option option) {
  return option == Option::RadioButton1 ? "RadioButton1" : "RadioButton2";
}

// Text that doesn't parse, empty included, throws GlimboError.
Extended PanelFields::ReadReal(Field field) const {
  return TextToReal(Text(field), DecimalSeparator());
}

int32_t PanelFields::ReadInteger(Field field) const { return TextToInteger(Text(field)); }

// Keeps 15 significant digits, so ReadReal may return a slightly different value.
void PanelFields::WriteReal(Field field, Extended value) {
  SetText(field, RealToText(value, DecimalSeparator()));
}

}  // namespace glimbo::stats
