// Random csv and tag data files against a strict reading of their own lines: what a reader takes
// is exactly what each line holds, or the file is refused naming a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RecordingProgress.h"
#include "TestFiles.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/TagDataFile.h"
#include "torve/ui/ScriptedDialogs.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;

// Field texts with the value a csv field of that text stands for.
struct FieldText {
  const char* text;
  float value;
};
const FieldText kFields[] = {{"1", 1.0f},     {"2.5", 2.5f},    {"", kMissing},    {" 3 ", 3.0f},
                             {"x", kMissing}, {"NA", kMissing}, {"-4e2", -400.0f}, {"21", 21.0f}};

// Every comma of a line separates two fields.
std::vector<std::string> AllFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

float ValueOf(const std::string& field) {
  for (const FieldText& known : kFields) {
    if (field == known.text) return known.value;
  }
  ADD_FAILURE() << "no value for " << field;
  return 0;
}

std::string RandomLine(std::mt19937& random, int columns) {
  std::string line;
  const int fields = columns - 2 + static_cast<int>(random() % 4);
  for (int k = 0; k < std::max(fields, 1); ++k) {
    if (k > 0) line += ',';
    line += kFields[random() % std::size(kFields)].text;
  }
  return line;
}

TEST(CsvReadProperty, TakesEachLinesOwnFieldsOrRefusesTheLine) {
  std::mt19937 random(108);
  TempFolder folder;
  for (int round = 0; round < 300; ++round) {
    const int columns = 1 + static_cast<int>(random() % 4);
    std::string names = "T";
    for (int c = 1; c < columns; ++c) names += ",C" + std::to_string(c);
    std::vector<std::string> lines = {names};
    for (int k = static_cast<int>(random() % 12) + 2; k > 0; --k) {
      lines.push_back(lines.size() >= 3 && random() % 8 == 0 ? "" : RandomLine(random, columns));
    }
    std::string csv;
    for (const std::string& line : lines) csv += line + (random() % 2 ? "\r\n" : "\n");
    folder.Put("data.csv", csv);

    // The strict reading: fields at every comma, a lacking last field empty.
    ui::ScriptedDialogs dialogs;
    dialogs.ExpectMessageText("File Has " + std::to_string(columns) + " Fields");
    std::vector<std::vector<std::string>> texts;
    std::vector<float> values;
    int rows = 0;
    bool refused = false;
    // Data rows with a value after the last column: not taken, and said once the rows are read.
    int longLines = 0;
    std::size_t firstLongLine = 0;
    for (std::size_t index = 1; index < lines.size() && !refused; ++index) {
      if (index >= 3 && lines[index].empty()) continue;
      std::vector<std::string> fields = AllFields(lines[index]);
      if (static_cast<int>(fields.size()) < columns - 1) {
        // Every line is named by the file and its line number in it.
        dialogs.ExpectMessageText("File " + (folder / "data.csv").string() + ", Line " +
                                  std::to_string(index + 1) + " Has Only " +
                                  std::to_string(fields.size() + 1) + " Fields - Aborting");
        refused = true;
        break;
      }
      const bool valueAfterLastColumn =
          index >= 3 &&
          std::any_of(fields.begin() + std::min<std::ptrdiff_t>(columns, std::ssize(fields)),
                      fields.end(), [](const std::string& field) {
                        return field.find_first_not_of(' ') != std::string::npos;
                      });
      if (valueAfterLastColumn && longLines++ == 0) firstLongLine = index + 1;
      fields.resize(static_cast<std::size_t>(columns));
      if (index < 3) {
        texts.push_back(fields);
        continue;
      }
      for (const std::string& field : fields) values.push_back(ValueOf(field));
      ++rows;
    }
    if (!refused && longLines > 0) {
      dialogs.ExpectMessageText("File " + (folder / "data.csv").string() + ", Line " +
                                std::to_string(firstLongLine) + " Has Values After Column " +
                                std::to_string(columns) + " - Ignored In " +
                                std::to_string(longLines) + (longLines == 1 ? " Line" : " Lines"));
    }
    testing::RecordingProgress progress;
    const CsvRead read = ReadCsvData(folder / "data.csv", CsvReadRules{}, dialogs, progress);
    ASSERT_TRUE(dialogs.AllAnswered()) << csv;
    if (refused) {
      EXPECT_EQ(read.outcome, CsvReadOutcome::Stopped) << csv;
      continue;
    }
    ASSERT_EQ(read.outcome, CsvReadOutcome::Read) << csv;
    EXPECT_EQ(read.data.line2, texts[0]) << csv;
    EXPECT_EQ(read.data.line3, texts[1]) << csv;
    EXPECT_EQ(read.data.rows, rows) << csv;
    EXPECT_EQ(read.data.values, values) << csv;
  }
}

// Value lines: numbers, each alone or with blanks around it, and the damage a file may carry.
const char* const kValueLines[] = {"1",   " 2.5 ", "-999.99", "1E3", "",      ",492.54",
                                   "3,5", "NA",    "7 x",     "\t4", "5\x1A", "1..2"};

TEST(TagDataReadProperty, TakesOneNumberALineOrRefusesTheFirstOtherLine) {
  std::mt19937 random(108);
  TempFolder folder;
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> lines = {"\"T\"", "\"start\"", "\"9\""};
    for (int k = static_cast<int>(random() % 8); k > 0; --k) {
      lines.push_back(kValueLines[random() % (random() % 3 == 0 ? std::size(kValueLines) : 4)]);
    }
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    folder.Put("T.tet", bytes);

    // The strict reading: from line 4 each line is one number; empty lines only at the end.
    std::vector<float> values;
    int refusedLine = 0;
    std::size_t last = lines.size();
    while (last > 3 && lines[last - 1].find_first_not_of(" \t") == std::string::npos) --last;
    for (std::size_t index = 3; index < last; ++index) {
      const std::string& line = lines[index];
      const std::size_t begin = line.find_first_not_of(" \t");
      char* end = nullptr;
      const float value = std::strtof(line.c_str(), &end);
      const bool number = begin != std::string::npos && end != line.c_str() &&
                          std::string(end).find_first_not_of(" \t") == std::string::npos;
      if (!number) {
        refusedLine = static_cast<int>(index) + 1;
        break;
      }
      values.push_back(value);
    }
    const TagDataRead read = ReadTagDataFile(folder.path(), "T", 20005);
    if (refusedLine != 0) {
      ASSERT_TRUE(read.refusal) << ::testing::PrintToString(bytes);
      EXPECT_EQ(read.refusal->line, refusedLine) << ::testing::PrintToString(bytes);
      EXPECT_FALSE(read.contents) << ::testing::PrintToString(bytes);
    } else {
      ASSERT_TRUE(read.contents) << ::testing::PrintToString(bytes);
      EXPECT_EQ(read.contents->values, values) << ::testing::PrintToString(bytes);
    }
  }
}

}  // namespace
}  // namespace torve::identification
