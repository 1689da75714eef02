/*
 * Builds the text of a DMC model file from a plan, which the tests then read back. ThreeByTwo
 * gives a complete plan, a test may alter its fields, and DmcFileText turns it into header, tag
 * lines and blocks, using GeneratedBlocks when the plan holds none. A plan is not checked against
 * itself, so its counts may contradict the tag lines and blocks that follow. The lines are
 * gathered first and joined at the end, so a cut falls between whole lines.
 */
#include "DmcFixture.h"

#include <cstdio>

namespace torve::wizard::testing {
namespace {

// The separator before coefficient j (from 0) is entry j % 5: the second coefficient follows a
// comma and blank, the third starts a new line, and only the sixth follows the single blank. A
// response needs six coefficients to use all five.
constexpr const char* kSeparators[] = {" ", ", ", "\r\n", " ,", "  "};

std::string Padded(std::string text, std::size_t width) {
  // This cuts as well as pads: a longer name loses its end, so the columns after it stay in place.
  text.resize(width, ' ');
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

std::vector<DmcVariablePlan> Variables(const std::string& prefix, int count) {
  std::vector<DmcVariablePlan> variables;
  for (int i = 1; i <= count; ++i) variables.push_back({prefix + std::to_string(i)});
  return variables;
}

std::vector<DmcBlockPlan> GeneratedBlocks(const DmcFilePlan& plan) {
  std::vector<DmcBlockPlan> blocks;
  for (std::size_t d = 0; d < plan.dependents.size(); ++d) {
    DmcBlockPlan block{plan.dependents[d].name, {}};
    for (std::size_t k = 0; k < plan.independents.size(); ++k) {
      DmcResponsePlan response{plan.independents[k].name, {}};
      for (int j = 0; j < plan.nCoef; ++j) {
        // Each value tells its place: the third coefficient (j = 2) of the second response in the
        // first block is 1 + 0.2 + 0.02 = 1.22. From j = 10 on, values repeat those of the next
        // response.
        response.coefficients.push_back(Number(double(d + 1) + double(k + 1) / 10 + j / 100.0));
      }
      block.responses.push_back(std::move(response));
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::string DmcTagLine(const DmcVariablePlan& variable) {
  // The 14 characters of text and 22 inserted blanks fill columns 1-36; the single blank after the
  // name is column 49.
  return "   1 TAG LINE " + Padded(variable.name, 12).insert(0, 22, ' ') + " " + variable.units;
}

std::string DmcFileText(const DmcFilePlan& plan) {
  std::vector<std::string> lines = {"DMC MODEL FILE FOR TESTS", "\"Column model, unit 2\""};
  const std::string counts = plan.counts.value_or(std::to_string(plan.independents.size()) + "," +
                                                  std::to_string(plan.dependents.size()) + "," +
                                                  std::to_string(plan.nCoef));
  switch (plan.layout) {
    case CountsLayout::OneLine:
      lines.push_back(counts);
      lines.insert(lines.end(), {"passed over 1", "passed over 2", "passed over 3"});
      break;
    case CountsLayout::ThreeLines: {
      std::string rest = counts;
      for (char& c : rest) {
        if (c == ',') c = '\n';
      }
      std::size_t start = 0;
      for (std::size_t end; (end = rest.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(rest.substr(start, end - start));
      }
      lines.push_back(rest.substr(start));
      lines.insert(lines.end(), {"passed over 1", "passed over 2", "passed over 3"});
      break;
    }
    case CountsLayout::WithText:
      // The text behind the counts stands for the first line passed over, so only two more follow.
      lines.push_back(counts + " passed over 1");
      lines.insert(lines.end(), {"passed over 2", "passed over 3"});
      break;
  }
  for (const auto& variable : plan.independents) lines.push_back(DmcTagLine(variable));
  for (const auto& variable : plan.dependents) lines.push_back(DmcTagLine(variable));
  const std::vector<DmcBlockPlan> blocks =
      plan.blocks.empty() ? GeneratedBlocks(plan) : plan.blocks;
  for (const DmcBlockPlan& block : blocks) {
    lines.push_back(Padded(block.dependent, 12) + "  DEPENDENT");
    for (int i = 1; i <= 10; ++i) lines.push_back("  block line " + std::to_string(i));
    for (const DmcResponsePlan& response : block.responses) {
      lines.push_back(Padded(response.independent, 12) + "  INDEPENDENT");
      std::string text;
      for (std::size_t j = 0; j < response.coefficients.size(); ++j) {
        if (j > 0) text += kSeparators[j % std::size(kSeparators)];
        text += response.coefficients[j];
      }
      // Splitting at the line-end separator makes each piece an entry of its own, so keepLines
      // counts lines as the file has them.
      std::size_t start = 0;
      for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
           start = end + 2) {
        lines.push_back(text.substr(start, end - start));
      }
      lines.push_back(text.substr(start));
    }
  }
  // Without the upper bound, resize would add empty lines to a shorter file.
  if (plan.keepLines > 0 && plan.keepLines < lines.size()) lines.resize(plan.keepLines);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

DmcFilePlan ThreeByTwo() {
  DmcFilePlan plan;
  plan.independents = {{"FEED", "T/HR"}, {"STEAM", "KG/H  "}, {"REFLUX", "M3/H"}};
  plan.dependents = {{"TOPTEMP", "DEGC"}, {"BOTTOMQ", "%"}};
  // Must equal the number of values below, as the counts line is written from nCoef and not from
  // the blocks.
  plan.nCoef = 7;
  const std::vector<std::string> values = {"0", "-1.5", "1e-10", "2.25", "3", "-4", "5E+02"};
  for (const auto& dependent : plan.dependents) {
    DmcBlockPlan block{dependent.name, {}};
    for (const auto& independent : plan.independents) {
      block.responses.push_back({independent.name, values});
    }
    plan.blocks.push_back(std::move(block));
  }
  return plan;
}

}  // namespace torve::wizard::testing
