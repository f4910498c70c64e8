// The laws of the table in the programs' help texts, so that the help names
// every law there is: lists of one of each law's words ("uniform or
// Rayleigh"), and paragraphs wrapped to a terminal's width. The manual pages,
// the AppStream text and the desktop entry take the same lists at build time
// (cmake/DistributionNames.cmake).
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "stats/distributions/distributions.h"

namespace glimbo::stats {

// "a", "a or b", "a, b or c".
inline std::string JoinedProse(const std::vector<std::string>& words, const std::string& conjunction) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i)
    text += (i == 0 ? "" : i + 1 == words.size() ? " " + conjunction + " " : ", ") + words[i];
  return text;
}

// One word of every law (&Distribution::prose, ::name, ...), in the table's
// order, joined.
inline std::string LawList(const char* Distribution::*word, const std::string& conjunction) {
  std::vector<std::string> words;
  for (const Distribution& law : kDistributions) words.emplace_back(law.*word);
  return JoinedProse(words, conjunction);
}

// The names of the laws whose values sigma scales, joined.
inline std::string LawsWithAScale(const std::string& conjunction) {
  std::vector<std::string> names;
  for (const Distribution& law : kDistributions)
    if (law.value(Extended(0.5), ScaleOf(2)) != law.value(Extended(0.5), ScaleOf(3))) names.emplace_back(law.name);
  return JoinedProse(names, conjunction);
}

// The names of the laws that have no values for a sigma below 1 (their
// F^-1 says so with NaN), joined; empty if there are none.
inline std::string LawsWithoutValuesBelowOne(const std::string& conjunction) {
  std::vector<std::string> names;
  for (const Distribution& law : kDistributions)
    if (std::isnan(law.quantile(0.5, ScaleOf(0))) && std::isnan(law.quantile(0.5, ScaleOf(-1))))
      names.emplace_back(law.name);
  return JoinedProse(names, conjunction);
}

// Words wrapped into lines of fewer than 80 columns, each after `indent`
// spaces; every line ends in a newline.
inline std::string Wrapped(const std::string& text, std::size_t indent) {
  constexpr std::size_t kWidth = 79;
  std::string lines, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      lines += std::string(indent, ' ') + line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + std::string(indent, ' ') + line + '\n';
}

}  // namespace glimbo::stats
