// Which row of a table of file types a name asks for, by the ending of the
// name: one match for every such table (the pictures, the data tables), so
// that a name is read the same way whatever it names. Plain C++ and header
// only, for glimbo-cli and the window alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo::exporting {

// Whether `name` ends in `suffix` (".png"), in any letter case.
constexpr bool EndsInSuffix(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string_view end = name.substr(name.size() - suffix.size());
  for (std::size_t k = 0; k < suffix.size(); ++k)
    if (lower(end[k]) != lower(suffix[k])) return false;
  return true;
}

// The row of `table` (rows with a `suffix` member) whose ending the name
// has, the longest one where several fit ("x.tar.gz" is ".tar.gz" before
// ".gz"); null for none. Only the last ending counts: "x.json.csv" is ".csv".
template <class Row, std::size_t N>
constexpr const Row* RowForName(const Row (&table)[N], std::string_view name) {
  const Row* found = nullptr;
  for (const Row& row : table)
    if (EndsInSuffix(name, row.suffix) &&
        (found == nullptr || std::string_view(row.suffix).size() > std::string_view(found->suffix).size()))
      found = &row;
  return found;
}

// "PNG" for ".png": the type's name in prose.
inline std::string TypeName(std::string_view suffix) {
  std::string name(suffix.substr(suffix.empty() || suffix[0] != '.' ? 0 : 1));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// "a", "a or b", "a, b or c".
inline std::string JoinedWithOr(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += k + 1 == words.size() ? " or " : ", ";
    text += words[k];
  }
  return text;
}

// The table's endings as prose, in its order, of the rows `keep` accepts:
// ".bmp, .png or .pdf"; with `asTypeNames`, "BMP, PNG or PDF".
template <class Row, std::size_t N, class Keep>
std::string EndingsText(const Row (&table)[N], Keep keep, bool asTypeNames = false) {
  std::vector<std::string> words;
  for (const Row& row : table)
    if (keep(row)) words.push_back(asTypeNames ? TypeName(row.suffix) : std::string(row.suffix));
  return JoinedWithOr(words);
}

}  // namespace glimbo::exporting
