#pragma once
// Damaged copies of a sound interface file for the readers' properties: one edit of one line (its
// last item dropped or doubled, a quote or a line end inside it, a ".0" after a number), the items
// of lines as a list reader takes them, and an oracle that finds, for the texts and numbers a read
// took, the place in the file each came from, so a read of a damaged copy can be checked against
// the items that stand at those places in the copy.

#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "torve/common/Text.h"
#include "torve/processlink/DcsTagConfig.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink::testing::mutants {

// One edit of one line of a sound file, as a damaged copy might hold it.
enum class Edit {
  DropLastItem,
  DoubleLastItem,
  QuoteInLastItem,
  LineEndInLastItem,
  NumberWithPoint
};

inline constexpr Edit AllEdits[] = {Edit::DropLastItem, Edit::DoubleLastItem, Edit::QuoteInLastItem,
                                    Edit::LineEndInLastItem, Edit::NumberWithPoint};

// The position of the comma that begins the line's last item (outside quotes); npos for none.
inline std::size_t LastComma(const std::string& line) {
  bool quoted = false;
  std::size_t comma = std::string::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) comma = i;
  }
  return comma;
}

// The line or lines `line` becomes under `edit`; nothing when the edit does not apply.
inline std::optional<std::vector<std::string>> Edited(const std::string& line, Edit edit) {
  const std::size_t comma = LastComma(line);
  const std::size_t last = comma == std::string::npos ? 0 : comma + 1;
  const std::size_t middle = last + (line.size() - last) / 2;
  switch (edit) {
    case Edit::DropLastItem:
      if (comma == std::string::npos) return std::nullopt;
      return std::vector<std::string>{line.substr(0, comma)};
    case Edit::DoubleLastItem:
      return std::vector<std::string>{line + "," + line.substr(last)};
    case Edit::QuoteInLastItem:
      if (line.size() - last < 3) return std::nullopt;
      return std::vector<std::string>{line.substr(0, middle) + "\"" + line.substr(middle)};
    case Edit::LineEndInLastItem:
      if (line.size() - last < 3) return std::nullopt;
      return std::vector<std::string>{line.substr(0, middle), line.substr(middle)};
    case Edit::NumberWithPoint:
      if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.back())))
        return std::nullopt;
      return std::vector<std::string>{line + ".0"};
  }
  return std::nullopt;
}

// Whether the line is a section's marker or an option line, which no edit is made to.
inline bool IsMarkerOrOption(const std::string& line) {
  for (const char* fixed : {"END TORVE-DCS", "END MDB", "MISC MDB", "TRAJ PRED", "END PRED",
                            "VERSION INFO", "END VER", "RESTART", "LABTIME", "OPTION"})
    if (line.find(fixed) != std::string::npos) return true;
  return false;
}

// How a failure names a mutant: the edited line's 1-based number, the edit and the line now.
inline std::string Label(std::size_t at, Edit edit, const std::vector<std::string>& mutant) {
  return "line " + std::to_string(at + 1) + " edit " + std::to_string(static_cast<int>(edit)) +
         ": " + mutant[at];
}

// `lines` with line `at` (0-based) replaced by `edited`.
inline std::vector<std::string> Replaced(std::vector<std::string> lines, std::size_t at,
                                         const std::vector<std::string>& edited) {
  lines.erase(lines.begin() + static_cast<long>(at));
  lines.insert(lines.begin() + static_cast<long>(at), edited.begin(), edited.end());
  return lines;
}

// An item as the properties compare it: a number by its value, a text as it stands.
inline std::string ItemValue(const std::string& item) {
  const auto number = textio::ParseDouble(item);
  return number ? std::to_string(*number) : item;
}

// Every item of the lines in order, as a list reader takes them (ItemValue).
inline std::vector<std::string> Items(const std::vector<std::string>& lines) {
  textio::ListReader reader(lines);
  std::vector<std::string> items;
  while (const auto item = reader.NextItem()) items.push_back(ItemValue(*item));
  return items;
}

// A field or item as the oracle compares them: ItemValue less trailing blanks (the readers pad or
// trim some texts to their width).
inline std::string Normalized(const std::string& value) {
  return common::TrimRight(ItemValue(value));
}

// Every text and number of the tables a read fills, named, with its Normalized value; empty texts
// are left out (they come from no item).
inline std::map<std::string, std::string> Fields(const DcsTagConfig& c) {
  std::map<std::string, std::string> fields;
  const auto add = [&fields](const std::string& name, const std::string& value) {
    if (!value.empty()) fields[name] = Normalized(value);
  };
  const auto table = [&add](const char* name, const auto& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t col = 0; col < rows[r].size(); ++col)
        add(std::string(name) + "[" + std::to_string(r) + "][" + std::to_string(col) + "]",
            rows[r][col]);
  };
  const auto list = [&add](const char* name, const auto& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      if constexpr (std::is_same_v<std::decay_t<decltype(values[k])>, std::string>)
        add(std::string(name) + "[" + std::to_string(k) + "]", values[k]);
      else
        add(std::string(name) + "[" + std::to_string(k) + "]", std::to_string(values[k]));
    }
  };
  table("InputDcsTags", c.InputDcsTags);
  table("CvDcsTags", c.CvDcsTags);
  list("AttributeSuffixes", c.AttributeSuffixes);
  list("InitRequestCodes", c.InitRequestCodes);
  list("InitAckCodes", c.InitAckCodes);
  list("MiscTagList", c.MiscTagList);
  list("PredictionTimes", c.PredictionTimes);
  list("VersionTags", c.VersionTags);
  list("CvLabYearTag", c.CvLabYearTag);
  list("CvLabDateTag", c.CvLabDateTag);
  list("CvLabTimeTag", c.CvLabTimeTag);
  for (const auto& [name, value] :
       std::map<std::string, std::string>{{"DcsType", c.DcsType},
                                          {"LinkServer1", c.LinkServer1},
                                          {"LinkServer2", c.LinkServer2},
                                          {"LinkTopic", c.LinkTopic},
                                          {"LinkProgram", c.LinkProgram},
                                          {"InterfaceKind", c.InterfaceKind},
                                          {"MasterSwitchTag", c.MasterSwitchTag},
                                          {"WatchdogTag", c.WatchdogTag},
                                          {"PredControlTag", c.PredControlTag},
                                          {"AbortCodeTag", c.AbortCodeTag},
                                          {"ServiceFactorTag", c.ServiceFactorTag},
                                          {"StandbyTag", c.StandbyTag},
                                          {"ResetPredictionsTag", c.ResetPredictionsTag},
                                          {"PredictionTimeTag", c.PredictionTimeTag},
                                          {"LabUpdateSwitchTag", c.LabUpdateSwitchTag},
                                          {"LoopHandshake", c.LoopHandshake},
                                          {"GoodQualityCode", std::to_string(c.GoodQualityCode)},
                                          {"AtwOption", std::to_string(c.AtwOption)},
                                          {"HandshakeCode", std::to_string(c.HandshakeCode)},
                                          {"MiscTagCount", std::to_string(c.MiscTagCount)},
                                          {"HistoryLength", std::to_string(c.HistoryLength)}})
    add(name, value);
  return fields;
}

// An item's place in a file: its 0-based line and its 0-based index among that line's items.
struct Place {
  std::size_t line, item;
};

// For every field of `read` (Fields) whose value stands at exactly one place of `lines`, that
// place. A value found at no place (a default, a value the reader derived) or at several is left
// out: a read cannot show which item it came from.
inline std::map<std::string, Place> FieldPlaces(const DcsTagConfig& read,
                                                const std::vector<std::string>& lines) {
  std::multimap<std::string, Place> places;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const auto items = Items({lines[line]});
    for (std::size_t item = 0; item < items.size(); ++item)
      places.insert({Normalized(items[item]), {line, item}});
  }
  std::map<std::string, Place> fields;
  for (const auto& [name, value] : Fields(read)) {
    if (places.count(value) == 1) fields.emplace(name, places.find(value)->second);
  }
  return fields;
}

// The items of a mutant of the sound file, whose line `at` became `edited` lines, by the places
// of the sound file: line `at` holds the items of the lines it became, and the lines after it
// their own items.
inline std::vector<std::string> ItemsAt(const std::vector<std::string>& mutant, std::size_t at,
                                        std::size_t edited, std::size_t line) {
  if (line < at) return Items({mutant[line]});
  if (line > at) return Items({mutant[line + edited - 1]});
  return Items(std::vector<std::string>(mutant.begin() + static_cast<long>(at),
                                        mutant.begin() + static_cast<long>(at + edited)));
}

// How a read of a mutant departs from the mutant as it stands, each as a sentence: a field whose
// place (FieldPlaces of the sound file) holds another item in the mutant, or no item (unless the
// field is empty and among `mayLack`, whose records the layout lets end before them), and an item
// the edited line gained beyond the sound line's, which no field can have taken.
inline std::vector<std::string> Departures(const DcsTagConfig& taken,
                                           const std::map<std::string, Place>& places,
                                           const std::set<std::string>& mayLack,
                                           const std::vector<std::string>& sound,
                                           const std::vector<std::string>& mutant, std::size_t at,
                                           std::size_t edited) {
  const auto fields = Fields(taken);
  std::vector<std::string> departures;
  for (const auto& [name, place] : places) {
    const auto field = fields.find(name);
    const std::string value = field == fields.end() ? std::string() : field->second;
    const auto items = ItemsAt(mutant, at, edited, place.line);
    if (place.item >= items.size()) {
      if (value.empty() && mayLack.count(name) != 0) continue;
      departures.push_back(name + " holds '" + value + "', the file no item");
    } else if (value != Normalized(items[place.item])) {
      departures.push_back(name + " holds '" + value + "', the file '" +
                           Normalized(items[place.item]) + "'");
    }
  }
  const auto gained = ItemsAt(mutant, at, edited, at);
  for (std::size_t item = Items({sound[at]}).size(); item < gained.size(); ++item)
    departures.push_back("item " + std::to_string(item + 1) + " '" + gained[item] +
                         "' of the edited line taken by no field");
  return departures;
}

}  // namespace torve::processlink::testing::mutants
