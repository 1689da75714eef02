/*
 * Builds the files of a small controller template as text and puts them into a temporary offline
 * folder for the cloning tests. Field, TagLine and Crlf make the fields and lines, the body
 * functions assemble the parts after the header, and the constructor joins them. Each template
 * text is also kept in a member, so a test can compare a result with the bytes that went in. Table
 * reads the tag file back from the folder and then sets the new names on the tags it found.
 */
#include "TemplateFixture.h"

#include <gtest/gtest.h>

#include "torve/common/Text.h"

namespace torve::wizard::testing {

std::string Field(const std::string& name, char quote) {
  return quote + common::FixedWidth(name, 16) + quote;
}

// Each flag character becomes its own quoted field, so "X   X  " adds seven fields, of which the
// first and the fifth hold X. The line ends with a comma, as the tag lines of these files do.
std::string TagLine(const std::string& name, const std::string& desc, const std::string& flags) {
  std::string line = Field(name) + ",'" + common::FixedWidth(desc, 26) + "',";
  for (char flag : flags) line += std::string("'") + flag + "',";
  return line + "0000.000,0001.000,'NONE',";
}

// The last line gets its CR LF too, so blocks can be joined with + without a separator.
std::string Crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Holds two responses of the CV, to the first MV and to the DV; the second MV has none.
std::string ModelBody(const std::string& cv, const std::string& mv1, const std::string& dv) {
  return Crlf({"' '", "30,0,60", Field(cv) + "," + Field(mv1) + ",' '", "1.5,2,0",
               Field(cv) + "," + Field(dv) + ",' '", "0.5,1,0"});
}

std::string TuningBody(const std::string& cv, const std::string& mv1, const std::string& mv2,
                       const std::string& dv) {
  std::string body;
  // Gives 15 lines, from "2,100" to "30,100", matching the 15 in the counts line of the tag file.
  for (int k = 1; k <= 15; ++k) body += Crlf({std::to_string(2 * k) + ",100"});
  return body + Crlf({Field(cv) + ",'NO  ', 0 ",
                      "1000000,-1000000,1000000,-1000000,60,40,0,0,1,1,0,1000000,1000000",
                      Field(mv1) + ",'NO  ','NO  '", "1000000,-1000000,100,0,5,1,0,0,1",
                      Field(mv2) + ",'NO  ','NO  '", "1000000,-1000000,100,0,5,1,0,0,-1",
                      Field(dv) + ",'NO  '", "1000000,-1000000", "'SOLUTION PASS = ', 0 ",
                      "'MOVE SUP TYPE = ',-1 "});
}

std::string ProcessBody(const std::string& cv, const std::string& mv1, const std::string& mv2,
                        const std::string& dv) {
  return Crlf({"1,1,3,0,2", Field(cv) + ",'GOOD','ON  '", "50,0,0,50",
               Field(mv1) + ",'GOOD','ON  ','COMP'", "20,0,0,20",
               Field(mv2) + ",'GOOD','ON  ','COMP'", "30,0,0,30", Field(dv) + ",'GOOD','ON  '",
               "7,0,0,7"});
}

// The counts line "2,1,1,15,9" gives MVs, DVs and CVs in that order, but the tag lines run MVs,
// CV, DV. After them come one MV-as-DV line for the single CV and four units lines, one for each
// tag. Counts and lines must be changed together, or the template is no longer sound.
TemplateFixture::TemplateFixture() {
  const std::string header = Crlf({"\"TPL     \"", "\"2025/01/02\"", "\"03:04:05\""});
  tagFile =
      header +
      Crlf({"2,1,1,15,9", TagLine("MV1", "Feed valve", "X   X  "),
            TagLine("MV2", "Steam valve", "X   X X"), TagLine("TI1", "Top temperature", "     X "),
            TagLine("TI10", "Ambient", " X     "), Field("TI1") + "," + Field("MV2") + ",", "'t/h'",
            "'t/h'", "'degC'", "'degC'"});
  modelFile = header + ModelBody("TI1", "MV1", "TI10");
  // The tuning and interface files carry a version line before the header; the other files begin
  // with the header itself.
  tuningFile = "\"VERSION 5.6.3 \"\r\n" + header + TuningBody("TI1", "MV1", "MV2", "TI10");
  processFile = header + ProcessBody("TI1", "MV1", "MV2", "TI10");
  tw0 = header + Crlf({"30,1,60", Field("TI1"), Field("MV1"), "1,2,3,4,5"});
  tw2 = header + Crlf({"30,1,60", Field("TI1"), Field("TI10"), "6,7,8,9,10"});
  interfaceFile = "\"VERSION 5.6.5 \"\r\n" + header +
                  Crlf({Field("MV1", '"') + ",\"FIC101.SP\"", Field("TI1", '"') + ",\"TI1.PV\""});
  offline.Put("template/TPL/TPL.tv1", tagFile);
  offline.Put("template/TPL/TPL.tv2", modelFile);
  offline.Put("template/TPL/TPL.tv3", tuningFile);
  offline.Put("template/TPL/TPL.tv4", processFile);
  offline.Put("template/TPL/TPL.tw0", tw0);
  offline.Put("template/TPL/TPL.tw2", tw2);
  offline.Put("template/TPL/TPL.tvf", interfaceFile);
  offline.Put("torvedbs.tvx", Crlf({"2", "'OLD     '", "'OLD     '"}));
}

WizardTagTable TemplateFixture::Table(
    std::initializer_list<std::tuple<std::string, std::string, std::string>> renames) const {
  WizardTagTable table;
  EXPECT_FALSE(ReadTemplateTagFile(offline / "template/TPL/TPL.tv1", table));
  for (const auto& [oldName, newName, newDesc] : renames) {
    for (WizardTag& tag : table.Tags) {
      // The table's names are blank-padded, so they are trimmed before the exact comparison. An
      // old name that is not in the template changes nothing and raises no failure.
      if (common::TrimRight(tag.TagName) != oldName) continue;
      tag.NewTagName = common::FixedWidth(newName, 16);
      if (!newDesc.empty()) tag.NewTagDesc = common::FixedWidth(newDesc, 26);
    }
  }
  return table;
}

}  // namespace torve::wizard::testing
