// Two runs that must agree bit for bit: every field's text and every cell
// of the arrays they left.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stats/float_array.h"
#include "stats/panel_fields.h"

namespace glimbo::stats::testing {

inline void ExpectSameFields(const PanelFields& got, const PanelFields& expected, const std::string& label = {}) {
  for (int f = 1; f <= kFieldCount; ++f)
    EXPECT_EQ(got.Text(static_cast<Field>(f)), expected.Text(static_cast<Field>(f))) << label << " field " << f;
}

// memcmp is given no empty array: their data may be null.
inline void ExpectSameCells(const FloatArray& got, const FloatArray& expected, const std::string& label = {}) {
  ASSERT_EQ(got.size(), expected.size()) << label;
  if (expected.empty()) return;
  EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), expected.size() * sizeof(float))) << label;
}

}  // namespace glimbo::stats::testing
