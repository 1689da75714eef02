#pragma once
// A program that takes in what the programs it started leave behind: a process whose parent ends
// becomes this program's child instead of the system's first process, so that it stays known
// (its parent says who started it) and can be ended with the program that started it.

namespace torve::sys {

// Makes this program the parent of every process left by a program it started, at any depth
// (PR_SET_CHILD_SUBREAPER). False when the system refuses.
bool TakeInLeftProcesses();

// Collects every ended child of this program that runs in a process group other than this
// program's: those it took in and the programs StartProgram started, which nobody waits for. A
// child in this program's own group is left to the one that waits for it (RunProgramAndWait).
void CollectEndedChildren();

}  // namespace torve::sys
