#pragma once
// A controller TEST in the workbench's offline folder, written through the controller-file writers
// from a tag list, and the tag table editor opened on it.

#include <cctype>
#include <string>
#include <vector>

#include "WorkbenchFixture.h"
#include "torve/common/TagTable.h"
#include "torve/workbench/TagTableEditor.h"

namespace torve::workbench::testing {

// One tag: name, description and the seven flags in the order SP, DV, Ramp, Analyzer, Safety,
// Quality, Economic ("X" set, blank clear).
struct TagDef {
  std::string name;
  std::string flags;
  std::string desc = "";
};

inline TagDef Mv(const std::string& name) {
  return {name, "X   X  "};
}
inline TagDef Cv(const std::string& name, const std::string& desc = "") {
  return {name, "     X ", desc};
}
inline TagDef Dv(const std::string& name) {
  return {name, " X     "};
}

// Three MVs FC1, FC3, FC4; three CVs TIC2 (described "FC1" and 13 blanks, then "flow ctl"), AI5,
// LI6 (a ramp); three DVs TI7, TI8, PI9. FC1 acts on TIC2 as a disturbance, FC3 on AI5.
std::vector<TagDef> StandardTags();

// Names a parameterised case by its `what`: letters and digits kept, everything else "_".
struct NameByWhat {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.what;
    for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
  }
};

class TagTableEditorTest : public WorkbenchTest {
 protected:
  TagTableEditorTest();

  // Writes TEST.tv1 to .tv4 for `tags` (in role order) with `mvAsDv` marks (CV name, MV name):
  // every model pair gets gain 100 x cv + input, time constant cv and dead time input.
  void PutController(const std::vector<TagDef>& tags,
                     const std::vector<std::pair<std::string, std::string>>& mvAsDv);
  void PutStandardController();
  // Opens view 1 as the main menu does and returns the editor.
  TagTableEditor& Open();
  TagTableEditor& Goals() { return *workbench->goals; }
  common::TagTable& Tags() { return workbench->controller.tags; }
  common::ControllerFiles Files();
  std::filesystem::path Path(const std::string& extension) const;
  std::string Bytes(const std::string& extension) const;
  // Types `text` into the grid cell (row, col) and presses Enter.
  void TypeIntoCell(int row, int col, const std::string& text);
  // The tag names 1..NumTags, trailing blanks cut.
  std::vector<std::string> TagNames();

  std::filesystem::path controllerFolder;
};

}  // namespace torve::workbench::testing
