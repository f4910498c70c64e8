// The panel as a computation on a worker thread sees it: a copy of the
// window's fields, lists, options and rotation state taken when the run
// starts, which keeps every write the computation makes in order. The
// window's thread later plays the writes back onto the window, so the
// window ends up exactly as if the computation had written to it directly,
// also when the computation stopped on an error halfway.
#pragma once

#include <string>
#include <vector>

#include "stats/panel_model.h"

namespace glimbo::ui {

class PanelSnapshot : public glimbo::stats::PanelModel {
public:
  explicit PanelSnapshot(const glimbo::stats::PanelFields& window);

  void SetText(glimbo::stats::Field field, const std::string& text) override;
  void Check(glimbo::stats::Option option) override;

  // The writes in the order they were made, then the rotation state the
  // computation left (held off by it, given back only when it succeeded).
  void PlayBack(glimbo::stats::PanelFields& window) const;

private:
  struct Write {
    bool isText;
    glimbo::stats::Field field;
    glimbo::stats::Option option;
    std::string text;
  };
  std::vector<Write> writes_;
};

}  // namespace glimbo::ui
