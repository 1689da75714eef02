#pragma once
// A small template "TPL" in a fresh offline folder: MVs MV1 and MV2, the CV TI1 and the DV TI10,
// with every required file and the step-response files 0 and 2 only.

#include <string>

#include "TestFiles.h"
#include "torve/wizard/WizardTags.h"

namespace torve::wizard::testing {

// A 16-character field of `name` between `quote`s.
std::string Field(const std::string& name, char quote = '\'');
// A tag line of a tag file with the flags "SDRAQEC" given as 'X' or ' ' in that order.
std::string TagLine(const std::string& name, const std::string& desc, const std::string& flags);

// Every line joined with CR LF ends.
std::string Crlf(std::initializer_list<std::string> lines);

// The lines after the header of the template's model, tuning and process-data files, sound
// controller files, for the names of its CV, its MVs and its DV.
std::string ModelBody(const std::string& cv, const std::string& mv1, const std::string& dv);
std::string TuningBody(const std::string& cv, const std::string& mv1, const std::string& mv2,
                       const std::string& dv);
std::string ProcessBody(const std::string& cv, const std::string& mv1, const std::string& mv2,
                        const std::string& dv);

struct TemplateFixture {
  fs::testing::TempFolder offline;
  std::string tagFile, modelFile, tuningFile, processFile, tw0, tw2, interfaceFile;

  TemplateFixture();
  // The table the template's tag file gives, with new names and descriptions set by `renames`
  // ({old, new name, new description}; an empty description keeps the old one).
  WizardTagTable Table(
      std::initializer_list<std::tuple<std::string, std::string, std::string>> renames) const;
};

}  // namespace torve::wizard::testing
