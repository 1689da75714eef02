#pragma once
// Everything that belongs to the separate link program of a controller, decided in this one
// place: the program a start here made; every process it started in turn, at any depth, also one
// that left its session (it carries the start's mark in its environment) or whose parent ended
// (this program takes such a process in as its child, and counts it when a listing saw it below
// the link program's own start, or when it runs a copy of the controller's link program: never by
// its session alone, nor for what another program it started left); and a copy that serves the
// controller though no start here made it (started by hand, or by an online program that was
// killed). The family is recorded in the controller's folder
// (<NAME>.lnkpid) at every look, so that an online program started after this one was killed knows
// it. Whether the link program runs and ending it are both answered from it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "torve/console/linkcontrol/LinkProcesses.h"
#include "torve/console/linkcontrol/LinkRecords.h"
#include "torve/fs/Result.h"
#include "torve/sys/RunningPrograms.h"
#include "torve/sys/Subreaper.h"

namespace torve::console::linkcontrol {

// The controller a link program serves.
struct LinkController {
  std::filesystem::path folder;   // the controller's folder, where its link program runs
  std::string name;               // the controller's name, the link program's one argument
  std::filesystem::path program;  // the link program file
};

class LinkFamily {
 public:
  // Told the outcome of every write and removal of a record at `path`.
  using RecordNote = std::function<void(const std::filesystem::path& path, const fs::Status&)>;

  // `processes` must outlive this object.
  LinkFamily(LinkProcesses& processes, RecordNote noteRecord);

  // Ends every copy of the link program that serves `controller` (End), then starts the link
  // program in the controller's folder with the controller's name as its one argument and the
  // controller's mark, and records it. Its id; nothing when it could not be started.
  std::optional<long> Start(const LinkController& controller, forms::WindowStyle style);

  // Whether the link program of `controller` runs in `listing`: any process of its family as last
  // seen (this run's, else the record in the folder), of the group of one of them while that group
  // is the same, carrying the controller's mark, taken in by this program after it was seen below
  // the link program's own start (sys::TakenInFrom) without another controller's mark, taken in
  // and running a copy of the controller's link program (ServesController), or started by one of
  // those since; never a process taken in that is known by its session alone, nor one another
  // program started here (the run sound's player) left behind; what runs of it is recorded anew
  // (each process with its start time) when it changed. Without any of that known, whether the
  // process `linkProcessId` serves the controller (a process whose file cannot be read is taken by
  // its id alone).
  bool Runs(const LinkController& controller, const sys::ProcessListing& listing,
            long linkProcessId);

  // Collects the processes of the family that have ended, those this program took in, and the
  // ended programs a start of this program made, which nobody else waits for; no other child.
  void CollectEnded();

  // Ends everything that serves `controller`: the family (Runs) with the group of its link program
  // while that still runs, and every process that runs a program file of the controller's folder,
  // in that folder, with the controller's name as its one argument, with what it started. Each is
  // asked to end, then ended when it has not within 5 s; the waits let events run. The record is
  // removed.
  void End(const LinkController& controller);

 private:
  // The record of `controller`'s link program and the mark of its start.
  static std::filesystem::path RecordPath(const LinkController& controller);
  static std::string Mark(const LinkController& controller);
  // The family as last seen: this run's, else the record in the folder.
  LinkProgramFamily Known(const LinkController& controller) const;
  void Record(const LinkController& controller, const LinkProgramFamily& family);

  LinkProcesses& processes_;
  RecordNote noteRecord_;
  // What runs of the link program this run started, as last looked at: the link program first.
  LinkProgramFamily members_;
  // The link program this run started last, until it is ended: what it leaves behind is taken in
  // as its own.
  std::optional<sys::StartedProgram> start_;
};

// Whether `process` runs a program file that lies in `controller`'s folder (itself, or as a
// script whatever runs it) with the controller's name as its one argument, in that folder.
bool ServesController(const sys::ProcessEntry& process, const LinkController& controller);

}  // namespace torve::console::linkcontrol
