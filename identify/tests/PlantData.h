#pragma once
// Synthetic step-test data made from known first-order-plus-dead-time models, written as tag data
// files with a job file in a temporary folder, and readers of the program's outputs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace torve::identify::testing {

namespace fs = std::filesystem;

// An input that holds each level for 20..60 points, alternating around its mean.
inline std::vector<double> step_input(int points, double mean, double amplitude, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> hold(20, 60);
  std::uniform_real_distribution<double> size(0.4, 1.0);
  std::vector<double> x(points + 1, mean);
  int k = 1;
  double sign = 1.0;
  while (k <= points) {
    const double level = mean + sign * amplitude * size(rng);
    for (int h = hold(rng); h > 0 && k <= points; --h, ++k) x[k] = level;
    sign = -sign;
  }
  return x;
}

struct Term {
  double K, T, D;  // gain, time constant, dead time in data intervals
};

// Response at k of a first-order-plus-dead-time term to the moves of x: a move between points q
// and q + 1 acts from point q + 1 on with the step response at k - q.
inline std::vector<double> respond(const std::vector<double>& x, const Term& term) {
  const int points = static_cast<int>(x.size()) - 1;
  std::vector<double> y(points + 1, 0.0);
  for (int q = 1; q < points; ++q) {
    const double u = x[q + 1] - x[q];
    if (u == 0.0) continue;
    for (int k = q + 1; k <= points; ++k) {
      const double n = k - q - term.D;
      if (n > 0) y[k] += u * term.K * (1.0 - std::exp(-n / term.T));
    }
  }
  return y;
}

inline void write_text(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream f(path, std::ios::binary);
  for (const std::string& l : lines) f << l << "\r\n";
}

inline void write_tag_file(const fs::path& folder, const std::string& tag,
                           const std::vector<double>& values) {
  std::vector<std::string> lines = {"\"" + tag + "\"", "\"2026/12/13 08:00:00\"", "\"2000\""};
  char buf[32];
  for (size_t k = 1; k < values.size(); ++k) {
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<float>(values[k]));
    lines.emplace_back(buf);
  }
  write_text(folder / (tag + ".tet"), lines);
}

inline std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

struct JobCv {
  std::string tag;
  char ramp = ' ', analyzer = ' ';
  int detrend = 0, filter = -1, kind = 0;
  std::string transform = "NONE";
};

struct JobIn {
  std::string tag;
  char setpoint = ' ';
  std::string transform = "NONE";
};

// The job file as the identification screen writes it.
inline void write_job(const fs::path& path, const std::string& controller,
                      const std::vector<JobCv>& cvs, int mvs, const std::vector<JobIn>& inputs,
                      int points, int responseTime, int first, int last) {
  std::vector<std::string> lines = {"\"" + pad(controller, 8) + "\"", "\"2026/12/13\"",
                                    "\"08:00:00\""};
  std::ostringstream counts;
  counts << cvs.size() << ',' << mvs << ',' << inputs.size() - mvs << ',' << points << ','
         << responseTime << ',' << first << ',' << last;
  lines.push_back(counts.str());
  auto printed = [](int v) { return (v >= 0 ? " " : "") + std::to_string(v) + " "; };
  for (const JobCv& c : cvs)
    lines.push_back("'" + pad(c.tag, 16) + "','" + c.ramp + "','" + c.analyzer + "'," +
                    printed(c.detrend) + "," + printed(c.filter) + "," + printed(c.kind) + ",'" +
                    c.transform + "'");
  for (const JobIn& in : inputs)
    lines.push_back("'" + pad(in.tag, 16) + "','" + in.setpoint + "','" + in.transform + "'");
  write_text(path, lines);
}

inline std::vector<std::string> read_lines(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct FirstOrderLine {
  float K, T, D;
};

// "<cv>,<input>" -> (K, T, D) from the lines after the header.
inline std::map<std::string, FirstOrderLine> read_tip(const fs::path& path) {
  std::map<std::string, FirstOrderLine> m;
  const auto lines = read_lines(path);
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() < 62) continue;
    auto trim = [](std::string s) { return s.substr(0, s.find(' ')); };
    m[trim(l.substr(0, 16)) + "," + trim(l.substr(17, 16))] = {
        std::stof(l.substr(34, 10)), std::stof(l.substr(45, 8)), std::stof(l.substr(54, 8))};
  }
  return m;
}

// Records of a binary result file.
struct ResultRecords {
  std::string bytes;
  int records() const { return static_cast<int>(bytes.size() / 4); }
  std::string text(int r, int count = 1) const { return bytes.substr(4 * (r - 1), 4 * count); }
  std::int16_t int16(int r, int half = 0) const {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + 4 * (r - 1) + 2 * half, 2);
    return v;
  }
  std::int32_t int32(int r) const {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + 4 * (r - 1), 4);
    return v;
  }
  float real(int r) const {
    float v;
    std::memcpy(&v, bytes.data() + 4 * (r - 1), 4);
    return v;
  }
};

// A folder of its own for one test, removed afterwards.
using TempFolder = torve::fs::testing::TempFolder;

}  // namespace torve::identify::testing
