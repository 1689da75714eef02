#pragma once
// A controller's process-data file <NAME>.tv4 kept in step with its context (ControllerContext)
// by the online program's rules: read into the context when the file has changed and written from
// it (the layout and the shared reading are common/ProcessDataFile.h), and the service factor the
// writer computes.

#include <optional>
#include <string>

#include "torve/common/ProcessData.h"
#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"
#include "torve/online/RunOutcome.h"

namespace torve::online {

// Reads the file when its version differs from the context's gate (which takes the version read
// with the read's outcome); with no version yet, the tables are first cleared (values 0, states
// blank). A file that cannot be opened is not counted as read: the tables are put back and the
// file is not written over until a read takes it. Blank states read as "BAD ", "OFF " and "MAN ".
// An MV's anti-windup code outside -1..1 ends the reading with "Error - ATW Code For <name> Outside
// Valid Range" (the MV keeps the refused code). A file naming another controller is reported and
// not taken. A read that fails midway is retried 1 s apart while the file changes, and after the
// sixth failure noted in FileEofText. A name line without its values line changes nothing.
void ReadProcessDataFile(OnlineState& state, ControllerContext& context);

// Judges the service factor of the context's entry (UpdateServiceFactor), then writes the tables
// (line 4 "0,-1,3,0,2"; an analyzer CV with a lab year tag carries its lab bias and lab-sample
// time) with the output retries. A file that cannot be written is left as it was.
void WriteProcessDataFile(OnlineState& state, ControllerContext& context);

// The one decision of the service factor the plant is told for entry `entry`'s run `run`: the run
// judged (Judge) with the factor of the context's MVs and the entry's mode (ServiceFactorOf), a
// factor of control only while its moves reached the plant. Notes the factor (Runs.ServiceFactor)
// and returns the judgement. The result reading calls it as it sends outputs.
RunVerdict JudgeServiceFactor(OnlineState& state, int entry, RunOutcome run,
                              const ControllerContext& context);
// JudgeServiceFactor of the context's queue entry for its newest run (Runs.Last), for the
// displayed entry alone: another entry's moves go to no plant. Nothing for a context outside the
// queue. The process-data writer and the result reading call it before any file can fail, the
// scheduler when it tells the plant that a due run was not made.
std::optional<RunVerdict> UpdateServiceFactor(OnlineState& state, const ControllerContext& context);

// The service factor in percent over MVs 1..numMV: the "GOOD" MVs in "COMP" over the MVs that are
// not "BAD ", at most 100; 0 when every MV is "BAD " or `mode` contains "OFF" or "PREDICT".
// Single-precision arithmetic.
float ServiceFactorOf(const common::ProcessData& process, int numMV, const std::string& mode);

// The lab-sample time text "yyyymmdd.hhmm" with the year less 2000 in four digits
// ("00070305.0804"), or "000000.0000" when there is no sample.
std::string LabTimeText(const std::optional<std::chrono::system_clock::time_point>& sample);

}  // namespace torve::online
