/*
 * Generates the text files of controller GEN at a size the caller chooses. The constructor makes
 * the MV, CV and DV names first, because the writers index those lists and the files must agree on
 * them. Model and tuning figures come from generators with fixed seeds, so repeated runs of one
 * build get the same controller. The process-data file alone carries the present time, and it can
 * be written again on its own.
 */
#include "GeneratedController.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

namespace torve::bench {
namespace {

std::string Padded(const std::string& s, std::size_t width) {
  std::string out = s;
  // Cuts as well as pads: a name longer than the width loses its tail.
  out.resize(width, ' ');
  return out;
}
std::string Quoted(const std::string& s, std::size_t width) {
  return "'" + Padded(s, width) + "'";
}
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  // Binary mode keeps the explicit CR LF as written, and an existing file is emptied first.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

std::string Name(const char* prefix, int n) {
  char buffer[24];
  // At least two digits: 3 gives MV03, 100 gives MV100.
  std::snprintf(buffer, sizeof buffer, "%s%02d", prefix, n);
  return buffer;
}

}  // namespace

// folder_ can fall back on temp_ because temp_ is declared, and so built, before it.
GeneratedFiles::GeneratedFiles(int nmv, int ncv, int nff, std::filesystem::path folder)
    : nmv_(nmv), ncv_(ncv), nff_(nff), folder_(folder.empty() ? temp_.path() : std::move(folder)) {
  for (int i = 1; i <= nmv; ++i) mvs_.push_back(Name("MV", i));
  for (int c = 1; c <= ncv; ++c) cvs_.push_back(Name("CV", c));
  for (int f = 1; f <= nff; ++f) dvs_.push_back(Name("DV", f));
  WriteTagFile();
  WriteModelFile();
  WriteTuningFile();
  StampProcessFile();
}

void GeneratedFiles::StampProcessFile() const {
  // Removing a file that is not there is no error, so the first stamping passes too.
  std::filesystem::remove(folder_ / "GEN.tvs");
  std::vector<std::string> lines = Header(true);
  lines.push_back("0,0,3,0,2");
  for (int c = 1; c <= ncv_; ++c) {
    lines.push_back(Quoted(cvs_[c - 1], 16) + ",'GOOD','ON  '");
    lines.push_back("50,0,0,50");
  }
  for (int i = 1; i <= nmv_; ++i) {
    lines.push_back(Quoted(mvs_[i - 1], 16) + ",'GOOD','ON  ','COMP'");
    lines.push_back("50,0,0,50");
  }
  for (int f = 1; f <= nff_; ++f) {
    lines.push_back(Quoted(dvs_[f - 1], 16) + ",'GOOD','ON  '");
    lines.push_back("10,0,0,10");
  }
  WriteLines(folder_ / "GEN.tv4", lines);
}
std::vector<std::string> GeneratedFiles::Header(bool now) const {
  char date[16] = "2026/05/07";
  char time[16] = "09:05:03";
  if (now) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
  }
  return {"\"GEN     \"", std::string("\"") + date + "\"", std::string("\"") + time + "\""};
}

void GeneratedFiles::WriteTagFile() const {
  std::vector<std::string> lines = Header(false);
  // The counts go MV, DV, CV, while the records below go MV, CV, DV: 30 MVs, 40 CVs and 10 DVs
  // give "30,10,40,15,10".
  lines.push_back(std::to_string(nmv_) + "," + std::to_string(nff_) + "," + std::to_string(ncv_) +
                  ",15,10");
  auto tag = [](const std::string& name, const char* flags) {
    return Quoted(name, 16) + "," + Quoted("Generated tag", 26) + "," + flags +
           ",0000.000,0001.000,'NONE',";
  };
  for (const auto& n : mvs_) lines.push_back(tag(n, "'X',' ',' ',' ','X',' ',' '"));
  for (const auto& n : cvs_) lines.push_back(tag(n, "' ',' ',' ',' ',' ','X',' '"));
  for (const auto& n : dvs_) lines.push_back(tag(n, "' ','X',' ',' ',' ',' ',' '"));
  for (const auto& n : cvs_) lines.push_back(Quoted(n, 16) + ",");
  for (int t = 0; t < nmv_ + ncv_ + nff_; ++t) lines.push_back("'unit'");
  WriteLines(folder_ / "GEN.tv1", lines);
}

void GeneratedFiles::WriteModelFile() const {
  std::vector<std::string> lines = Header(false);
  lines.push_back("' '");
  lines.push_back(std::to_string(kHorizonMinutes) + ",0,60");
  std::mt19937 gen(7u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int c = 1; c <= ncv_; ++c) {
    for (int j = 1; j <= nmv_ + nff_; ++j) {
      // The second condition gives every CV at least one MV model, whatever the draw: with 30 MVs,
      // CV 31 is sure of MV 1. The remainder needs at least one MV.
      const bool modelled = unit(gen) < 0.65 || j == (c - 1) % nmv_ + 1;
      const double gain = (unit(gen) < 0.5 ? -1.0 : 1.0) * (0.1 + 1.9 * unit(gen));
      const double tau = 5.0 + 85.0 * unit(gen);
      const double theta = 15.0 * unit(gen);
      // A pair is skipped only after its five draws, so a changed share of modelled pairs leaves
      // the figures of the others as they were.
      if (!modelled) continue;
      const std::string& input = j <= nmv_ ? mvs_[j - 1] : dvs_[j - nmv_ - 1];
      lines.push_back(Quoted(cvs_[c - 1], 16) + "," + Quoted(input, 16) + ",' '");
      lines.push_back(Number(gain) + "," + Number(tau) + "," +
                      std::to_string(static_cast<int>(theta)));
    }
  }
  WriteLines(folder_ / "GEN.tv2", lines);
}

void GeneratedFiles::WriteTuningFile() const {
  std::vector<std::string> lines = {"\"VERSION 5.6.3 \""};
  for (const std::string& h : Header(false)) lines.push_back(h);
  // Multiplying before dividing keeps the steps even: 32, 64, and so on up to 480.
  for (int k = 1; k <= 15; ++k) lines.push_back(std::to_string(k * kHorizonMinutes / 15) + ",100");
  for (int c = 1; c <= ncv_; ++c) {
    // Measured values are stamped at 50, so the limits decide the direction: CV 3 gets 51 to 53
    // and must rise, CV 1 gets 47 to 49 and must fall, CV 2 gets 49 to 51 and is already inside.
    const int centre = c % 3 == 0 ? 52 : (c % 3 == 1 ? 48 : 50);
    lines.push_back(Quoted(cvs_[c - 1], 16) + ",'NO  ', 0 ");
    lines.push_back("1000000,-1000000,1000000,-1000000," + std::to_string(centre + 1) + "," +
                    std::to_string(centre - 1) + ",10,10,1,1,0,1000000,1000000");
  }
  std::mt19937 gen(11u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 1; i <= nmv_; ++i) {
    const double penalty = 0.1 + 0.9 * unit(gen);
    // Every fourth MV costs nothing and takes no draw here; the others get a cost between -0.025
    // and 0.025.
    const double cost = i % 4 == 0 ? 0.0 : 0.05 * (unit(gen) - 0.5);
    lines.push_back(Quoted(mvs_[i - 1], 16) + ",'NO  ','NO  '");
    lines.push_back("1000000,-1000000,55,45,1," + Number(penalty) + "," + Number(cost) + ",0,1");
  }
  for (int f = 1; f <= nff_; ++f) {
    lines.push_back(Quoted(dvs_[f - 1], 16) + ",'NO  '");
    lines.push_back("1000000,-1000000");
  }
  lines.push_back("'SOLUTION PASS = ', 1 ");
  lines.push_back("'MOVE SUP TYPE = ',-1 ");
  WriteLines(folder_ / "GEN.tv3", lines);
}

}  // namespace torve::bench
