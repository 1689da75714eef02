/*
 * Runs one identification job from its job file to its result files. The job is read and checked,
 * the inputs are loaded once into shared tables, and then the dependents are taken one after the
 * other: read, validated, filtered, searched for parameters, converted to first order and written.
 * The dependents share the tables and the fit workspace, so the inputs must be prepared first, and
 * each dependent overwrites what the one before it left. Messages go to the report, the console or
 * both, while a tip file collects the first-order values.
 */
#include "torve/identify/IdentRun.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "torve/fs/Resolve.h"
#include "torve/identify/DataPreparation.h"
#include "torve/identify/FirstOrderFit.h"
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/FolderFiles.h"
#include "torve/identify/Formats.h"
#include "torve/identify/GoodSegments.h"
#include "torve/identify/IdentTables.h"
#include "torve/identify/Job.h"
#include "torve/identify/ModelResponse.h"
#include "torve/identify/PatternSearch.h"
#include "torve/identify/ResultFile.h"
#include "torve/identify/ResultValues.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ValueLines.h"

namespace torve::identify {

namespace fmt = formats;
using textio::FormatLines;
using textio::FormatValue;

namespace {

// A text output of the run: every line ended by CR LF.
class TextOutput {
 public:
  bool open(const std::filesystem::path& path) {
    file_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    return static_cast<bool>(file_);
  }
  bool is_open() const { return file_.is_open(); }
  void write(std::string_view format, std::initializer_list<FormatValue> values) {
    write(FormatLines(format, values));
  }
  // Without an open file the lines are dropped, so a tip file that cannot be opened does not stop
  // the run. The flush hands each message on at once instead of leaving it in the stream's buffer.
  void write(const std::vector<std::string>& lines) {
    if (!file_.is_open()) return;
    for (const std::string& line : lines) file_ << line << "\r\n";
    file_.flush();
  }

 private:
  std::ofstream file_;
};

// The search's console lines, each shown when the seconds of the clock differ by 5 or more from
// those of the same line's last showing.
class RunProgress : public SearchProgress {
 public:
  RunProgress(RunEnvironment& env, TextOutput& report) : env_(env), report_(report) {}

  void search_started() override {
    report_.write(fmt::PATTERN_SEARCH, {});
    const textio::DateTimeFields now = env_.clock();
    show(fmt::START_SEARCH, {now.hour, now.minute, now.second});
  }
  void evaluated() override { timed(fmt::SEARCHING, evaluationSeconds_); }
  void derivative_done() override { timed(fmt::SEARCHING, derivativeSeconds_); }
  void row_solved() override { timed(fmt::SOLVING, solvingSeconds_); }
  void pattern_done(int pattern, float chi, float r2, float improvement) override {
    const textio::DateTimeFields now = env_.clock();
    show(fmt::NEW_PATTERN, {now.hour, now.minute, now.second, pattern, chi, r2, improvement});
  }

 private:
  void show(std::string_view format, std::initializer_list<FormatValue> values) {
    env_.console.write(FormatLines(format, values));
  }
  // Compares only the seconds field of the clock: with 10 remembered, nothing shows from 6 to 14
  // and the line shows again at 15.
  void timed(std::string_view format, int& remembered) {
    const textio::DateTimeFields now = env_.clock();
    if (std::abs(now.second - remembered) < 5) return;
    remembered = now.second;
    show(format, {now.hour, now.minute, now.second});
  }

  RunEnvironment& env_;
  TextOutput& report_;
  // Evaluations and derivatives show the same line but remember their seconds apart, so one does
  // not hold back the other. Starting from 0 also holds back a first line that falls in seconds 0
  // to 4.
  int evaluationSeconds_ = 0;
  int derivativeSeconds_ = 0;
  int solvingSeconds_ = 0;
};

// Gives exactly width characters: a shorter string is filled with blanks, a longer one loses its
// end.
std::string padded(std::string s, size_t width) {
  s.resize(width, ' ');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  return s;
#pragma GCC diagnostic pop
}

// Holds the state of one run. main fills job_ and then creates t_ and ws_, which read_inputs and
// identify_dependent use without a test, so neither may be called earlier.
class Run {
 public:
  // progress_ keeps a reference to report_, so the search writes into the file that main opens
  // there later.
  explicit Run(RunEnvironment& env) : env_(env), progress_(env, report_) {}

  int main(const std::string& argument);

 private:
  bool read_inputs();
  bool identify_dependent(int i);
  bool read_tag_file(const std::string& tag, float* series);
  void write_input_validation(const JobInput& in, const ValidationOutcome& v, int j);
  void write_dependent_validation(const JobDependent& d, const ValidationOutcome& v, int level);
  void write_results(int i, bool identified, bool skipFinalFit, float& fitR, float& fitChi,
                     float fullR, float fullChi, ResultFile& result);
  void write_fit_tables(const JobDependent& d, float fullChi, float fullR, float fitChi,
                        float fitR);
  void console(std::string_view format, std::initializer_list<FormatValue> values) {
    env_.console.write(FormatLines(format, values));
  }
  void both(std::string_view format, std::initializer_list<FormatValue> values) {
    const auto lines = FormatLines(format, values);
    report_.write(lines);
    env_.console.write(lines);
  }
  int abort_with_pause() {
    env_.console.pause();
    return EXIT_ABORTED;
  }

  RunEnvironment& env_;
  TextOutput report_;
  TextOutput tip_;
  RunProgress progress_;
  textio::DateTimeFields start_;
  std::string name8_;
  Job job_;
  std::unique_ptr<IdentTables> t_;
  std::unique_ptr<FitWorkspace> ws_;
};

// Until report_ is open, messages can go only to the console. The run counts as completed once
// each dependent has gone through, even if some of them were left unidentified.
int Run::main(const std::string& argument) {
  start_ = env_.clock();
  console(fmt::START_TIME, {start_.hour, start_.minute, start_.second, start_.hundredths});

  // Cuts the argument at the first blank and then to eight characters: "REACTOR10 X" gives
  // "REACTOR1".
  const std::string name = argument.substr(0, std::min(argument.find(' '), argument.size()));
  const std::string base = name.substr(0, std::min<size_t>(name.size(), 8));
  // One test is enough for the report, tip and job names, which differ from this one only in their
  // extension.
  if (base.empty() || !plain_file_name(base + ".tid")) {
    console(fmt::NO_CONTROLLER_NAME, {});
    return abort_with_pause();
  }
  name8_ = padded(base, 8);
  const std::string reportName = file_name(base, 8, "tdd");
  const std::string tipName = file_name(base, 8, "tip");
  // Done before the job is read, so that a job refused below does not leave the previous run's
  // report looking like its own.
  remove_file(env_.folder, reportName);
  remove_file(env_.folder, tipName);

  const std::string jobName = file_name(base, 8, "tid");
  const auto jobPath = find_file(env_.folder, jobName);
  JobRead read;
  if (jobPath) {
    if (auto lines = textio::ReadFileLines(*jobPath)) read = read_job(std::move(*lines));
  }
  if (!read.job) {
    std::string where = (env_.folder / jobName).string();
    // A line number above 0 comes from read_job, which runs only when jobPath was found, so
    // jobPath can be dereferenced here. Otherwise the file was missing or unreadable, and its path
    // alone is shown.
    if (read.refusal.line > 0) {
      where = jobPath->string() + " LINE " + std::to_string(read.refusal.line) + " (" +
              read.refusal.reason + ")";
    }
    console(fmt::READ_ERROR, {where});
    return EXIT_ABORTED;
  }
  job_ = std::move(*read.job);
  // A dependent whose result file is the job file (names compare without case, as files are
  // found) would overwrite the job: such a job is refused before any file is removed.
  const auto clash =
      std::find_if(job_.dependents.begin(), job_.dependents.end(), [&](const JobDependent& d) {
        // Builds the name just as identify_dependent does for the result file, so the comparison
        // sees the tag after its cut to 16 characters and at the first blank.
        return fs::SameNameIgnoringCase(file_name(d.tag, 16, "tid"), jobPath->filename().string());
      });
  if (clash == job_.dependents.end()) {
    // The old results of the listed dependents go together, before the first one is worked on. A
    // run that stops early then leaves no earlier result file for a dependent it did not reach.
    for (const JobDependent& d : job_.dependents) {
      const std::string resultName = file_name(d.tag, 16, "tid");
      if (plain_file_name(resultName)) remove_file(env_.folder, resultName);
    }
  }

  if (!report_.open(output_path(env_.folder, reportName))) {
    console(fmt::CANNOT_WRITE, {padded(reportName, 30)});
    return EXIT_ABORTED;
  }
  // A list initialized directly from braces keeps its array alive as long as itself, so header can
  // serve both the report and the tip file.
  const std::initializer_list<FormatValue> header = {
      name8_, start_.year, start_.month, start_.day, start_.hour, start_.minute, start_.second};
  report_.write(fmt::HEADER, header);
  report_.write(fmt::JOB_COUNTS,
                {job_.DependentCount, job_.MvCount, job_.DvCount, job_.FilePointCount,
                 job_.ResponseTime, job_.FirstPoint, job_.LastPoint});
  // Reported only now because the message also goes to the report, which had to be opened first.
  if (clash != job_.dependents.end()) {
    both(fmt::RESULT_IS_JOB_FILE, {clash->tag});
    return EXIT_ABORTED;
  }
  // Must pass before the tables are made and used: their sizes are fixed, and the code below
  // indexes them with these counts without testing them again.
  switch (check_job(job_)) {
    case JobProblem::None:
      break;
    case JobProblem::TooManyVariables:
      report_.write(fmt::TOO_MANY_VARIABLES, {MAX_INPUTS});
      return EXIT_ABORTED;
    case JobProblem::TooManyPoints:
      both(fmt::TOO_MANY_POINTS, {MAX_POINTS});
      return EXIT_ABORTED;
    case JobProblem::RangeOutside:
      both(fmt::RANGE_OUTSIDE, {job_.FirstPoint, job_.LastPoint, job_.FilePointCount});
      return EXIT_ABORTED;
    case JobProblem::ResponseTime:
      both(fmt::BAD_RESPONSE_TIME, {job_.ResponseTime, STEP_TABLE_SIZE});
      return EXIT_ABORTED;
    case JobProblem::NoInputs:
      both(fmt::NO_INPUTS, {});
      return EXIT_ABORTED;
  }
  tip_.open(output_path(env_.folder, tipName));
  tip_.write(fmt::HEADER, header);

  t_ = std::make_unique<IdentTables>();
  ws_ = std::make_unique<FitWorkspace>();
  t_->InputCount = job_.InputCount();
  t_->PointsUsed = job_.PointsUsed();
  t_->ResponseTime = job_.ResponseTime;
  t_->FirstPoint = job_.FirstPoint;

  if (!read_inputs()) return EXIT_ABORTED;
  for (int i = 1; i <= job_.DependentCount; ++i)
    if (!identify_dependent(i)) return EXIT_ABORTED;
  return EXIT_COMPLETED;
}

// Reads one tag data file into series(1..FilePointCount), the points the file does not hold left
// at -999.99. False when the file cannot be opened (reported, after which the run pauses and
// ends) or when a line after its three text lines is not one number (reported with the line).
bool Run::read_tag_file(const std::string& tag, float* series) {
  // CvSeries is reused from one dependent to the next, so without this fill a short file would
  // keep the tail of the previous dependent's data.
  std::fill(series + 1, series + 1 + job_.FilePointCount, MISSING_VALUE);
  const std::string name = file_name(tag, 16, "tet");
  const auto path = find_file(env_.folder, name);
  std::optional<std::vector<std::string>> lines;
  if (path) lines = textio::ReadFileLines(*path);
  if (!lines) {
    both(fmt::CANNOT_READ, {padded(name, 30)});
    env_.console.pause();
    return false;
  }
  // The span starts at element 1, because points are counted from 1 throughout the tables.
  const auto read = textio::ReadValueLines(
      *lines, 3, std::span<float>(series + 1, static_cast<std::size_t>(job_.FilePointCount)));
  if (read.refusal) {
    console(fmt::READ_ERROR, {path->string() + " LINE " + std::to_string(read.refusal->line) +
                              " (" + read.refusal->reason + ")"});
    return false;
  }
  return true;
}

// Loads, validates and prepares the inputs in order and stops at the first one that cannot be
// used. The validation is reported before the operator is asked, so the report keeps the code that
// the validation itself gave.
bool Run::read_inputs() {
  for (int j = 1; j <= t_->InputCount; ++j) {
    const JobInput& in = job_.inputs[j - 1];
    if (!read_tag_file(in.tag, t_->moves(j))) return false;
    transform_and_shift(t_->moves(j), job_.FirstPoint, t_->PointsUsed, in.transform);
    console(fmt::VALIDATING_INPUT, {in.tag});
    ValidationOutcome v = VALIDATE_INPUT(*t_, j, in.setpointFlag);
    write_input_validation(in, v, j);
    // An answer beginning with Y turns this error into a warning. With another answer, or an empty
    // one, the code stays as it is for the test below.
    if (v.error == VALID_NOT_PERTURBED) {
      console(fmt::QUESTION, {in.tag});
      const std::string answer = env_.console.answer();
      if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) v.error = VALID_WARNING;
    }
    if (v.error > 0) return false;
    prepare_input_moves(*t_, j, in.setpointFlag);
  }
  return true;
}

void Run::write_input_validation(const JobInput& in, const ValidationOutcome& v, int j) {
  if (v.error == VALID_ALL_MISSING) report_.write(fmt::INPUT_ALL_BAD, {in.tag});
  if (v.error == VALID_TOO_MANY_SEGMENTS)
    report_.write(fmt::INPUT_TOO_MANY_SEGMENTS, {in.tag, v.segmentErrorPosition});
  if (v.perturbationWarning) report_.write(fmt::PERTURBATION_WARNING, {in.tag});
  if (v.perturbationError) report_.write(fmt::PERTURBATION_ERROR, {in.tag});
  const VarSegments& s = t_->InputSegs[j];
  std::vector<FormatValue> values = {in.tag, v.error, t_->InputFilterLevel[j], s.count,
                                     in.transform};
  for (int k = 1; k <= s.count; ++k) {
    // Segments count from the first point used, the report from the first point of the file: with
    // FirstPoint 101, a segment starting at 1 is shown as starting at 101.
    values.emplace_back(job_.FirstPoint + s.start[k] - 1);
    values.emplace_back(job_.FirstPoint + s.end[k] - 1);
  }
  report_.write(FormatLines(fmt::VALIDATION, values));
  report_.write(fmt::INPUT_AVERAGE, {v.mean, v.avdev});
}

void Run::write_dependent_validation(const JobDependent& d, const ValidationOutcome& v, int level) {
  if (v.error == VALID_ALL_MISSING) report_.write(fmt::DEPENDENT_ALL_BAD, {d.tag});
  if (v.error == VALID_TOO_MANY_SEGMENTS)
    both(fmt::DEPENDENT_TOO_MANY_SEGMENTS, {d.tag, v.segmentErrorPosition});
  const VarSegments& s = t_->DepSegs;
  std::vector<FormatValue> values = {d.tag, v.error, level, s.count, d.transform};
  for (int k = 1; k <= s.count; ++k) {
    values.emplace_back(job_.FirstPoint + s.start[k] - 1);
    values.emplace_back(job_.FirstPoint + s.end[k] - 1);
  }
  report_.write(FormatLines(fmt::VALIDATION, values));
  report_.write(fmt::DEPENDENT_AVERAGE, {v.mean, v.avdev});
}

// Returns false only for what ends the whole run: a tag file that cannot be read, or too many
// overall segments. A dependent that merely cannot be identified gives true, so that the next one
// gets its turn.
bool Run::identify_dependent(int i) {
  const JobDependent& d = job_.dependents[i - 1];
  IdentTables& t = *t_;
  // Forgets the segments of the previous dependent, because find_overall_segments, which sets them
  // anew, is skipped when the validation fails.
  t.SegmentCount = 0;
  if (!read_tag_file(d.tag, t.CvSeries.data())) return false;
  transform_and_shift(t.CvSeries.data(), job_.FirstPoint, t.PointsUsed, d.transform);
  // Taken before detrending and filtering change CvSeries, so the fit table can show the
  // transformed value beside the one that was fitted.
  std::copy_n(t.CvSeries.begin() + 1, t.PointsUsed, t.CvActual.begin() + 1);

  ResultFile result(output_path(env_.folder, file_name(d.tag, 16, "tid")));
  result.text_records(1, name8_, 2);
  // The stamp comes from the start of the run, so the results of all its dependents carry the same
  // date and time.
  result.int16_pair(3, start_.month, start_.day);
  result.int16_pair(4, start_.day, 0);
  result.int16_pair(5, start_.year, 0);
  result.int16_pair(6, start_.hour, 0);
  result.int16_pair(7, start_.minute, 0);
  result.int16_pair(8, start_.second, 0);

  DETREND_FILTER(t.CvSeries.data(), 1, t.PointsUsed, d.filter, d.detrend);
  // A negative filter is itself the level, so -3 gives -3; zero and positive filters start from
  // level 0.
  int level = d.filter < 0 ? d.filter : 0;
  console(fmt::VALIDATING_DEPENDENT, {d.tag});
  const ValidationOutcome v = VALIDATE_DATA(t, level);
  write_dependent_validation(d, v, level);

  bool identified = false;
  float fitR = 0.0f, fitChi = UNIDENTIFIED_CHI_SQUARE, fullR = 0.0f, fullChi = 0.0f;
  if (v.error == VALID_OK && t.DepSegs.count > 0) {
    identified = true;
    filter_dependent(t, d.filter, level);
    if (d.rampFlag == 'X') difference_ramp(t);
    if (d.analyzerFlag == 'X') {
      ANALYZER_INTERPOLATION(t.CvSeries.data(), t.DepSegs);
      for (int s = 1; s <= t.DepSegs.count; ++s)
        report_.write(fmt::ANALYZER, {s, t.DepSegs.start[s], t.DepSegs.end[s]});
    }
    const SegmentResult seg = find_overall_segments(t);
    switch (seg.outcome) {
      case SegmentOutcome::TooManySegments:
        both(fmt::TOO_MANY_SEGMENTS, {MAX_SEGMENTS});
        return false;
      case SegmentOutcome::NoOverallSegment:
        report_.write(fmt::NO_OVERALL_SEGMENTS, {});
        return true;
      case SegmentOutcome::NoLongSegment:
        both(fmt::NO_LONG_SEGMENT, {t.ResponseTime});
        return true;
      case SegmentOutcome::Bypass:
      case SegmentOutcome::Fit:
        break;
    }
    for (const auto& [j, m] : seg.notPerturbed)
      report_.write(fmt::NOT_PERTURBED, {job_.inputs[j - 1].tag, m});
    if (seg.outcome == SegmentOutcome::Bypass) {
      both(fmt::BYPASS, {d.tag, seg.perturbed});
      identified = false;
    } else {
      report_.write(fmt::FIT_POINTS, {seg.total});
      FitContext c{t, *ws_, progress_};
      const SearchOutcome search = PATTERN_SEARCH(c, d.rampFlag);
      // A stop other than convergence only adds a line to the report. The dependent still counts
      // as identified, and the parameters reached are used.
      switch (search.stop) {
        case SearchStop::Converged:
          break;
        case SearchStop::MaxIterations:
          report_.write(fmt::MAX_ITERATIONS, {search.patterns});
          break;
        case SearchStop::NoImprovement:
          report_.write(fmt::NO_IMPROVEMENT, {});
          break;
        case SearchStop::LambdaLarge:
          report_.write(fmt::LAMBDA_LARGE, {});
          break;
      }
      fitR = fullR = R_SQUARE(t);
      fitChi = fullChi = CHI_SQUARE(t);
      // Saves the response of the full model, since write_results evaluates the model again into
      // ModelSeries after converting the parameters.
      std::copy_n(t.ModelSeries.begin() + 1, t.PointsUsed, t.FullModelSeries.begin() + 1);
    }
  }
  const bool skipFinalFit = !identified;
  if (!identified) {
    // Gives each of an input's three terms a gain of 0. Without this, IdentParams could still hold
    // the parameters of the previous dependent, and they would be written as this one's.
    const float neutral[PARAMS_PER_INPUT] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
    for (int j = 0; j < t.InputCount; ++j)
      std::copy_n(neutral, PARAMS_PER_INPUT, &ws_->IdentParams[1 + PARAMS_PER_INPUT * j]);
    fitChi = UNIDENTIFIED_CHI_SQUARE;
    fitR = 0.0f;
  }
  write_results(i, identified, skipFinalFit, fitR, fitChi, fullR, fullChi, result);
  return true;
}

// Writes the responses and fit figures of one dependent. Without a ramp, the first-order values
// replace the full parameters in IdentParams input by input, so the model evaluated after the
// loop, and the figures taken from it, describe the converted model. With a ramp the full
// parameters stay.
void Run::write_results(int i, bool identified, bool skipFinalFit, float& fitR, float& fitChi,
                        float fullR, float fullChi, ResultFile& result) {
  const JobDependent& d = job_.dependents[i - 1];
  IdentTables& t = *t_;
  float* params = &ws_->IdentParams[1];
  const bool ramp = d.rampFlag == 'X';
  // Taken before the loop, which overwrites the parameters it is derived from.
  const ModelExtent e = model_extent(params, t.InputCount, t.ResponseTime, t.PointsUsed, ramp);
  const int n = e.length;
  result.int32(9, n);
  result.int32(10, e.delay);
  result.text(11, d.modelKind == 1 ? "1ST " : "FULL");
  // For an identified dependent this is still the figure of the full model; record 13 gets the one
  // computed after the conversion.
  result.real(12, fitR);
  float* S = t.StepResponse.data();
  for (int j = 1; j <= t.InputCount; ++j) {
    // A block is eight text records followed by two responses of n values. With n = 60, the full
    // response starts at block + 8 and the first-order one at block + 68.
    const int block = result_block(j, n);
    float* group = params + PARAMS_PER_INPUT * (j - 1);
    result.text_records(block, d.tag, 4);
    result.text_records(block + 4, job_.inputs[j - 1].tag, 4);
    // S is one buffer for both responses, so the full one must be written and fitted before
    // first_order_response overwrites it.
    full_step_response(group, e, ramp, S);
    result.reals(block + 8, S + 1, n);
    if (!ramp) {
      if (j == 1) console(fmt::CONVERTING, {});
      const FirstOrder f = FIRST_ORDER_FIT(S, e.delay, n);
      // Zeroing the second and third terms leaves a single first-order term for the evaluation
      // after the loop.
      const float converted[PARAMS_PER_INPUT] = {f.K, f.T, f.D, 0, 0, 0, 0, 0, 0};
      std::copy_n(converted, PARAMS_PER_INPUT, group);
      tip_.write(fmt::FIRST_ORDER_LINE, {d.tag, job_.inputs[j - 1].tag, f.K, f.T, f.D});
    }
    first_order_response({group[0], group[1], group[2]}, n, S);
    result.reals(block + n + 8, S + 1, n);
  }
  MODEL_RESPONSE(t, PARAMS_PER_INPUT * t.InputCount, params);
  // An unidentified dependent keeps the figures its caller set instead of ones computed from the
  // neutral parameters.
  if (!skipFinalFit) {
    fitChi = CHI_SQUARE(t);
    fitR = R_SQUARE(t);
  }
  result.real(13, fitR);
  result.real(14, fitChi);
  if (identified) write_fit_tables(d, fullChi, fullR, fitChi, fitR);
}

// Writes one table for each segment long enough to use. The full model's figures and column stand
// beside those of the final model, which is why write_results calls this only after its last
// evaluation.
void Run::write_fit_tables(const JobDependent& d, float fullChi, float fullR, float fitChi,
                           float fitR) {
  const IdentTables& t = *t_;
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    if (d.rampFlag == 'X') report_.write(fmt::RAMP_HEADING, {});
    report_.write(fmt::TABLE_HEADING, {});
    std::vector<FormatValue> values = {fullChi, fullR, fitChi, fitR, d.tag, m};
    // Uses the same start and stride as find_overall_segments, so the rows are exactly the points
    // that the fit compared.
    for (int p = t.SegStart[m] + t.ResponseTime + 1; p <= t.SegEnd[m]; p += t.FitStride) {
      values.emplace_back(job_.FirstPoint + p - 1);
      values.emplace_back(t.CvActual[p]);
      values.emplace_back(t.CvSeries[p]);
      values.emplace_back(t.FullModelSeries[p]);
      values.emplace_back(t.ModelSeries[p]);
    }
    report_.write(FormatLines(fmt::FIT_TABLE, values));
  }
}

}  // namespace

int IDENT_MAIN(const std::string& controllerName, RunEnvironment& env) {
  // A new Run for each call, so nothing is carried from one call to the next except through env
  // and the files.
  Run run(env);
  return run.main(controllerName);
}

}  // namespace torve::identify
