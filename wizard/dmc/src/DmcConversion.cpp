/*
 * Converts a DMC model file into a controller's tag file and step-response file. Both conversions
 * go through ReadDmcFileTags, which opens the file, checks the counts and fills the tag table,
 * leaving the reader at the model section. ConvertDmcConfiguration then makes the folder, writes
 * the tags and registers the controller; ConvertDmcModels needs that folder and reads on through
 * the blocks with the same reader. Faults in the file are thrown as DmcReadFault, DmcTagFault or
 * ModelsAborted and shown in a dialog by the function that catches them. Each output file is put
 * together in memory before it is written.
 */
#include "torve/wizard/DmcConversion.h"

#include <algorithm>
#include <span>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Limits.h"
#include "torve/common/Messages.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/TagNameRules.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/ControllerFolder.h"
#include "torve/wizard/Registration.h"

namespace torve::wizard {
namespace {

// The 25 MVs and these 10 DVs make up the 35 independents that WithinDmcLimits lets through, so a
// change to one limit touches the others.
constexpr int kDmcMaxDVs = 10;
// The horizon line of the converted step responses: one coefficient per minute.
constexpr int kDmcHorizonAux = 1;
constexpr int kDmcTimeUnitSeconds = 60;
constexpr const char* kBlankNameText = "Controller Name Cannot Be Blank - Please Reenter";
constexpr const char* kModelTransferText = "Model Transfer Completed For ";
constexpr const char* kNotesPrefix = "Notes: ";
constexpr const char* kDmcNotConvertedText = "Nothing Converted - Please Correct The DMC File";

void Show(ui::Dialogs& dialogs, const std::string& text, ui::Icon icon) {
  ui::MsgBox(dialogs, text, ui::Buttons::OK, icon, kWizardTitle);
}

// A read that failed: its number and description, where it failed, then what it means.
std::string ReadFailureText(const DmcReadFault& fault, const std::string& consequence) {
  return common::ErrorNumberLabel + std::to_string(fault.error.Number()) + kWizardLineBreak +
         common::ErrorDescriptionLabel + fault.error.Description() + kWizardLineBreak +
         fault.where + kWizardLineBreak + consequence;
}

// The closing line for a read failure in the header or the tag lines; a failure in the model
// section closes with kDmcCorruptText instead.
std::string UnreadableText(const std::filesystem::path& dmcFile) {
  return "DMI File " + dmcFile.filename().string() + " May Be Corrupted/Incomplete";
}

// The "or is zero" ending goes to CVs and MVs, which are refused at 0 as well as above the limit.
// A controller without DVs is accepted.
std::string CountText(const char* text, int limit, bool orZero) {
  return std::string(text) + " " + std::to_string(limit) + (orZero ? common::OrIsZeroText : "");
}

// Reader and header stay together because the reader's position matters: it stands just after the
// counts, and later steps go on from there.
struct OpenedDmcFile {
  DmcReader reader;
  DmcHeader header;
};

// The chosen file read from its start up to its counts; nothing after a message when no file is
// chosen or it cannot be read that far.
std::optional<OpenedDmcFile> OpenDmcFile(const std::filesystem::path& dmcFile,
                                         ui::Dialogs& dialogs) {
  if (dmcFile.empty()) {
    Show(dialogs, "No DMC Model File Selected - Please Select One", ui::Icon::Exclamation);
    return std::nullopt;
  }
  // The whole file is taken into memory at once, so the steps after this one no longer depend on
  // the file on disk.
  const fs::Result<std::string> bytes = fs::ReadFile(dmcFile);
  if (!bytes) {
    Show(dialogs, bytes.error().Describe(), ui::Icon::Exclamation);
    return std::nullopt;
  }
  DmcReader reader(textio::SplitLines(bytes.value()));
  try {
    const DmcHeader header = reader.ReadHeader();
    return OpenedDmcFile{std::move(reader), header};
  } catch (const DmcReadFault& fault) {
    Show(dialogs, ReadFailureText(fault, UnreadableText(dmcFile)), ui::Icon::Exclamation);
    return std::nullopt;
  }
}

// The chosen file read through its tag lines into `table`, its header within the limits; nothing
// after a message otherwise.
std::optional<OpenedDmcFile> ReadDmcFileTags(const std::filesystem::path& dmcFile,
                                             ui::Dialogs& dialogs, common::TagTable& table) {
  std::optional<OpenedDmcFile> file = OpenDmcFile(dmcFile, dialogs);
  if (!file) return std::nullopt;
  // This check must come before ReadDmcTags, which throws a plain FileError for counts beyond the
  // limits, and the handlers below do not catch that type.
  if (!WithinDmcLimits(file->header)) {
    Show(dialogs, DmcLimitsText(), ui::Icon::Exclamation);
    return std::nullopt;
  }
  try {
    // Item turns the plain FileError of SkipHeaderLines into a DmcReadFault; without it, a file
    // ending here would escape the handlers below.
    file->reader.Item("The Lines After The Counts", [&] { file->reader.SkipHeaderLines(); });
    // The table is cleared and then filled tag by tag, so after a fault it holds only the tags
    // read so far. Callers must not use it when nothing is returned.
    ReadDmcTags(file->reader, file->header, table, dmcFile.filename().string());
  } catch (const DmcReadFault& fault) {
    Show(dialogs, ReadFailureText(fault, UnreadableText(dmcFile)), ui::Icon::Exclamation);
    return std::nullopt;
  } catch (const DmcTagFault& fault) {
    Show(dialogs, fault.message, ui::Icon::Exclamation);
    return std::nullopt;
  }
  return file;
}

// The name in the box without trailing blanks, when it may name the controller's folder and
// files; nothing after a message otherwise.
std::optional<std::string> UsableName(const std::string& typed, ui::Dialogs& dialogs) {
  // Only trailing blanks are dropped; a leading blank stays in the name and is judged by the
  // syntax check.
  const std::string name = common::TrimRight(typed);
  if (name.empty()) {
    Show(dialogs, kBlankNameText, ui::Icon::None);
    return std::nullopt;
  }
  if (!common::IsUsableControllerName(name)) {
    Show(dialogs, "Controller Name " + name + " - Syntax Not Correct, Please Reenter",
         ui::Icon::None);
    return std::nullopt;
  }
  return name;
}

// The name serves as both folder and file stem: NEW with ".tw0" leads to NEW/NEW.tw0 in the
// offline folder.
std::filesystem::path ControllerFile(const DmcJob& job, const std::string& name,
                                     const char* extension) {
  return fs::NameForWriting(job.offlineDir / name / (name + extension));
}

// Carries the finished message for a name that matches no tag; ConvertDmcModels catches it, so no
// partial data is written.
struct ModelsAborted {
  std::string message;
};

// Converts the model section of `reader` into `data`, one dependent's block at a time. Throws
// ModelsAborted for a name that matches no tag line, DmcReadFault for a field that cannot be read.
void ConvertBlocks(DmcReader& reader, const DmcHeader& header, const common::TagTable& table,
                   const DmcProgress& progress, common::StepResponseFileData& data) {
  // One buffer serves all responses: each one overwrites every element, and the data receives its
  // own copy. The header must have passed the limits, which keep the size between 1 and 480.
  std::vector<float> coefficients(static_cast<std::size_t>(header.nCoef));
  std::string notes;  // the text after "Notes: " so far
  const int numInputs = table.NumInputs();
  for (int cv = 1; cv <= table.NumCV; ++cv) {
    const std::string block = "The Name Line Of Dependent Block " + std::to_string(cv);
    const std::string dependent = reader.Item(block, [&] { return reader.ReadNameLine(); });
    // FindName gives 0 for no match, which is free for that use because the names start at index
    // 1. The block may belong to any CV of the table, not just the one numbered cv.
    if (common::FindName(table.OutputNames, 0, table.NumCV, dependent) == 0) {
      throw ModelsAborted{notes + kDmcCorruptText};
    }
    const std::string dependentName = common::TrimRight(dependent);
    reader.Item("The Lines After The Name Of " + dependentName,
                [&] { reader.SkipLines(kDmcBlockLinesPassedOver); });
    for (int k = 1; k <= numInputs; ++k) {
      const std::string independent =
          reader.Item("The Name Line Of Response " + std::to_string(k) + " Of " + dependentName,
                      [&] { return reader.ReadNameLine(); });
      const std::string response =
          " Of The Response Of " + dependentName + " To " + common::TrimRight(independent);
      // Coefficients are read one at a time, though ReadCoefficients could fill the whole buffer,
      // so that a fault can name the exact one, such as "Coefficient 7 Of The Response Of TI1 To
      // MV1".
      for (std::size_t j = 0; j < coefficients.size(); ++j) {
        reader.Item("Coefficient " + std::to_string(j + 1) + response,
                    [&] { reader.ReadCoefficients(std::span(coefficients).subspan(j, 1)); });
      }
      // The name is checked only after its coefficients, so an unreadable number is reported ahead
      // of an unknown independent.
      if (common::FindName(table.InputNames, 0, numInputs, independent) == 0) {
        throw ModelsAborted{notes + kDmcCorruptText};
      }
      data.Models.push_back({dependent, independent, coefficients});
    }
    // The text is replaced, not extended. If the third block fails on an unknown name, the message
    // begins with the completion note of the second CV; in the first block it has no such start.
    notes = kModelTransferText + common::PadName(table.OutputNames[cv]);
    progress.DependentDone(cv, kNotesPrefix + notes);
  }
}

bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, ui::Dialogs& dialogs) {
  // A path that does not open ends here without a further message from this function.
  if (OpenOutputChecked(path, dialogs) != kOutputOpened) return false;
  if (const fs::Status written = fs::ReplaceFile(path, bytes); !written) {
    Show(dialogs, written.error().Describe(), ui::Icon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace

DmcCounts CountsOf(const DmcHeader& header) {
  DmcCounts counts;
  // With 30 independents this gives 25 MVs and 5 DVs; with 20 it gives 20 MVs, and the negative
  // difference is raised to 0 DVs. The casts to int rely on counts already within the limits.
  counts.NumMV = static_cast<int>(std::min<std::int64_t>(header.nIndep, kDmcMaxMVs));
  counts.NumDV = static_cast<int>(std::max<std::int64_t>(header.nIndep - kDmcMaxMVs, 0));
  counts.NumCV = static_cast<int>(header.nDep);
  counts.NumTags = static_cast<int>(header.nIndep + header.nDep);
  return counts;
}

std::string DmcLimitsText() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  return std::string("Controller Size or Model Length Too Large - Aborting") + kWizardLineBreak +
         "Max Size is: " + std::to_string(kDmcMaxMVs) + " MV; " + std::to_string(common::MaxCV) +
         " CV; " + std::to_string(kDmcMaxDVs) + " DV" + kWizardLineBreak +
         "Max Model Length = " + std::to_string(kDmcMaxCoefficients) + " coefficients";
#pragma GCC diagnostic pop
}

int DmcMovesPerMv(int numMV) {
  if (numMV <= 7) return 5;
  if (numMV <= 9) return 4;
  if (numMV <= 11) return 3;
  return 2;
}

void ReadDmcTags(DmcReader& reader, const DmcHeader& header, common::TagTable& table,
                 const std::string& fileName) {
  // The counts become indexes into the table's arrays below, so they are checked before anything
  // is stored.
  if (!WithinDmcLimits(header)) throw common::FileError::Subscript();
  const DmcCounts counts = CountsOf(header);
  // Starting from a fresh table keeps flags and names of an earlier conversion from mixing with
  // the new ones.
  table = common::TagTable{};
  table.NumMV = counts.NumMV;
  table.NumDV = counts.NumDV;
  table.NumCV = counts.NumCV;
  table.NumTags = counts.NumTags;
  // Builds the fault but does not throw it; each caller writes the throw itself, so the end of the
  // path shows at the call.
  const auto fault = [&fileName](int line, const std::string& what) {
    return DmcTagFault{"DMC File " + fileName + ", Line " + std::to_string(line) + ": " + what +
                       kWizardLineBreak + kDmcNotConvertedText};
  };
  // One list covers independents and dependents, in upper case. A CV "ti1" is therefore refused
  // when an MV is already named "TI1", and the message names the later line.
  std::vector<std::string> seen;
  const auto take = [&](common::Tag& tag, const std::string& item) {
    // The line number is taken before the read, which moves the reader on; afterwards it would
    // point past the faulty line.
    const int line = reader.LineNumber();
    const DmcVariable variable = reader.Item(item, [&] { return reader.ReadVariable(); });
    const std::string name = common::TrimRight(variable.Name);
    if (name.empty()) throw fault(line, "Tag Name Is Blank");
    if (!common::TagNameCharacterProblems(name).empty()) {
      throw fault(line, "Tag Name " + name + " Is Not Valid (A-Z, 0-9, _, - and : Only)");
    }
    if (std::find(seen.begin(), seen.end(), common::ToUpper(name)) != seen.end()) {
      throw fault(line, "Tag Name " + name + " Is Repeated");
    }
    seen.push_back(common::ToUpper(name));
    tag.TagName = variable.Name;
    tag.TagUnits = variable.Units;
    // Returns the name with its padding, so that InputNames and OutputNames hold the same 16
    // characters as the tag.
    return variable.Name;
  };
  for (int i = 1; i <= counts.NumMV; ++i) {
    common::Tag& tag = table.Tags[i];
    table.InputNames[i] = take(tag, "The Tag Line Of Independent " + std::to_string(i));
    tag.TagSpFlag = tag.TagSafetyFlag = tag.TagEconFlag = 'X';
  }
  // The file lists all independents before the dependents, so the DVs must be read before the CVs,
  // although the table stores them last. With 27 independents and 3 dependents, independent 26
  // goes to Tags[29] and InputNames[26], and the CVs then fill Tags[26] to Tags[28].
  for (int i = 1; i <= counts.NumDV; ++i) {
    common::Tag& tag = table.Tags[counts.NumMV + counts.NumCV + i];
    table.InputNames[counts.NumMV + i] =
        take(tag, "The Tag Line Of Independent " + std::to_string(counts.NumMV + i));
    tag.TagDvFlag = 'X';
  }
  for (int i = 1; i <= counts.NumCV; ++i) {
    common::Tag& tag = table.Tags[counts.NumMV + i];
    table.OutputNames[i] = take(tag, "The Tag Line Of Dependent " + std::to_string(i));
    tag.TagQualityFlag = 'X';
  }
  // Counts that miss a tag line, or take one too many, leave the model section elsewhere.
  if (counts.NumCV > 0) {
    // Peeking leaves the reader on this line, which ConvertBlocks needs as the name line of its
    // first block. A file that ends here is refused too.
    const std::optional<std::string> first = reader.PeekNameLine();
    if (!first || common::FindName(table.OutputNames, 0, counts.NumCV, *first) == 0) {
      throw fault(reader.LineNumber(),
                  "The Counts Do Not Match The Tag Lines (No Dependent's Model Begins Here)");
    }
  }
}

int WriteDmcTagFile(const std::filesystem::path& path, const std::string& name,
                    common::TagTable& table, ui::WallTime now, ui::Dialogs& dialogs) {
  // The flags decide the roles, and the table's counts are overwritten with the result before they
  // are checked and written.
  const common::RoleCounts counts = common::CountRoles(table);
  table.NumMV = counts.NumMV;
  table.NumDV = counts.NumDV;
  table.NumCV = counts.NumCV;
  bool refused = false;
  // Showing a refusal does not stop the checks: a table with neither CVs nor MVs brings up two
  // messages before the function returns. Nothing is opened until all three checks pass.
  const auto refuse = [&](const std::string& text) {
    Show(dialogs, text, ui::Icon::Exclamation);
    refused = true;
  };
  if (counts.NumCV > common::MaxCV || counts.NumCV <= 0) {
    refuse(CountText(common::TooManyCvText, common::MaxCV, true));
  }
  if (counts.NumDV > kDmcMaxDVs) refuse(CountText(common::TooManyDvText, kDmcMaxDVs, false));
  if (counts.NumMV > kDmcMaxMVs || counts.NumMV <= 0) {
    refuse(CountText(common::TooManyMvText, kDmcMaxMVs, true));
  }
  if (refused) return kDmcCountsRefused;

  if (OpenOutputChecked(path, dialogs) != kOutputOpened) return kDmcTagFileFailed;
  std::vector<std::string> lines = textio::ControllerFileHeader(name, textio::LocalFields(now));
  // The order is MVs, DVs, CVs, trajectory points, moves per MV. For 8 MVs, 2 DVs and 3 CVs the
  // values are 8, 2, 3, 15 and 4.
  lines.push_back(textio::ListLineBuilder()
                      .Integer(table.NumMV)
                      .Integer(table.NumDV)
                      .Integer(table.NumCV)
                      .Integer(common::TagFileTrajectoryPoints)
                      .Integer(DmcMovesPerMv(table.NumMV))
                      .Str());
  common::AppendTagFileBody(lines, table);
  try {
    common::ReplaceLines(path, lines);
  } catch (const common::FileError& error) {
    Show(dialogs, error.Description(), ui::Icon::Exclamation);
    return kDmcTagFileFailed;
  }
  return kDmcTagFileWritten;
}

// Gives the counts as they stand in the file; the limits are not applied here, so a header too
// large to convert is still returned.
std::optional<DmcHeader> ReadDmcHeader(const std::filesystem::path& dmcFile, ui::Dialogs& dialogs) {
  std::optional<OpenedDmcFile> file = OpenDmcFile(dmcFile, dialogs);
  if (!file) return std::nullopt;
  return file->header;
}

bool ConvertDmcConfiguration(const DmcJob& job, common::TagTable& table) {
  // The file is read before the name is looked at, so a problem in the file is reported first and
  // no folder is made for it.
  if (!ReadDmcFileTags(job.dmcFile, job.dialogs, table)) return false;
  const std::string name = common::TrimRight(job.name);
  if (name.empty()) {
    Show(job.dialogs, kBlankNameText, ui::Icon::None);
    return false;
  }
  if (!MakeControllerFolder(job.offlineDir, name, job.dialogs)) return false;
  // Registration waits for a written tag file, so a failed write adds no database entry here.
  // Neither that failure nor the outcome of the registration changes the return value.
  if (WriteDmcTagFile(ControllerFile(job, name, ".TV1"), name, table, job.now, job.dialogs) ==
      kDmcTagFileWritten) {
    AddToControllerDatabase(job.offlineDir, name, job.dialogs);
  }
  return true;
}

bool ConvertDmcModels(const DmcJob& job, common::TagTable& table, const DmcProgress& progress) {
  const std::optional<std::string> name = UsableName(job.name, job.dialogs);
  if (!name) return false;
  // The models go into the folder that the configuration step made; this function does not create
  // it.
  if (!fs::FolderExists(job.offlineDir / *name)) {
    Show(job.dialogs,
         "Controller Folder " + (job.offlineDir / *name).string() +
             " Not Found - Please Create The Configuration First",
         ui::Icon::Exclamation);
    return false;
  }
  // The tags come from the DMC file again, not from the tag file on disk, and replace whatever the
  // caller's table held.
  std::optional<OpenedDmcFile> file = ReadDmcFileTags(job.dmcFile, job.dialogs, table);
  if (!file) return false;
  // This happens before the blocks are converted, so the entry stays even when the conversion is
  // broken off below.
  AddToControllerDatabase(job.offlineDir, *name, job.dialogs);

  const textio::DateTimeFields now = textio::LocalFields(job.now);
  common::StepResponseFileData data;
  data.Name = *name;
  data.Date = textio::FormatDate(now);
  data.Time = textio::FormatTime(now);
  data.Horizon = static_cast<int>(file->header.nCoef);
  data.HorizonAux = kDmcHorizonAux;
  data.TimeUnit = kDmcTimeUnitSeconds;
  // Begin can be called only now, since the number of CVs is known once the tags are read.
  progress.Begin(table.NumCV);
  try {
    // The responses collect in memory, and both handlers return before the write, which is what
    // keeps an earlier .tw0 intact after a fault.
    ConvertBlocks(file->reader, file->header, table, progress, data);
  } catch (const ModelsAborted& aborted) {
    Show(job.dialogs, aborted.message, ui::Icon::Stop);
    return false;
  } catch (const DmcReadFault& fault) {
    Show(job.dialogs, ReadFailureText(fault, kDmcCorruptText), ui::Icon::Stop);
    return false;
  }
  return WriteWhole(ControllerFile(job, *name, ".tw0"),
                    common::StepResponseFileText(data, common::OrdinateBlanks::After), job.dialogs);
}

}  // namespace torve::wizard
