// Every controller-file reader refuses a file written for another controller: it shows the
// name-mismatch message once, gives its mismatch result and leaves the file as it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ControllerFixture.h"
#include "torve/common/FirstOrderParameters.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/SimulationResults.h"
#include "torve/common/TagFile.h"
#include "torve/common/TuningFile.h"

namespace torve::common::testing {
namespace {

// The golden file of controller TEST with its name line naming OTHER; `dropVersion` also drops
// the version line of the tuning file, which gives its oldest layout.
std::string GoldenOfOther(const std::string& extension, bool dropVersion = false) {
  std::string bytes = Bytes(TestData() / "golden" / ("TEST" + extension));
  // The name is padded to eight characters and quoted, ten in all. The new name has the same
  // length, so every other byte of the file keeps its place.
  const auto at = bytes.find("\"TEST    \"");
  EXPECT_NE(at, std::string::npos) << extension;
  bytes.replace(at, 10, "\"OTHER   \"");
  // Removes the first line with its line feed, so the file begins with the line after the version.
  if (dropVersion) bytes.erase(0, bytes.find('\n') + 1);
  return bytes;
}

// Everything the readers under test can fill, so that one signature serves them all and each
// lambda takes the tables it needs.
struct Tables {
  TagTable tags = FixtureTags();
  ModelData model;
  TuningData tuning;
  ProcessData data;
  FileStamp stamp;
  std::unique_ptr<SimulationResults> results = std::make_unique<SimulationResults>();
};

struct MismatchCase {
  const char* what;
  // Names the file the bytes are put in, and is also the end of the path expected in the message.
  std::string extension;
  std::string bytes;
  // Runs the reader; true when it gave its mismatch result.
  std::function<bool(const ControllerFiles&, Tables&)> refused;
};

class NameMismatchTest : public ControllerTest {};

TEST_F(NameMismatchTest, EveryReaderRefusesAnotherControllersFile) {
  const MismatchCase cases[] = {
      {"tag file", ".tv1", GoldenOfOther(".tv1"),
       [](const ControllerFiles& f, Tables& t) {
         return ReadTagFile(f, t.tags, t.stamp) == ReadResult::NameMismatch;
       }},
      {"model file", ".tv2", GoldenOfOther(".tv2"),
       [](const ControllerFiles& f, Tables& t) {
         return ReadModelFile(f, t.tags, t.model, t.stamp) == ReadResult::NameMismatch;
       }},
      {"tuning file", ".tv3", GoldenOfOther(".tv3"),
       [](const ControllerFiles& f, Tables& t) {
         return ReadTuningFile(f, t.tags, 50, t.tuning, t.stamp) == ReadResult::NameMismatch;
       }},
      {"tuning file of the oldest layout", ".tv3", GoldenOfOther(".tv3", true),
       [](const ControllerFiles& f, Tables& t) {
         return ReadTuningFile(f, t.tags, 50, t.tuning, t.stamp) == ReadResult::NameMismatch;
       }},
      {"process-data file", ".tv4", GoldenOfOther(".tv4"),
       [](const ControllerFiles& f, Tables& t) {
         return ReadProcessDataFile(f, t.tags, t.data) == ReadResult::NameMismatch;
       }},
      {"first-order parameters", ".tip",
       CrLfLines({"\"           OTHER\"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\"",
                  "AI201           ,FIC101          ,    1.5000,   10.00,    5.00"}),
       [](const ControllerFiles& f, Tables& t) {
         // Kept until the tables have been checked, as the lambda has to do both. The record in
         // this file names a known pair, AI201 with FIC101, so only the refusal by name keeps its
         // values out of the model.
         const bool refused =
             ReadFirstOrderParameters(f, t.tags, t.model, t.stamp) == ReadResult::NameMismatch;
         EXPECT_EQ(t.model.ModelParams, ModelData().ModelParams) << "no record taken";
         return refused;
       }},
      {"simulation results", ".tv8", CrLfLines({"\"OTHER   \"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\""}),
       [](const ControllerFiles& f, Tables& t) {
         // This reader reports the mismatch by a result of its own and not by ReadResult.
         return ReadSimulationResults(f, t.tags, 0, *t.results) == SimulationOtherName;
       }},
  };
  for (const auto& c : cases) {
    Put(c.extension, c.bytes);
    // A new script for each case, so the count of messages below is that of one reader.
    ui::ScriptedDialogs answers;
    // The message names the file in full.
    answers.ExpectMessage({"TORVE",
                           NameMismatchInFileText + (folder / ("TEST" + c.extension)).string(),
                           ui::Icon::Stop, ui::Buttons::OK});
    // New tables too, so no case sees what an earlier reader left.
    Tables tables;
    // The name is passed with its padding, while the file on disk is TEST without blanks.
    EXPECT_TRUE(c.refused(ControllerFiles{folder.path(), "TEST    ", answers, clock}, tables))
        << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    // The refusal is shown once, not again by a caller further up.
    EXPECT_EQ(answers.Shown().size(), 1u) << c.what;
    // The file belongs to another controller, so it may be neither rewritten nor emptied.
    EXPECT_EQ(Get(c.extension), c.bytes) << c.what;
    // The folder serves all cases; each leaves it without its file, so the next reader finds only
    // its own.
    std::filesystem::remove(folder / ("TEST" + c.extension));
  }
}

}  // namespace
}  // namespace torve::common::testing
