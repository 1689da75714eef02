#pragma once
// Free-format reading of records (lines), the way the computation library and the identification
// program read every text file: items separated by commas and/or blanks, texts between
// apostrophes or double quotes, line ends acting as separators. Each read starts at the beginning
// of the next record, takes its items across as many records as it needs and drops whatever is
// left of its last record; a read of no items skips one record.
//
// Items: a number for a numeric target (see ParseFloat/ParseDouble; an integer target takes only
// a whole number without point or exponent); a quoted text, or an unquoted item, for a text
// target (a doubled quote inside a quoted text stands for one quote). Two commas with only blanks
// between them are a null item, which leaves its target unchanged. An item holding an asterisk
// is a conversion error for a numeric target: repeat counts such as 3*1.0 are not read, so a
// field of asterisks written for a value that did not fit never reads as a number.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace torve::textio {

// Where one item of a read goes. A text target receives the item blank-padded or cut to `width`
// characters, as a fixed-length text of the files; width 0 keeps the item at its own length.
class FreeTarget {
 public:
  FreeTarget(std::int16_t& target) : target_(&target) {}
  FreeTarget(std::int32_t& target) : target_(&target) {}
  FreeTarget(float& target) : target_(&target) {}
  FreeTarget(double& target) : target_(&target) {}
  FreeTarget(std::string& target, std::size_t width = 0) : target_(TextRef{&target, width}) {}

  struct TextRef {
    std::string* text;
    std::size_t width;
  };
  const std::variant<std::int16_t*, std::int32_t*, float*, double*, TextRef>& Target() const {
    return target_;
  }

 private:
  std::variant<std::int16_t*, std::int32_t*, float*, double*, TextRef> target_;
};

enum class ReadResult {
  kOk,               // every target received its item (or a null item)
  kEndOfFile,        // the records ran out first; the targets filled before keep their values
  kConversionError,  // an item did not fit its target; the targets filled before keep theirs
};

class FreeFormatReader {
 public:
  // Reads from `lines` (see SplitLines), positioned before the first record.
  explicit FreeFormatReader(std::vector<std::string> lines);

  // One read of the targets in order. After kOk the position is the record after the last one
  // used. After kEndOfFile the position is the end. After kConversionError the position is the
  // beginning of the record holding the bad item, so stepping back one record returns to the
  // record before it (a read of three integers that runs from a one-integer record into a text
  // record fails; one step back and a read of one integer then take the integer).
  ReadResult Read(std::initializer_list<FreeTarget> targets);
  ReadResult Read(std::span<const FreeTarget> targets);
  // One read that fills every element of `values` in order, across records (an empty span is a
  // read of no items and skips one record).
  ReadResult ReadAll(std::span<float> values);
  ReadResult ReadAll(std::span<double> values);
  ReadResult ReadAll(std::span<std::int32_t> values);
  ReadResult ReadAll(std::span<std::string> values, std::size_t width);

  // Skips one record (a read of no items): kOk, or kEndOfFile when there is none left.
  ReadResult SkipRecord();
  // Steps back one record; false (and no move) at the first record.
  bool BackRecord();

  // True when no record is left to read.
  bool AtEnd() const { return next_ >= lines_.size(); }
  // 0-based index of the record the next read starts with.
  std::size_t RecordIndex() const { return next_; }
  // The whole text of the record last touched by a read (the record a failed read stopped in);
  // empty before the first read. Kept for the event log.
  const std::string& LastRecord() const { return last_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string last_;
};

}  // namespace torve::textio
