#pragma once
// A program that takes in what the programs it started leave behind: a process whose parent ends
// becomes this program's child instead of the system's first process, so that it stays known
// (its parent says who took it in) and can be ended with the program that started it. What it
// takes in and what StartProgram started become its children: each is collected by the one that
// owns it, never all of them at once, so that a child some other part waits for stays its own.

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "torve/sys/RunningPrograms.h"

namespace torve::sys {

// Makes this program the parent of every process left by a program it started, at any depth
// (PR_SET_CHILD_SUBREAPER). False when the system refuses.
bool TakeInLeftProcesses();

// Whether the process `pid` that started at `startTime` (clock ticks after the system started) is
// one StartProgram started in this program.
bool StartedHere(pid_t pid, std::uint64_t startTime);

// Collects the programs StartProgram started that have ended and became this program's children
// (TakeInLeftProcesses); nobody else waits for them.
void CollectEndedStartedPrograms();

// Collects this program's child `pid` when it has ended and started at `startTime`; true when it
// was collected. Any other process, or one still running, is left alone.
bool CollectEnded(pid_t pid, std::uint64_t startTime);

// A program StartProgram started here: its id and start time (clock ticks after the system
// started).
struct StartedProgram {
  pid_t pid = 0;
  std::uint64_t startTime = 0;
  bool operator==(const StartedProgram&) const = default;
};

// Remembers the processes of `listing` that descend from a program StartProgram started here and
// have another parent than this program, each with the started program it descends from: the
// only ones this program may later collect as taken in (TakenInFrom).
void NoteDescendants(const ProcessListing& listing);

// The started program below which `process`, a child of this program, was seen taken in: a
// listing (NoteDescendants) saw it, with the same start time, below that program while another
// process was its parent. None for any other process: a child this program made itself is never
// one, whatever session it moved to.
std::optional<StartedProgram> TakenInFrom(const ProcessEntry& process);

// Collects the processes seen taken in (TakenInFrom), whatever start they descend from, that have
// ended; no other child.
void CollectEndedTakenIn();

}  // namespace torve::sys
