#pragma once
// The main window's three timer passes and the scheduler, apart from the window: each works on
// the online state through a CycleHost. While a pass runs, the online routines' reports go to the
// alarm text with their date and time instead of a message box, which would hold every
// controller until someone answered it.

#include <string>

#include "torve/console/ConsoleServices.h"
#include "torve/console/CycleHost.h"
#include "torve/console/Solver.h"
#include "torve/online/OnlineState.h"

namespace torve::console {

// The status a queue entry records when its call could not run (library not loaded, folder
// missing): nothing is repacked, so no result of an earlier call is taken as new.
inline constexpr int FailedCallStatus = 21;

// controlTimer's pass: takes the activity record (three 1-s looks, else gives up with
// ControlCycleBusy left -1 and the timer re-armed on the tick, the runs due then told as not made
// by TellDueRunsNotMade and their records written), re-reads the queue, saves pending
// grid edits, runs the scheduler, reads the displayed controller's results, frees the record,
// updates the history and re-arms the timer at the tick less the pass, at least 2 s. Without a
// displayed entry (QueueIndex -1) the queue is served and nothing is done for the displayed
// controller.
void ControlPass(online::OnlineState& state, CycleHost& host, Solver& solver);

// The scheduler: per queue entry the empty state file deleted, stop, due run and start request;
// each run in the entry's own folder with its own name and period. A library that cannot be
// loaded ends the pass there (status 21, alarm, queue file not written). Each run (a due run also
// when it cannot be made) owes the history update of the pass one record, two when it comes a
// whole run spacing (the period in whole ticks) or more after its due time and the pass itself
// started that much after the control timer was to start it, the program not running meanwhile
// (online::OweHistoryRecords); a slow pass before it is no such gap. A due run of the displayed
// entry marks its moves as not yet sent (Runs.MovesDue). Then the queue file is written and the
// status label shows "Exec: WAIT" or the next run ("Next: 07 sec").
void RUN_TORVEON(online::OnlineState& state, CycleHost& host, Solver& solver);

// The scheduler's part of a control pass that could not take the activity record: every run
// that comes due in it (its countdown falling as RUN_TORVEON's would) is not made, owes the
// history its records as RUN_TORVEON's would, and the displayed entry's plant is told no run, so
// that the period is told in its own pass. Start and stop requests wait for the next pass. The
// queue file is written and the status label shows the next run.
void TellDueRunsNotMade(online::OnlineState& state, CycleHost& host);

// The status label after a scheduler pass: the smallest running countdown, or "Exec: WAIT".
std::string NextRunLabel(const online::OnlineState& state);

// linkDisplayTimer's pass: unless the control cycle is busy, takes the record (waiting up to 1.5 x
// the interval, then resetting a stale "RUN TIMER"), reads the displayed controller's files and
// results, watches a separate link program, reads the plant, brings in the lab bias or the CV
// values, runs the pre-process script step, writes the tuning and process-data files, frees the
// record and refreshes the window unless it is minimised (while a dialog is open, only its status
// labels); always derives the modes and re-arms at the link period less the pass, at least 2 s,
// or as soon as the link asks while a plant input found incomplete is to be looked at again (the
// link's InputRecheckIn: half a second, or just after the file system's clock has passed the last
// write of the version it saw). A pass armed so is a look again: it reads the plant only (the
// values it takes go into the process-data file), and the regular pass after it comes a link period
// after the regular pass that began the looks, so the link cycle keeps its phase.
void LinkAndDisplayPass(online::OnlineState& state, CycleHost& host);

// linkStartTimer's pass during a link start: holds both cycle timers, takes the link library's
// percent, shows "Link 38%" and, during a warm boot, the splash bar.
void LinkStartProgress(online::OnlineState& state, CycleHost& host);

// Fills the window's three timer hooks with these passes, calling `solver`, which must outlive
// the window.
void InstallCycles(ConsoleHooks& hooks, Solver& solver);

}  // namespace torve::console
