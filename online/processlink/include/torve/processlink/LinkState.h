#pragma once
// The process link's state of the current controller: its configuration, the link tag list in
// link order with its two counts, what was last registered with the link library, the ways to
// that library and to the OPC client modules, and the values of the last read and write.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/online/FileVersion.h"
#include "torve/processlink/DcsTagConfig.h"
#include "torve/processlink/OpcModule.h"
#include "torve/ui/Clock.h"

namespace torve::processlink {

// What the reads of one queue entry's link input file leave for the next look, in monotonic time:
// when the file was first not taken since it was last taken (short, damaged, not yet quiet,
// changed while it was read, text after its last value), the last version seen whole, with its
// text, when it was first seen, whether that look came after its last possible write and when a
// look can next tell more of it (QuietLooks), the opening of the file at the last look with its
// file number (kept open so that no later file gets that number: another number is another file),
// and a file seen whole but since put aside by another (renamed over), with its opening, looked at
// again until it proves quiet or changes.
struct InputFileLooks {
  struct SeenVersion {
    online::FileVersion version;
    std::string text;
    std::chrono::steady_clock::time_point since;
    bool afterLastWrite = false;
    std::chrono::steady_clock::time_point tellsMoreAt;
  };
  struct LastLook {
    std::shared_ptr<const int> opening;
    std::uintmax_t fileNumber = 0;
  };
  struct PutAside {
    std::shared_ptr<const int> opening;
    std::optional<SeenVersion> seen;
  };
  std::optional<std::chrono::steady_clock::time_point> notTakenSince;
  std::optional<SeenVersion> seen;
  std::optional<LastLook> last;
  std::optional<PutAside> putAside;
  // After a take, or when there is no file to look at: the file's history starts again, but the
  // last opening stays, so that the next file is still told from it.
  void reset() {
    notTakenSince.reset();
    seen.reset();
    putAside.reset();
  }
  // When the entry is no longer looked at.
  void forget() {
    reset();
    last.reset();
  }
};

// The exports of the link library that the process link calls.
class LinkLibrary {
 public:
  virtual ~LinkLibrary() = default;
  // Starts a new tag set; opcSwitch is -1 for OPC, 0 for DDE. Returns 1.
  virtual int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                         const std::string& server1, const std::string& server2,
                         const std::string& topic, const std::string& computer) = 0;
  // Stores the tag in slot `index`; returns 1, or 0 when it refuses it.
  virtual int AddTag(long index, const std::string& name, long length) = 0;
  // Copies the value of each registered read tag, tag 0 first, into values[0..]; `values` holds
  // at least as many elements as read tags were registered. Returns 1, or 0 when the library
  // holds no tag set (nothing copied).
  virtual int ReadValueList(float* values) = 0;
  // Sends `value` to the registered tag of exactly that name; 0 when there is none.
  virtual int WriteValue(const std::string& name, float value) = 0;
  // Sends each registered write tag its value, in registration order, skipping the values
  // from -1000000 to -999999.98. Returns 0 when the library holds no tag set.
  virtual int WriteValueList(const float* values) = 0;
  // Opens the link of the registered tag set; 1 when it runs, 0 without a tag set or on failure.
  virtual int StartCommunications() = 0;
  // Closes the link and forgets the tag set.
  virtual int StopCommunications() = 0;
  // Sets the poll period in seconds; 0 without a tag set.
  virtual int SetFrequency(int seconds) = 0;
  // The progress of the running or last start, in percent.
  virtual float ReadPercent() = 0;
  // Turns the library's debug file on (-1) or off (0).
  virtual int DebugMode(int on) = 0;
};

// The link library installed beside the running program (libtorvelnk.so in its folder), loaded
// at its first call and shared by the process.
LinkLibrary& ProgramLinkLibrary();

inline constexpr int LinkTagCapacity = 3010;
inline constexpr long LibraryTagCapacity = 2621;  // indexes 0..2620
inline constexpr int OpcReadCapacity = 1618;      // OpcReadValues 0..1618
inline constexpr int OpcWriteCapacity = 1392;     // OpcWriteValues 0..1392

struct LinkTagCounts {
  int ReadCount = 0;
  int WriteCount = 0;
};

struct LinkState {
  DcsTagConfig Config;
  // Entries 1..ReadCount the read part, then WriteCount entries of the write part.
  std::vector<std::string> LinkTagList{std::string()};
  LinkTagCounts Counts;
  long RegisteredReadCount = 0;
  long RegisteredWriteCount = 0;
  std::string OpcMachineName;
  // Set around a write that is to rewrite the interface file alone.
  bool WriteInterfaceOnly = false;
  // The displayed controller's name (8 characters) the library's tag set was registered for.
  std::string RegisteredName;
  // The link library: the one installed beside the program unless another is given.
  LinkLibrary* Library = &ProgramLinkLibrary();
  // The two OPC client modules ("TORVEOPC" and "RTPOPC"); none until they are built.
  OpcModule* WtOpc = nullptr;
  OpcModule* RtpOpc = nullptr;
  // One OPC item handle per LinkTagList entry, filled when an OPC link is switched on.
  std::array<long, LinkTagCapacity + 1> OpcItemHandles{};
  // -1 right after an OPC link was connected: the next read pass skips one read.
  int OpcJustConnected = 0;

  // The values of the last read by link index (1..3010; 0 unused), the watchdog echo and the
  // standby flag of the last read that reached the switches.
  std::array<float, LinkTagCapacity + 1> LinkValues{};
  // True at the link indexes whose value the last read found bad (a fault, not finite, beyond
  // the float range, no number): LinkValues keeps the value before it, and nothing maps it.
  std::array<bool, LinkTagCapacity + 1> LinkValueBad{};
  // The quality word a variable had before a bad value from the plant set it "BAD ", by MV, CV
  // and DV; given back once its value is good again.
  std::array<std::optional<std::string>, common::MaxMV + 1> MvQualityHeld;
  std::array<std::optional<std::string>, common::MaxCV + 1> CvQualityHeld;
  std::array<std::optional<std::string>, common::MaxDV + 1> DvQualityHeld;
  // The displayed entry whose values were last taken from a complete read, the monotonic time
  // of that read, and how old the values already were then (a link input file's own age): from
  // these the read pass tells when the values in use pass the data age limit.
  struct TakenValues {
    int entry = 0;
    std::chrono::steady_clock::time_point at{};
    std::chrono::seconds ageThen{};
  };
  std::optional<TakenValues> ValuesTaken;
  int WatchdogEcho = 0;
  int StandbyFlag = 0;
  // Set while the link watchdog's last look did not find the separate link program running: the
  // link output file then reaches nobody.
  bool LinkProgramMissing = false;
  // While the displayed entry's link input file has not been taken for the short-file limit or
  // longer: its path and why; empty once one is taken.
  std::string InputNotTaken;
  // The newest content asked of the link output file. A write still trying when a newer one is
  // made (inside its wait between tries) places this newest content, never its own older one.
  std::string OutputFileBytes;
  std::vector<OpcValue> OpcReadValues = std::vector<OpcValue>(OpcReadCapacity + 1);
  ui::WallTime OpcLastRead{};
  // The banner the read pass showed while the link delivered nothing; empty once a read
  // completed.
  std::string DownBanner;
  // By queue entry, what the reads of its link input file left for the next pass to look at.
  std::array<InputFileLooks, common::MaxQueueEntries + 1> InputLooks{};
  // The request code last received for each MV (1..30).
  std::array<int, common::MaxMV + 1> MvInitRequest{};

  // The lists of the last full write to the library (0..RegisteredWriteCount + 1) and to an OPC
  // module (1..1392), and the time of the last full OPC write.
  std::vector<float> LinkWriteValues;
  std::vector<OpcValue> OpcWriteValues = std::vector<OpcValue>(OpcWriteCapacity + 1);
  ui::WallTime OpcLastWrite{};
  // The separate link program's version, sent in the link output file.
  std::string LinkClientVersion;

  // The main window's debug label and its "Resetting Pred !" label; empty hooks are left out.
  std::function<void(const std::string&)> ShowDebug;
  std::function<void(bool)> ShowResetPredictions;
};

}  // namespace torve::processlink
