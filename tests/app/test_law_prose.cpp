// The manual pages, the AppStream text and the desktop entry take the laws'
// names from the distribution table (cmake/DistributionNames.cmake reads the headers): a law
// the reading misses, or one whose header lacks its prose, shows here.
#include <gtest/gtest.h>

#include <string>

#include "stats/distributions/distributions.h"

namespace glimbo::stats {
namespace {

std::string Joined(const char* Distribution::*word, const std::string& conjunction) {
  std::string text;
  const std::size_t count = std::size(kDistributions);
  for (std::size_t i = 0; i < count; ++i)
    text += (i == 0 ? "" : i + 1 == count ? " " + conjunction + " " : ", ") + std::string(kDistributions[i].*word);
  return text;
}

TEST(LawProse, TheBuildNamesEveryLawOfTheTable) {
  EXPECT_EQ(GLIMBO_LAWS_AND, Joined(&Distribution::prose, "and"));
  EXPECT_EQ(GLIMBO_LAWS_OR, Joined(&Distribution::prose, "or"));
  EXPECT_EQ(GLIMBO_LAWS_RU_AND, Joined(&Distribution::proseRu, "и"));
  std::string keywords, keywordsRu;
  for (const Distribution& law : kDistributions) {
    keywords += std::string(law.prose) + ",";  // ";" in the entry
    keywordsRu += std::string(law.listItem) + ",";
  }
  EXPECT_EQ(GLIMBO_LAW_KEYWORDS, keywords);
  EXPECT_EQ(GLIMBO_LAW_KEYWORDS_RU, keywordsRu);
}

}  // namespace
}  // namespace glimbo::stats
