#include "torve/workbench/TagEntryRules.h"

#include "torve/common/Text.h"

namespace torve::workbench {
namespace {

struct Rule {
  bool refuses;
  const char* text;
};

std::vector<std::string> Failing(std::initializer_list<Rule> rules, bool firstOnly) {
  std::vector<std::string> messages;
  for (const Rule& rule : rules) {
    if (!rule.refuses) continue;
    messages.emplace_back(rule.text);
    if (firstOnly) break;
  }
  return messages;
}

}  // namespace

std::vector<std::string> FlagRuleMessages(FlagBox box, const TagFlags& f, bool nameEmpty,
                                          const std::string& transform) {
  if (nameEmpty) {
    if (box == FlagBox::Safety) return {"Safety Tag Name Missing"};
    return {};
  }
  switch (box) {
    case FlagBox::Analyzer:
      return Failing({{f.sp, "ANALYZER TAG CANNOT BE A TAG SETPOINT ALSO"},
                      {f.ramp, "ANALYZER TAG CANNOT BE AN INTEGRATING VARIABLE ALSO"},
                      {f.safety || f.econ, "ANALYZER TAG CANNOT BE A SAFETY/ECONOMIC GOAL"}},
                     true);
    case FlagBox::Ramp:
      return Failing(
          {{f.sp, "INTEGRATING TAG CANNOT BE A TAG SETPOINT ALSO"},
           {f.dv, "INTEGRATING TAG CANNOT BE A DISTURBANCE VARIABLE ALSO"},
           {f.analyzer, "INTEGRATING VARIABLE CANNOT BE AN ANALYZER TAG ALSO"},
           {f.safety || f.econ, "INTEGRATING VARIABLE CANNOT BE A SAFETY/ECONOMIC GOAL"}},
          true);
    case FlagBox::Safety:
      return Failing(
          {{!f.sp, "Safety Goal Has To Be Associated With A Tag Setpoint"},
           {f.dv, "Safety Goal Cannot Be A Disturbance Variable Also"},
           {f.ramp, "Safety Goal Cannot Be Associated With An Integrating Tag"},
           {f.analyzer, "Safety Goal Cannot Be Associated With An Analyzer Tag"},
           {f.quality, "Safety Goal And Quality Goal Cannot Be Associated With The Same Tag"},
           {transform != "NONE", "Transformation Not Allowed For Safety Variable"}},
          false);
    case FlagBox::Quality:
      return Failing(
          {{f.sp, "Quality Goal Cannot Be Associated With A Tag Setpoint"},
           {f.dv, "Quality Goal Cannot Be Associated With A Disturbance Variable"},
           {f.safety || f.econ,
            "Quality Goal Cannot Be Combined With A Safety Or Cost Goal For The Same Tag"}},
          false);
    case FlagBox::Economic:
      return Failing(
          {{!f.sp, "Economic Goal Has To Be Associated With A Tag Setpoint"},
           {!f.safety, "Economic Goal Cannot Be Associated Without A Safety Goal"},
           {f.dv, "Economic Goal Cannot Be Associated With A Disturbance Variable"},
           {f.ramp, "Economic Goal Cannot Be Associated With An Integrating Variable"},
           {f.analyzer, "Cost Goal Cannot Be Associated With An Analyzer Tag"},
           {f.quality, "Cost Goal Cannot Be Combined With A Quality Goal For The Same Tag"}},
          false);
  }
  return {};
}

AttributeChoices ChoicesFor(bool sp, bool dv) {
  if (!sp && !dv) return {true, true, false, true, false, true, true, false};
  if (sp && !dv) return {false, false, true, false, true, true, false, true};
  if (!sp && dv) return {false, true, false, false, false, false, false, false};
  return {false, false, false, false, false, false, false, false};
}

bool FormsRole(const TagFlags& f) {
  const bool mv = f.sp && f.safety && !f.dv && !f.ramp && !f.analyzer && !f.quality;
  const bool cv = f.quality && !(f.ramp && f.analyzer) && !f.sp && !f.dv && !f.safety && !f.econ;
  const bool dv = f.dv && !f.sp && !f.ramp && !f.safety && !f.quality && !f.econ;
  const bool dvSetpoint =
      f.dv && f.sp && !f.ramp && !f.analyzer && !f.safety && !f.quality && !f.econ;
  return mv || cv || dv || dvSetpoint;
}

bool NameTaken(const common::TagTable& table, const std::string& name, int except) {
  const std::string wanted = common::ToUpper(common::TrimRight(name));
  for (int i = 1; i <= table.NumTags; ++i) {
    if (i != except && common::ToUpper(common::TrimRight(table.Tags[i].TagName)) == wanted) {
      return true;
    }
  }
  return false;
}

}  // namespace torve::workbench
