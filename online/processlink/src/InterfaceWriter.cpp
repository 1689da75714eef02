/*
 * Builds the text of a controller's interface file from the displayed controller's tag table and
 * the link configuration, then writes it out. The entry point stamps the displayed controller with
 * the current date and time, has the whole file composed in memory, and opens the output only if
 * no text was found unfit. Helpers add the attribute and tag lines to one shared collector, which
 * keeps the lines in order and remembers the first unfit text. After a successful write, the link
 * tag list may be rebuilt and written from the same configuration.
 */
#include <string_view>

#include "LinkContext.h"
#include "torve/common/Limits.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/LinkTagList.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"

namespace torve::processlink {
namespace {

// Collects the file's lines and notes the first text that the file could not hold: the layout
// has no escape for a double quote, and a line end would split its record.
class InterfaceLines {
 public:
  // A line of one quoted text.
  void Text(const std::string& text, std::string_view field) {
    lines_.push_back(textio::ListLineBuilder().Text(Checked(text, field)).Str());
  }
  // A quoted text checked for the file.
  const std::string& Checked(const std::string& text, std::string_view field) {
    // Only the first unfit text is recorded, so with bad texts in both LinkTopic and WatchdogTag
    // the report names LinkTopic, which is composed earlier. Composing carries on afterwards, and
    // the text is returned unchanged.
    if (bad_.empty() && HoldsWhatNoTextCarries(text)) bad_ = field;
    return text;
  }
  // Takes a finished line as it is; a caller that builds one from configured texts must pass each
  // through Checked first.
  void Line(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& BadField() const { return bad_; }

 private:
  std::vector<std::string> lines_;
  std::string bad_;
};

std::string AttributeValueText(const DcsTagConfig& config, AttributeValue value) {
  switch (value) {
    case AttributeValue::GoodQualityCode:
      return std::to_string(config.GoodQualityCode);
    case AttributeValue::AtwOption:
      return std::to_string(config.AtwOption);
    case AttributeValue::HandshakeCode:
      return std::to_string(config.HandshakeCode);
    // The init request and init acknowledge kinds hold a list of codes, not one, and
    // AddAttributeLines handles them before calling here.
    default:
      return NoCodeValue;
  }
}

void AddAttributeLines(const DcsTagConfig& config, InterfaceLines& out) {
  // The attribute table and the suffixes share one index that starts at 1, so entry k of each must
  // describe the same attribute.
  for (int k = 1; k <= AttributeCount; ++k) {
    const Attribute& a = Attributes()[k];
    textio::ListLineBuilder line;
    line.Text(out.Checked(config.AttributeSuffixes[k], a.name));
    if (a.value == AttributeValue::InitRequestCodes || a.value == AttributeValue::InitAckCodes) {
      const auto& codes = a.value == AttributeValue::InitRequestCodes ? config.InitRequestCodes
                                                                      : config.InitAckCodes;
      // These two attributes put CodeCount values after the suffix, where the others put a single
      // one.
      for (int c = 1; c <= CodeCount; ++c) line.Text(std::to_string(codes[c]));
    } else {
      line.Text(AttributeValueText(config, a.value));
    }
    out.Line(line.Str());
  }
}

template <class Row>
void AddTagLine(const std::string& name, const Row& row, int columns, InterfaceLines& out) {
  textio::ListLineBuilder line;
  line.Text(out.Checked(name, "TagName"), common::TagNameWidth);
  // A bad cell is reported under the row's variable name, which tells the user which row to
  // correct; a bad name is reported as TagName.
  for (int column = 1; column <= columns; ++column) line.Text(out.Checked(row[column], name));
  out.Line(line.Str());
}

std::vector<std::string> InterfaceFileLines(online::OnlineState& state, const DcsTagConfig& c,
                                            std::string& badField) {
  const online::ControllerContext& ctx = state.Displayed();
  const common::TagTable& tags = ctx.Tags;
  const int n = tags.NumMV, nc = tags.NumCV, d = tags.NumDV;
  InterfaceLines out;
  out.Text("VERSION 5.6.5 ", "");
  out.Line(textio::ListLineBuilder().Text(ctx.Name, common::ControllerNameWidth).Str());
  out.Text(ctx.FileDate, "FileDate");
  out.Text(ctx.FileTime, "FileTime");
  out.Text(c.DcsType, "DcsType");
  out.Line(textio::ListLineBuilder()
               .Text(out.Checked(c.LinkServer1, "LinkServer1"))
               .Text(out.Checked(c.LinkServer2, "LinkServer2"))
               .Str());
  out.Text(c.LinkTopic, "LinkTopic");
  out.Text(c.LinkProgram, "LinkProgram");
  out.Text(c.InterfaceKind, "InterfaceKind");
  // A period outside the link frequency's range (none read yet, as without a queue entry) is
  // written as the default the reader would take in its place.
  const int period = LinkPeriodOf(state);
  out.Line(std::to_string(
      period >= MinimumLinkPeriod && period <= MaximumLinkPeriod ? period : DefaultLinkPeriod));
  // The counts go out as MV, DV, CV, while the tag rows below follow as MV, CV, DV.
  out.Line(textio::ListLineBuilder().Integer(n).Integer(d).Integer(nc).Str());
  out.Text(c.MasterSwitchTag, "MasterSwitchTag");
  out.Text(c.WatchdogTag, "WatchdogTag");
  out.Text(c.PredControlTag, "PredControlTag");
  out.Text(c.AbortCodeTag, "AbortCodeTag");
  out.Text(c.ServiceFactorTag, "ServiceFactorTag");
  out.Text(c.StandbyTag, "StandbyTag");
  AddAttributeLines(c, out);
  out.Text("END TORVE-DCS ATTR", "");
  // Each row under the name of its own variable, whatever the order of the tag file's lines.
  for (int i = 1; i <= n; ++i) AddTagLine(tags.InputNames[i], c.InputDcsTags[i], MvColumns, out);
  for (int j = 1; j <= nc; ++j) AddTagLine(tags.OutputNames[j], c.CvDcsTags[j], CvColumns, out);
  // DVs follow the MVs in the input arrays: with 3 MVs and 2 DVs, they are read from entries 4 and
  // 5.
  for (int k = 1; k <= d; ++k)
    AddTagLine(tags.InputNames[n + k], c.InputDcsTags[n + k], DvColumns, out);
  out.Text("END TORVE-DCS TAGS", "");
  out.Text(c.PredictionTimeTag, "PredictionTimeTag");
  // These suffixes come from the same array as the attribute suffixes, starting at
  // TrajectorySuffixFirst.
  for (int p = TrajectorySuffixFirst; p <= SuffixCount; ++p)
    out.Text(c.AttributeSuffixes[p], "AttributeSuffixes");
  out.Text(c.LoopHandshake, "LoopHandshake");
  out.Text(c.ResetPredictionsTag, "ResetPredictionsTag");
  out.Text("MISC MDB TAGS", "");
  out.Line(textio::ListLineBuilder().Integer(c.MiscTagCount).Integer(c.HistoryLength).Str());
  for (int m = 1; m <= c.MiscTagCount && m <= MaxMiscTags; ++m)
    out.Text(c.MiscTagList[m], "MiscTagList");
  out.Text("END MDB TAGS", "");
  out.Text("TRAJ PRED TIMES", "");
  for (int p = 1; p <= PredictionPoints; ++p) out.Line(std::to_string(c.PredictionTimes[p]));
  out.Text("END PRED TIMES", "");
  out.Text("VERSION INFORMATION", "");
  out.Text(c.VersionTags[1], "VersionTags");
  out.Text(c.VersionTags[2], "VersionTags");
  out.Text("END VER INFO", "");
  out.Text(c.LinkAutoRestart ? "RESTART I/F: YES" : "RESTART I/F: NO", "");
  out.Text("START LABTIME TAGS", "");
  out.Text(c.LabUpdateSwitchTag, "LabUpdateSwitchTag");
  // The output names need no check here, because the CV tag rows above already passed the same
  // names through Checked.
  for (int j = 1; j <= nc; ++j)
    out.Line(textio::ListLineBuilder()
                 .Text(tags.OutputNames[j], common::TagNameWidth)
                 .Text(out.Checked(c.CvLabYearTag[j], "CvLabYearTag"))
                 .Text(out.Checked(c.CvLabDateTag[j], "CvLabDateTag"))
                 .Text(out.Checked(c.CvLabTimeTag[j], "CvLabTimeTag"))
                 .Str());
  out.Text("END LABTIME TAGS", "");
  out.Text(c.LabModelOption ? "LAB OPTION I/F: YES" : "LAB OPTION I/F: NO", "");
  // Any option that does not equal ALT with its trailing blank is written as ONE.
  out.Text(c.WatchdogOption == "ALT " ? "WD OPTION I/F: ALT " : "WD OPTION I/F: ONE ", "");
  // Read after the last line is added, so that it covers every checked text. The lines are
  // returned even when a text was unfit, so the caller must look at badField before using them.
  badField = out.BadField();
  return out.Lines();
}

}  // namespace

// Returns false when there is no path for the controller, when a text cannot be held, or when the
// output cannot be opened; the tag list is left alone in all three cases.
bool WriteInterfaceFile(online::OnlineState& state, LinkState& link) {
  const std::filesystem::path path = ControllerFile(state, ".tvf");
  if (path.empty()) return false;
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  // The stamp must come before the lines are composed, since they take FileDate and FileTime from
  // the displayed controller.
  online::StampDisplayedFile(state, textio::FormatDate(now), textio::FormatTime(now));
  std::string badField;
  const std::vector<std::string> lines = InterfaceFileLines(state, link.Config, badField);
  // Tested before the output is opened, so a configuration that the layout cannot hold never
  // reaches the file.
  if (!badField.empty()) {
    ReportFailure(state, InterfaceWriteFailedText, InvalidArgumentError,
                  QuoteOrLineEndText(badField));
    return false;
  }
  if (!online::OpenForOutput(state, path, lines)) return false;
  if (!link.WriteInterfaceOnly) {
    // The tag list follows the configuration just written, not the one read last.
    BuildLinkTagNames(state.Displayed().Tags, link.Config);
    WriteLinkTagList(state, link);
  }
  return true;
}

}  // namespace torve::processlink
