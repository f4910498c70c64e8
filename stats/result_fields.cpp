/*
 * Ties each result field to its quantity and axis in one constant table, which ResultFields
 * exposes as a span and ResultCaption searches.
 */
#include "result_fields.h"

namespace glimbo::stats {
namespace {

// Row order is print order, not field order: Edit9 comes before Edit8 because D runs X, Y, Z.
constexpr ResultField kResults[] = {
    {Field::Edit4, "M", "X"},        {Field::Edit5, "M", "Y"},        {Field::Edit6, "M", "Z"},
    {Field::Edit9, "D", "X"},        {Field::Edit8, "D", "Y"},        {Field::Edit7, "D", "Z"},
    {Field::Edit12, "Max", "X"},     {Field::Edit14, "Max", "Z"},     {Field::Edit13, "Min", "X"},
    {Field::Edit15, "Min", "Z"},     {Field::Edit16, "Дельта", "X"},  {Field::Edit17, "Дельта", "Z"},
    {Field::Edit19, "U", "X"},       {Field::Edit20, "U", "Z"},
};

}  // namespace

std::span<const ResultField> ResultFields() { return kResults; }

std::string ResultCaption(Field field) {
  for (const ResultField& result : kResults)
    if (result.field == field) return std::string(result.quantity) + ' ' + result.axis;
  return std::string();
}

}  // namespace glimbo::stats
