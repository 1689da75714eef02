// The script file: the four line rules of the reader, the layout the editors write, and a save
// read back.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/textio/Lines.h"

namespace torve::scripting {
namespace {

struct LineCase {
  const char* what;
  ScriptKind kind;
  std::vector<std::string> lines;
  std::string text;
  std::optional<bool> enabled;
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, ReadTheScriptTextAndTheSwitch) {
  const auto& p = GetParam();
  const ScriptFileText read = ReadScriptLines(p.lines, p.kind);
  EXPECT_EQ(read.text, p.text);
  EXPECT_EQ(read.enabled, p.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, LineRules,
    ::testing::Values(LineCase{"status and date only",
                               ScriptKind::Pre,
                               {"Status PreProcess = ON", "2026/03/05 08:00:00"},
                               "",
                               true},
                      LineCase{
                          "the written layout",
                          ScriptKind::Pre,
                          {"Status PreProcess = OFF", "2026/03/05 08:00:00", "x = 1", "", "y = 2"},
                          "x = 1\r\n\r\ny = 2",
                          false},
                      LineCase{"a phrase in a comment sets the switch and drops the line",
                               ScriptKind::Pre,
                               {"x = 1", "' Status PreProcess = OFF here", "y = 2"},
                               "x = 1\r\ny = 2",
                               false},
                      LineCase{"ON followed by further letters",
                               ScriptKind::Pre,
                               {"Status PreProcess = OFF", "Status PreProcess = ONLY"},
                               "",
                               true},
                      LineCase{"the other file's phrase is a script line",
                               ScriptKind::Pre,
                               {"Status PostProcess = ON", "x = 1"},
                               "Status PostProcess = ON\r\nx = 1",
                               std::nullopt},
                      LineCase{"phrases are case-sensitive",
                               ScriptKind::Post,
                               {"status postprocess = on"},
                               "status postprocess = on",
                               std::nullopt},
                      LineCase{"date, time and date-time lines drop out",
                               ScriptKind::Post,
                               {"2026-03-05", "x = 1", "8:05", " 3/5/2026 10:00:00 PM ", "y = 2"},
                               "x = 1\r\ny = 2",
                               std::nullopt},
                      LineCase{"leading empty lines drop out, later ones and blank lines stay",
                               ScriptKind::Pre,
                               {"", "", "   ", "x = 1", "", ""},
                               "   \r\nx = 1\r\n\r\n",
                               std::nullopt},
                      LineCase{"the last status line wins",
                               ScriptKind::Post,
                               {"Status PostProcess = ON", "Status PostProcess = OFF"},
                               "",
                               false}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

TEST(ScriptFileLayout, StatusLineDateLinePadTextAndOneCrLf) {
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Pre, true, "2026/03/05 08:00:00", "a\r\nb"),
            "Status PreProcess = ON\r\n2026/03/05 08:00:00\r\na\r\nb\r\n");
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Post, false, "D", ""),
            "Status PostProcess = OFF\r\nD\r\n\r\n");
  // A pad holding bare line feeds still gives CR LF lines.
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Post, false, "D", "a\nb\rc"),
            "Status PostProcess = OFF\r\nD\r\na\r\nb\r\nc\r\n");
}

class ScriptFileWrite : public testing::ScriptFixture {};

TEST_F(ScriptFileWrite, ASaveReadsBackAsThePadTextWithWindows1252BytesKept) {
  const std::string pad = "' caf\xE9\r\nx = 1\r\n\r\n  y = 2\r\n";
  ASSERT_TRUE(WriteScriptFile(c(), ScriptKind::Post, true, env.clock.Now(), pad).ok());
  const std::string bytes = ScriptFileBytes(ScriptKind::Post);
  EXPECT_EQ(bytes.substr(0, 25), "Status PostProcess = ON\r\n");
  EXPECT_NE(bytes.find("\xE9"), std::string::npos);
  const ScriptFileText read = ReadScriptLines(textio::SplitLines(bytes), ScriptKind::Post);
  EXPECT_EQ(read.text, pad);
  EXPECT_EQ(read.enabled, true);
}

TEST_F(ScriptFileWrite, AControllerWithoutAFolderGetsNoFile) {
  online::ControllerContext nameless = online::MakeContext(state.OnlineDir, "BAD NAME", 1);
  EXPECT_FALSE(WriteScriptFile(nameless, ScriptKind::Pre, true, env.clock.Now(), "x").ok());
  EXPECT_EQ(ScriptFilePath(nameless, ScriptKind::Pre), std::nullopt);
}

}  // namespace
}  // namespace torve::scripting
