/*
 * Walks a DMC model file forward through one shared reader_, so the calls must follow the order of
 * the text. ReadHeader leaves the reader just past the third count, and the later calls take whole
 * lines or number items from there. Running out of input throws a FileError; only PeekNameLine
 * reports the end without throwing.
 */
#include "torve/wizard/DmcModelFile.h"

#include <algorithm>
#include <cmath>

#include "torve/common/FileError.h"
#include "torve/common/TagTable.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/NumberText.h"

namespace torve::wizard {
namespace {

constexpr std::size_t kDmcNameWidth = 12;
constexpr std::size_t kTagNameColumn = 37;
constexpr std::size_t kUnitsFirstColumn = 50;
constexpr std::size_t kUnitsLastColumn = 55;
constexpr int kHeaderLinesPassedOver = 3;
// Counts are kept as 64-bit integers; a count of this size or more is far beyond every limit.
constexpr double kCountCeiling = 1e15;

}  // namespace

bool WithinDmcLimits(const DmcHeader& header) {
  // Zero independents or dependents are within the limits, but at least one coefficient is
  // required.
  return header.nIndep >= 0 && header.nIndep <= kDmcMaxIndependents && header.nDep >= 0 &&
         header.nDep <= kDmcMaxDependents && header.nCoef >= 1 &&
         header.nCoef <= kDmcMaxCoefficients;
}

std::string DmcName(const std::string& line, std::size_t first) {
  // The last column is inclusive, so a tag name starting at 37 takes columns 37 to 48.
  return common::PadName(std::string(textio::ColumnField(line, first, first + kDmcNameWidth - 1)));
}

DmcReader::DmcReader(std::vector<std::string> lines) : reader_(std::move(lines)) {}

std::string DmcReader::Line() {
  auto line = reader_.NextLine();
  if (!line) throw common::FileError::InputPastEnd();
  return std::move(*line);
}

std::string DmcReader::NumberField() {
  auto field = reader_.NextNumberItem();
  if (!field) throw common::FileError::InputPastEnd();
  return std::move(*field);
}

std::int64_t DmcReader::Count() {
  const auto value = textio::ParseDouble(NumberField());
  if (!value) throw common::FileError::TypeMismatch();
  // Clamping comes first because converting a double outside the 64-bit range is undefined. Halves
  // round to even by default, so 2.5 counts as 2.
  const double rounded = std::nearbyint(std::clamp(*value, -kCountCeiling, kCountCeiling));
  return static_cast<std::int64_t>(rounded);
}

DmcHeader DmcReader::ReadHeader() {
  Item("The Title Line", [this] { Line(); });
  Item("The Text After The Title", [this] {
    if (!reader_.NextItem()) throw common::FileError::InputPastEnd();
  });
  DmcHeader header;
  header.nIndep = Item("The Count Of Independents", [this] { return Count(); });
  header.nDep = Item("The Count Of Dependents", [this] { return Count(); });
  header.nCoef = Item("The Count Of Coefficients", [this] { return Count(); });
  return header;
}

void DmcReader::SkipHeaderLines() {
  SkipLines(kHeaderLinesPassedOver);
}

DmcVariable DmcReader::ReadVariable() {
  const std::string line = Line();
  return {DmcName(line, kTagNameColumn),
          std::string(textio::ColumnField(line, kUnitsFirstColumn, kUnitsLastColumn))};
}

std::string DmcReader::ReadNameLine() {
  return DmcName(Line(), 1);
}

std::optional<std::string> DmcReader::PeekNameLine() const {
  // Reading from a copy leaves reader_ where it was, so the same line can still be read
  // afterwards.
  textio::ListReader ahead = reader_;
  const auto line = ahead.NextLine();
  if (!line) return std::nullopt;
  return DmcName(*line, 1);
}

void DmcReader::SkipLines(int count) {
  for (int i = 0; i < count; ++i) Line();
}

void DmcReader::ReadCoefficients(std::span<float> values) {
  for (float& value : values) {
    const std::string field = NumberField();
    const auto single = textio::ParseFloat(field);
    if (single) {
      value = *single;
    } else {
      // A field that parses as a double but not as a float is an overflow; text such as 1.5x is
      // neither, hence a type mismatch.
      throw textio::ParseDouble(field) ? common::FileError::Overflow()
                                       : common::FileError::TypeMismatch();
    }
  }
}

}  // namespace torve::wizard
