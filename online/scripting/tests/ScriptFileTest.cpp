// The script file: the layout the editors write, a save read back byte for byte, and the files
// refused with their line.
#include <gtest/gtest.h>

#include <random>

#include "ScriptFixture.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/textio/Lines.h"

namespace torve::scripting {
namespace {

// The texts a save must give back unchanged: phrases and dates in comments, times, blank lines.
const char* const kPadTexts[] = {
    "x = 1\r\ny = 2",
    "' Status PreProcess = OFF here\r\nx = 1",
    "' Status PreProcess = ON",
    "Status PreProcess = OFF",
    "Status PostProcess = ON\r\nStatus PostProcess = OFF",
    "12:30",
    "x = 1\r\n2026/03/05\r\n 3/5/2026 10:00:00 PM \r\ny = 2",
    "\r\n\r\n   \r\nx = 1",
    "x = 1\r\n\r\n",
    "",
    "\r\n",
    "   ",
    "' caf\xE9 \x1A \t tab",
};

struct SaveCase {
  ScriptKind kind;
  bool enabled;
  std::string pad;
};

// gtest finds this function by its name and prints the case with it; PrintToString escapes the
// control and high bytes of the pad.
void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << (c.kind == ScriptKind::Pre ? "Pre " : "Post ") << (c.enabled ? "ON " : "OFF ")
      << ::testing::PrintToString(c.pad);
}

// Crosses two kinds, two switch positions and 13 texts into 52 cases, so the phrases of either
// file are tried under both headers.
std::vector<SaveCase> SaveCases() {
  std::vector<SaveCase> cases;
  for (ScriptKind kind : {ScriptKind::Pre, ScriptKind::Post}) {
    for (bool enabled : {true, false}) {
      for (const char* pad : kPadTexts) cases.push_back({kind, enabled, pad});
    }
  }
  return cases;
}

class SavedScripts : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SavedScripts, ReadBackByteForByteWithTheirSwitch) {
  const auto& p = GetParam();
  const std::string bytes = ScriptFileBytes(p.kind, p.enabled, "2026/03/05 08:00:00", p.pad);
  const ScriptFileText read = ReadScriptLines(textio::SplitLines(bytes), p.kind);
  ASSERT_FALSE(read.refusal) << read.refusal->reason;
  EXPECT_EQ(read.text, p.pad);
  EXPECT_EQ(read.enabled, p.enabled);
}

INSTANTIATE_TEST_SUITE_P(Reader, SavedScripts, ::testing::ValuesIn(SaveCases()));

struct RefusedCase {
  const char* what;
  ScriptKind kind;
  std::vector<std::string> lines;
  int line;  // the line the refusal names
};

class RefusedFiles : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFiles, NameTheLineThatBreaksTheLayout) {
  const auto& p = GetParam();
  const ScriptFileText read = ReadScriptLines(p.lines, p.kind);
  ASSERT_TRUE(read.refusal);
  EXPECT_EQ(read.refusal->line, p.line);
  // A refused file gives no partial text, so a caller cannot run half a script.
  EXPECT_EQ(read.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedFiles,
    ::testing::Values(
        RefusedCase{"empty", ScriptKind::Pre, {}, 1},
        RefusedCase{"no status line", ScriptKind::Pre, {"x = 1", "2026/03/05 08:00:00"}, 1},
        RefusedCase{"status with further letters",
                    ScriptKind::Pre,
                    {"Status PreProcess = ONLY", "2026/03/05 08:00:00"},
                    1},
        RefusedCase{"the other file's status",
                    ScriptKind::Pre,
                    {"Status PostProcess = ON", "2026/03/05 08:00:00"},
                    1},
        RefusedCase{"phrases are case-sensitive", ScriptKind::Post, {"status postprocess = on"}, 1},
        RefusedCase{"no date line", ScriptKind::Post, {"Status PostProcess = OFF"}, 2},
        RefusedCase{"script where the date belongs",
                    ScriptKind::Post,
                    {"Status PostProcess = ON", "x = 1", "y = 2"},
                    2}),
    [](const auto& info) {
      std::string name;
      // gtest allows only letters, digits and underscores in names, so "no date line" becomes
      // "no_date_line".
      for (char ch : std::string(info.param.what)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

// Random scripts of tricky lines and random bytes, saved with a random switch: what is read is the
// file's own lines 3 on (the bytes after the second CR LF, less the final CR LF) and the switch
// of its first line.
TEST(SavedScriptsProperty, ReadAsTheFileStands) {
  const std::vector<std::string> pieces = {"Status PreProcess = ON",
                                           "Status PreProcess = OFF",
                                           "Status PostProcess = ON",
                                           "12:30",
                                           "2026/03/05",
                                           "8:05 PM",
                                           "",
                                           "   ",
                                           "x = 1",
                                           std::string("\0\x1A\t", 3)};
  // The fixed seed repeats the same 2000 scripts on each run, so a failure can be reproduced.
  std::mt19937 random(108);
  for (int round = 0; round < 2000; ++round) {
    std::string pad;
    const int lines = static_cast<int>(random() % 6);
    for (int k = 0; k < lines; ++k) {
      if (k > 0) pad += "\r\n";
      if (random() % 3 == 0) {
        for (int n = static_cast<int>(random() % 8); n > 0; --n) {
          char c = static_cast<char>(random() % 256);
          // CR and LF are left out of the random bytes, so line ends come only from the CR LF
          // added between lines; bare ones are covered by the layout test below.
          if (c != '\r' && c != '\n') pad += c;
        }
      } else {
        pad += pieces[random() % pieces.size()];
      }
    }
    const ScriptKind kind = random() % 2 ? ScriptKind::Pre : ScriptKind::Post;
    const bool enabled = random() % 2 == 0;
    const std::string bytes = ScriptFileBytes(kind, enabled, "2026/03/05 08:00:00", pad);
    const std::size_t first = bytes.find("\r\n");
    const std::size_t second = bytes.find("\r\n", first + 2);
    // Skips 2 bytes for the CR LF after the date and drops 2 for the final one. For a file of
    // "Status PostProcess = OFF", "D" and "a" the size is 32 and second is 27, so the text starts
    // at 29 and is 32 - 27 - 4 = 1 byte long.
    const std::string own = bytes.substr(second + 2, bytes.size() - second - 4);
    const ScriptFileText read = ReadScriptLines(textio::SplitLines(bytes), kind);
    ASSERT_FALSE(read.refusal) << ::testing::PrintToString(pad);
    ASSERT_EQ(read.text, own) << ::testing::PrintToString(pad);
    ASSERT_EQ(read.enabled, bytes.substr(0, first) == StatusPhrase(kind, true));
    ASSERT_EQ(read.enabled, enabled);
  }
}

TEST(ScriptFileLayout, StatusLineDateLinePadTextAndOneCrLf) {
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Pre, true, "2026/03/05 08:00:00", "a\r\nb"),
            "Status PreProcess = ON\r\n2026/03/05 08:00:00\r\na\r\nb\r\n");
  // An empty pad still gives a third, empty line, and a pad of one CR LF gives two, so the two
  // read back as different texts.
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Post, false, "D", ""),
            "Status PostProcess = OFF\r\nD\r\n\r\n");
  // A pad holding bare line feeds still gives CR LF lines.
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Post, false, "D", "a\nb\rc"),
            "Status PostProcess = OFF\r\nD\r\na\r\nb\r\nc\r\n");
}

class ScriptFileWrite : public testing::ScriptFixture {};

TEST_F(ScriptFileWrite, ASaveReadsBackAsThePadTextWithWindows1252BytesKept) {
  // E9 is a single byte in Windows-1252 and must reach the file unconverted. The pad ends with its
  // own CR LF; the writer adds one more and the reader takes off just that one.
  const std::string pad = "' caf\xE9\r\nx = 1\r\n\r\n  y = 2\r\n";
  ASSERT_TRUE(WriteScriptFile(c(), ScriptKind::Post, true, env.clock.Now(), pad).ok());
  // With one argument this is the fixture's member, which reads the saved file from disk; inside
  // the fixture it hides the namespace function of the same name that builds the bytes.
  const std::string bytes = ScriptFileBytes(ScriptKind::Post);
  EXPECT_EQ(bytes.substr(0, 25), "Status PostProcess = ON\r\n");
  EXPECT_NE(bytes.find("\xE9"), std::string::npos);
  const ScriptFileText read = ReadScriptLines(textio::SplitLines(bytes), ScriptKind::Post);
  EXPECT_EQ(read.text, pad);
  EXPECT_EQ(read.enabled, true);
}

TEST_F(ScriptFileWrite, AControllerWithoutAFolderGetsNoFile) {
  online::ControllerContext nameless =
      online::MakeContext(state.StartUp().OnlineDir, "BAD NAME", 1);
  // The write must report failure rather than pick some other place, and the path for the same
  // controller is nullopt.
  EXPECT_FALSE(WriteScriptFile(nameless, ScriptKind::Pre, true, env.clock.Now(), "x").ok());
  EXPECT_EQ(ScriptFilePath(nameless, ScriptKind::Pre), std::nullopt);
}

}  // namespace
}  // namespace torve::scripting
