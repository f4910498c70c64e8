// The command line of glimbo-cli: a mode and the panel's field texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/panel_model.h"

namespace glimbo::cli {

enum class Mode { Scatter, Histogram, Period, Stream };

struct Options {
  Mode mode = Mode::Scatter;
  std::vector<std::pair<stats::Field, std::string>> fieldTexts;  // as typed in the panel
  int listIndex[3] = {stats::kNoItemIndex, stats::kNoItemIndex, stats::kNoItemIndex};
  std::optional<std::string> decimalSeparator;
  std::optional<std::string> samplesFile;
  std::optional<std::string> histogramsFile;
  std::optional<std::string> pictureFile;
  int turns = 0;  // rotation steps before the picture is drawn
  bool turnsGiven = false;
  bool fit = false;                    // histogram: the goodness-of-fit lines
  uint64_t limit = 1000000000;         // period: the last state looked at
  std::optional<uint64_t> count;       // stream: words to write, else endless
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a one-line reason for a bad command line.
Options ParseOptions(const std::vector<std::string>& args);

// Puts the options' texts and list choices onto a fresh panel model.
void ApplyToPanel(const Options& options, stats::PanelModel& panel);

std::string UsageText();

}  // namespace glimbo::cli
