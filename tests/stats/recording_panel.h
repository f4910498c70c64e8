// A panel model that logs every field access, to check the order in which a
// computation reads and writes the panel.
#pragma once

#include <string>
#include <vector>

#include "stats/panel_model.h"

namespace glimbo::stats::testing {

class RecordingPanel : public PanelModel {
public:
  using PanelModel::PanelModel;

  std::string Text(Field field) const override {
    log.push_back(std::string("read ") + NameOf(field));
    return PanelModel::Text(field);
  }
  void SetText(Field field, const std::string& text) override {
    log.push_back(std::string(text.empty() ? "clear " : "write ") + NameOf(field));
    PanelModel::SetText(field, text);
  }

  mutable std::vector<std::string> log;
};

// A panel with the start-up state and the comma of the exercise's locale.
inline PanelModel DefaultPanel() { return PanelModel(","); }

}  // namespace glimbo::stats::testing
