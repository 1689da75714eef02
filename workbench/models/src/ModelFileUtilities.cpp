#include "torve/models/ModelFileUtilities.h"

#include <algorithm>
#include <map>

#include "torve/common/ControllerName.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/ui/Dialogs.h"

namespace torve::models {
namespace {

using common::StepResponseModel;

constexpr std::array<std::pair<ModelUtility, const char*>, 5> kCaptions{{
    {ModelUtility::Scale, "SCALE"},
    {ModelUtility::Copy, "COPY"},
    {ModelUtility::Compact, "COMPACT"},
    {ModelUtility::Compress, "COMPRESS"},
    {ModelUtility::Extract, "EXTRACT"},
}};

constexpr const char* kSelectEachList =
    "Please Select A Tag Name from each List and At Least 1 Model File";
constexpr const char* kSelectNotAll =
    "Please Select A Tag Name (Not ALL) from each List and At Least 1 Model File";
constexpr const char* kSelectFile = "Please Select At Least 1 Model File";
constexpr const char* kUnreadable = "Unable To Read Model File ";
constexpr const char* kUnwritable = "Unable To Write Model File ";

bool IsAll(const std::optional<std::string>& choice) {
  return choice && *choice == AllTags;
}

// Whether a name of the file matches a list's choice: "All", or the same name once trailing
// blanks are removed on both sides.
bool Matches(const std::optional<std::string>& choice, const std::string& name) {
  return IsAll(choice) || (choice && common::PadName(*choice) == common::PadName(name));
}

bool IsFromPair(const UtilityChoices& c, const StepResponseModel& m) {
  return Matches(c.FromCv, m.CvName) && Matches(c.FromInput, m.InputName);
}

bool IsToPair(const UtilityChoices& c, const StepResponseModel& m) {
  return c.ToCv && c.ToInput && common::PadName(*c.ToCv) == common::PadName(m.CvName) &&
         common::PadName(*c.ToInput) == common::PadName(m.InputName);
}

bool AllZero(const std::vector<float>& ordinates) {
  return std::all_of(ordinates.begin(), ordinates.end(), [](float y) { return y == 0.0f; });
}

void Message(const common::ControllerFiles& files, const std::string& text) {
  ui::MsgBox(files.dialogs, text, ui::Buttons::OK, ui::Icon::Exclamation, common::WorkbenchTitle);
}

// The models of one file after `utility`.
std::vector<StepResponseModel> Rewrite(const common::TagTable& tags, const common::ModelData& model,
                                       ModelUtility utility, const UtilityChoices& c, int n,
                                       std::vector<StepResponseModel> models) {
  std::vector<StepResponseModel> out;
  // COMPACT: the last model of each of the controller's pairs whose source names this file.
  std::map<std::pair<int, int>, std::vector<float>> kept;
  for (auto& m : models) {
    if (IsFromPair(c, m)) {
      for (float& y : m.Ordinates) y *= c.Factor;
    }
    if (utility == ModelUtility::Compress && AllZero(m.Ordinates)) continue;
    if (utility == ModelUtility::Copy && IsToPair(c, m)) continue;
    if (utility == ModelUtility::Extract && !IsFromPair(c, m)) continue;
    if (utility == ModelUtility::Compact) {
      const int cv = common::FindName(tags.OutputNames, 0, tags.NumCV, m.CvName);
      const int input = common::FindName(tags.InputNames, 0, tags.NumInputs(), m.InputName);
      if (cv > 0 && input > 0 && model.ModelSource[cv][input] == static_cast<char>('0' + n)) {
        kept[{cv, input}] = std::move(m.Ordinates);
      }
      continue;
    }
    const bool copyHere = utility == ModelUtility::Copy && IsFromPair(c, m);
    out.push_back(m);
    if (copyHere)
      out.push_back({common::PadName(*c.ToCv), common::PadName(*c.ToInput), m.Ordinates});
  }
  for (auto& [pair, ordinates] : kept) {
    out.push_back(
        {tags.OutputNames[pair.first], tags.InputNames[pair.second], std::move(ordinates)});
  }
  return out;
}

}  // namespace

std::string UtilityCaption(ModelUtility utility) {
  for (const auto& [u, caption] : kCaptions) {
    if (u == utility) return caption;
  }
  return {};
}

std::optional<ModelUtility> UtilityFromCaption(const std::string& caption) {
  for (const auto& [u, text] : kCaptions) {
    if (caption == text) return u;
  }
  return std::nullopt;
}

std::string ModelFileLine(const std::string& name, int n) {
  return common::ControllerFileName(name, ".TW" + std::to_string(n));
}

std::vector<int> ExistingModelFiles(const common::ControllerFiles& files) {
  std::vector<int> found;
  for (int n = 0; n < common::StepResponseFiles; ++n) {
    if (fs::FileExists(files.folder / ModelFileLine(files.name, n))) found.push_back(n);
  }
  return found;
}

std::optional<std::string> CheckUtilityChoices(ModelUtility utility, const UtilityChoices& c) {
  const bool noFile = std::none_of(c.Files.begin(), c.Files.end(), [](bool f) { return f; });
  switch (utility) {
    case ModelUtility::Scale:
    case ModelUtility::Extract:
      if (!c.FromInput || !c.FromCv || noFile) return kSelectEachList;
      break;
    case ModelUtility::Copy:
      if (!c.FromInput || !c.FromCv || !c.ToInput || !c.ToCv || noFile || IsAll(c.FromInput) ||
          IsAll(c.FromCv)) {
        return kSelectNotAll;
      }
      break;
    case ModelUtility::Compact:
    case ModelUtility::Compress:
      if (noFile) return kSelectFile;
      break;
  }
  return std::nullopt;
}

std::string RunModelFileUtility(const common::ControllerFiles& files, const common::TagTable& tags,
                                const common::ModelData& model, ModelUtility utility,
                                const UtilityChoices& choices, const UtilityLabel& label) {
  // A copy of a pair onto itself would drop the model and write it back unchanged at best.
  const bool copyOntoItself =
      utility == ModelUtility::Copy &&
      common::PadName(*choices.FromCv) == common::PadName(*choices.ToCv) &&
      common::PadName(*choices.FromInput) == common::PadName(*choices.ToInput);
  for (int n = 0; n < common::StepResponseFiles; ++n) {
    if (!choices.Files[n]) continue;
    const std::string line = ModelFileLine(files.name, n);
    label(line);
    const auto path = fs::FindFile(files.folder / line);
    if (path && !copyOntoItself) {
      const auto bytes = fs::ReadFile(*path);
      auto read = bytes ? common::ReadStepResponseFile(bytes.value(), common::NameColumns::Quoted)
                        : common::StepResponseRead{};
      if (!read.Complete || read.Data.Horizon > common::MaxModelHorizon) {
        Message(files, kUnreadable + path->filename().string());
      } else {
        auto data = std::move(read.Data);
        data.Models = Rewrite(tags, model, utility, choices, n, std::move(data.Models));
        const auto target =
            utility == ModelUtility::Extract
                ? fs::NameForWriting(files.folder / common::ControllerFileName(
                                                        files.name, "_e.TW" + std::to_string(n)))
                : *path;
        if (!fs::ReplaceFile(target, common::StepResponseFileText(data))) {
          Message(files, kUnwritable + target.filename().string());
        }
      }
    }
    common::WaitSeconds(files.clock, 0.2f);
  }
  std::string name = files.name.substr(0, common::ControllerNameWidth);
  name.resize(common::ControllerNameWidth, ' ');
  return name + (utility == ModelUtility::Extract ? "_e Files Created" : " - Completed");
}

}  // namespace torve::models
