// The command line of glimbo-cli: a mode and the panel's field texts.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "stats/panel_model.h"

namespace glimbo::cli {

enum class Mode { Scatter, Histogram, Period, Stream, Sweep };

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
  bool forReport = false;  // the picture cut to the scene, on white
  bool fit = false;                    // histogram: the goodness-of-fit lines
  std::optional<std::string> fitPictureFile;  // histogram: the fit drawn
  uint64_t limit = 1000000000;         // period: the last state looked at
  std::optional<uint64_t> count;       // stream: words to write, else endless
  // sweep
  std::optional<std::string> gridFile;
  std::optional<std::string> tableFile;
  std::optional<std::pair<uint64_t, uint64_t>> part;  // K, N of --part K/N
  std::optional<uint64_t> join;                       // --join N: the parts' count
  bool slurm = false;
  std::optional<uint64_t> parts;  // --slurm: the job array's size
  bool wait = false;
  std::vector<std::string> sbatchOptions;  // after "--"
  bool help = false;
  bool version = false;
};

// An option this build cannot carry out (the system's programs or the
// picture plug-in, in the builds for other processors): a one-line reason,
// exit status 2.
struct NotAvailableHere : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws std::invalid_argument with a one-line reason for a bad command
// line, NotAvailableHere for an option this build lacks.
Options ParseOptions(const std::vector<std::string>& args);

// The files the run writes, as its options name them (a sweep's parts lie
// beside its table).
std::vector<std::string> FilesWritten(const Options& options);

// Puts the options' texts and list choices onto a fresh panel model. Without
// --decimal-separator, a field left at its default gets the default written
// with the panel's separator ("0,2323" becomes "0.2323" in a "." locale), so
// that every mode runs with no options in any locale.
void ApplyToPanel(const Options& options, stats::PanelModel& panel);

// A panel with the separator in force (--decimal-separator, else the
// locale's), result fields empty and the options applied.
stats::PanelModel PanelFor(const Options& options);

std::string UsageText();

// Every word the command line is made of, from the tables the parser reads:
// the modes, the flags, the laws' names, "none", sweep's "--" and the
// endings of the files' names (the fuzz target's dictionary).
std::vector<std::string> CommandLineWords();

}  // namespace glimbo::cli
