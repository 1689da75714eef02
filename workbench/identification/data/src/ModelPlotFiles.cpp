/*
 * Gathers the results of the marked CVs and lays them out as two plot texts, one with the full
 * curves and one with the first-order curves. ReadMarkedResults sorts the CVs into those read and
 * those missing, and BuildModelPlotTexts turns results into lines through AppendPlotValues. Both
 * texts share the same header and block order.
 */
#include "torve/identification/ModelPlotFiles.h"

#include <algorithm>

#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"

namespace torve::identification {
namespace {

constexpr int kValuesPerLine = 5;

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

}  // namespace

MarkedResults ReadMarkedResults(const std::filesystem::path& folder, const common::TagTable& tags,
                                const CvFlags& marked) {
  MarkedResults read;
  const int numCv = std::min(tags.NumCV, kMaxDataTags);
  for (int k = 1; k <= numCv; ++k) {
    if (marked[k] != kYes) continue;
    const std::string& tag = tags.OutputNames[k];
    if (auto result = ReadIdentResult(folder, tag, tags.NumInputs())) {
      // Cvs and Results grow together, so the same index in both means the same CV.
      read.Cvs.push_back(k);
      read.Results.push_back(std::move(*result));
    } else {
      read.Missing.push_back(ResultFileName(tag));
    }
  }
  return read;
}

void AppendPlotValues(std::vector<std::string>& lines, const std::vector<float>& values) {
  std::string line;
  int onLine = 0;
  for (const float value : values) {
    line += textio::FormatNumber(value, "0.000000E+00") + "  ";
    if (++onLine == kValuesPerLine) {
      lines.push_back(std::move(line));
      // The string was moved from, so it is cleared before being used again.
      line.clear();
      onLine = 0;
    }
  }
  // An unfinished last line gets one more blank than a full one. Seven values give a line of five
  // and a line of two that ends in three blanks; ten values give two full lines and nothing more.
  if (onLine > 0) lines.push_back(line + " ");
}

ModelPlotTexts BuildModelPlotTexts(const PlotFileHeader& header,
                                   const std::vector<IdentResult>& results, int pointCount,
                                   int dataInterval) {
  ModelPlotTexts texts;
  // Starts at the point count, so a result's delay only matters when it is smaller; results
  // without a delay are passed over.
  int smallest = pointCount;
  for (const IdentResult& result : results) {
    texts.Horizon = std::max(texts.Horizon, result.ModelLength);
    if (result.ModelDelay) smallest = std::min(smallest, *result.ModelDelay);
  }
  texts.Horizon = std::min(texts.Horizon, kMaxModelLength);
  std::vector<std::string> full{Quoted(header.Name), Quoted(header.Date), Quoted(header.Time),
                                std::to_string(texts.Horizon) + "," + std::to_string(smallest) +
                                    "," + std::to_string(dataInterval)};
  // Copied here, while `full` holds just the four header lines, so that both texts open alike.
  std::vector<std::string> first = full;
  for (const IdentResult& result : results) {
    for (const IdentResultBlock& block : result.Blocks) {
      for (auto* lines : {&full, &first}) {
        lines->push_back(block.CvName);
        lines->push_back(block.InputName);
      }
      // Every curve is brought to the shared horizon with its last value held, even for a ramp:
      // with lengths 60 and 90, the shorter curve repeats its last value 30 times.
      AppendPlotValues(full, ExtendToHorizon(block.Full, texts.Horizon, false));
      AppendPlotValues(first, ExtendToHorizon(block.FirstOrder, texts.Horizon, false));
    }
  }
  texts.Tmp = textio::JoinLines(full);
  texts.Tm2 = textio::JoinLines(first);
  return texts;
}

}  // namespace torve::identification
