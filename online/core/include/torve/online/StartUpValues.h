#pragma once
// The online program's start-up values, set once by the start-up (StartUp.h) from the command
// line and the folder it runs in, before anything else runs; every other part reads them through
// OnlineState::StartUp(). Only the end of a warm boot changes them afterwards
// (OnlineState::FinishWarmBoot).

#include <filesystem>

namespace torve::online {

inline constexpr long DefaultHistoryLength = 50400;  // minutes of history kept (35 days)

struct StartUpValues {
  std::filesystem::path OfflineDir;
  std::filesystem::path OnlineDir;
  int WarmBootFlag = 0;  // 1 while the program was started for a warm boot not yet done
  int WarmBootDone = 0;  // 1 once a warm boot was done
  long PlatformId = 0;
  int PrintCopies = 1;
  long HistoryLength = DefaultHistoryLength;
};

}  // namespace torve::online
