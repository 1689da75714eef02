// The shipped template controller read back with the controller-file readers, and written again by
// the writers: byte for byte the same apart from the date and time of writing.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "TestFiles.h"
#include "WorkbenchFixture.h"
#include "torve/common/ControllerDatabase.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/TuningFile.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::workbench {
namespace {

using testing::ShippedFile;

// Binary mode keeps CR and LF as they are in the file. A file that can't be opened gives an empty
// string.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Splits at the line feed only, so a carriage return stays at the end of its line and takes part
// in the comparison.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test its own copy of the template, with the scripted dialogs and the virtual clock
// the readers and writers are handed, so the shipped files themselves are never written to.
class ShippedController : public ::testing::Test {
 protected:
  // Copies SHELL.T1V to SHELL.tv1 and so on, the names under which the readers look for them.
  ShippedController() {
    for (int n = 1; n <= 4; ++n) {
      const std::string ext = ".tv" + std::to_string(n);
      folder.Put("SHELL/SHELL" + ext, FileBytes(ShippedFile("SHELL.T" + std::to_string(n) + "V")));
    }
  }
  // Expects the file rewritten by a writer to equal the shipped one but for its date and time.
  void ExpectRewrittenAsShipped(int n, std::size_t dateLine) {
    const auto shipped = SplitLines(FileBytes(ShippedFile("SHELL.T" + std::to_string(n) + "V")));
    auto written = SplitLines(folder.Get("SHELL/SHELL.tv" + std::to_string(n)));
    // Stops here on a different line count, which also keeps the two date indices below within
    // both lists when the shipped file has those lines.
    ASSERT_EQ(written.size(), shipped.size()) << n;
    // The date stands at dateLine and the time right behind it. Taking both from the shipped file
    // leaves every other line to be compared.
    written[dateLine] = shipped[dateLine];
    written[dateLine + 1] = shipped[dateLine + 1];
    EXPECT_EQ(written, shipped) << "file " << n;
  }

  fs::testing::TempFolder folder;
  ui::ScriptedDialogs dialogs;
  ui::VirtualClock clock;
  // Built from folder, dialogs and clock, so it must stay declared after them: members are
  // initialized in order of declaration.
  common::ControllerFiles files{folder / "SHELL", "SHELL   ", dialogs, clock};
  common::FileStamp stamp;
};

// Reads the four files in order, because each later reader needs the tags and the tuning reader
// also the model horizon. The tables are then written over the copies, so a field that a reader
// loses or a writer lays out differently shows up as a changed line.
TEST_F(ShippedController, ReadsAsASmallControllerAndWritesBackUnchanged) {
  common::TagTable tags;
  ASSERT_EQ(common::ReadTagFile(files, tags, stamp), common::ReadResult::Read);
  EXPECT_EQ(tags.NumTags, 5);
  // The roles add up to the tag count, 2 + 1 + 2 = 5. The first two make the 3 inputs checked
  // below, the last the 2 outputs.
  EXPECT_EQ((common::RoleCounts{tags.NumMV, tags.NumDV, tags.NumCV}),
            (common::RoleCounts{2, 1, 2}));
  EXPECT_EQ(tags.InputNames[1], "FIC100          ");
  EXPECT_EQ(tags.InputNames[2], "FIC200          ");
  EXPECT_EQ(tags.InputNames[3], "FI500           ");
  EXPECT_EQ(tags.OutputNames[1], "AI300           ");
  EXPECT_EQ(tags.OutputNames[2], "TI400           ");
  EXPECT_EQ(tags.Tags[4].TagUnits, "degC");

  common::ModelData model;
  ASSERT_EQ(common::ReadModelFile(files, tags, model, stamp), common::ReadResult::Read);
  EXPECT_EQ(model.ModelHorizon, 52);
  EXPECT_EQ(model.DataInterval, 60);
  // Indices start at 1 in these tables: 2 outputs by 3 inputs, so 6 models, each with a time
  // constant above zero.
  for (int cv = 1; cv <= 2; ++cv) {
    for (int input = 1; input <= 3; ++input) {
      EXPECT_EQ(model.ModelSource[cv][input], ' ');
      EXPECT_GT(model.ModelParams[cv][input][common::ModelTau], 0.0f) << cv << "," << input;
    }
  }
  EXPECT_FLOAT_EQ(model.ModelParams[2][2][common::ModelGain], 1.2f);

  common::TuningData tuning;
  common::TuningLayout layout{};
  ASSERT_EQ(common::ReadTuningFile(files, tags, model.ModelHorizon, tuning, stamp, &layout),
            common::ReadResult::Read);
  EXPECT_EQ(layout, common::TuningLayout::Current);

  common::ProcessData data;
  ASSERT_EQ(common::ReadProcessDataFile(files, tags, data), common::ReadResult::Read);
  // No reader may have raised a box, be it an error or an upgrade question.
  EXPECT_TRUE(dialogs.Shown().empty());

  // Written again: the same bytes but for the stamp, so the layouts and the horizon are exact.
  ASSERT_EQ(common::WriteTagFile(files, tags, stamp), 0);
  common::ModelFileSelection none{};
  common::WriteModelFile(files, tags, model, none, stamp);
  common::WriteTuningFile(files, tags, tuning, stamp);
  common::WriteProcessDataFile(files, tags, data, stamp);
  // The date's index counts from 0. It is 1 behind the name line, but 2 in the tuning file, which
  // has a version line in front.
  ExpectRewrittenAsShipped(1, 1);
  ExpectRewrittenAsShipped(2, 1);
  ExpectRewrittenAsShipped(3, 2);
  ExpectRewrittenAsShipped(4, 1);
}

// Entry 0 is the active controller and the list follows it, so a database with a single controller
// names it twice.
TEST(ShippedDatabase, ListsTheTemplateAsActive) {
  fs::testing::TempFolder folder;
  folder.Put("torvedbs.tvx", FileBytes(ShippedFile("torvedbs.tvy")));
  ui::ScriptedDialogs dialogs;
  common::ControllerDatabase db;
  common::ReadControllerDatabase(folder.path(), dialogs, db);
  EXPECT_EQ(db.RestartState, 0);
  EXPECT_EQ(db.ControllerNames, (std::vector<std::string>{"SHELL   ", "SHELL   "}));
}

// Puts four bytes together with the lowest first: 24 08 00 00 in hex is 0x0824, or 2084. The casts
// to uint8_t keep a byte above 0x7F from turning negative and setting the higher bits. The top
// byte is widened to 32 unsigned bits before its shift, as it could overflow an int.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// Checks the plain 44-byte header by its fixed offsets, so a file with an extra chunk before
// "data" fails.
TEST(ShippedSounds, AreShortPlayableWaveFiles) {
  for (const char* name :
       {"chimes.wav", "begin.wav", "end.wav", "mcitest.wav", "Ringin.wav", "laser.wav"}) {
    const std::string wave = FileBytes(ShippedFile(name));
    // Must come first and stop the test, as the reads below go up to byte 43.
    ASSERT_GT(wave.size(), 44u) << name;
    EXPECT_EQ(wave.substr(0, 4), "RIFF") << name;
    // The RIFF size leaves out the 8 bytes of its own tag and size field.
    EXPECT_EQ(Little32(wave, 4), wave.size() - 8) << name;
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ") << name;
    EXPECT_EQ(wave.substr(36, 4), "data") << name;
    EXPECT_EQ(Little32(wave, 40), wave.size() - 44) << name;
    const std::uint32_t rate = Little32(wave, 24);
    // Data bytes over sample rate is the play time at one byte per sample: 4000 bytes at 8000 Hz
    // last 0.5 s. Wider samples or more channels play for less than this quotient, so the limit
    // holds for them too.
    EXPECT_LT((wave.size() - 44) / static_cast<double>(rate), 1.0) << name << " plays under 1 s";
  }
}

}  // namespace
}  // namespace torve::workbench
