/*
 * A DDE transport that never has a conversation: initializing and naming work, while Connect,
 * StartAdvise and Poke fail and leave NoConvEstablished for LastError. No later call resets that
 * error.
 */
#include "torve/link/DdeTransport.h"

namespace torve::link {
namespace {

constexpr std::size_t kLongestDdeName = 255;

class NoDdeTransport final : public DdeTransport {
 public:
  DdeError Initialize(DdeCallback) override { return DdeError::NoError; }
  DdeString CreateStringHandle(const std::string& text) override {
    // Handle 0 means failure, so an empty name or one of 256 bytes gets it.
    if (text.empty() || text.size() > kLongestDdeName) return 0;
    // Counting before returning keeps 0 free: the first handle is 1, and the same text asked for
    // twice gets two handles.
    return ++lastHandle_;
  }
  void FreeStringHandle(DdeString) override {}
  DdeConversation Connect(DdeString, DdeString) override {
    lastError_ = DdeError::NoConvEstablished;
    return 0;
  }
  void Disconnect(DdeConversation) override {}
  bool StartAdvise(DdeConversation, DdeString, std::uint32_t, std::uint32_t) override {
    lastError_ = DdeError::NoConvEstablished;
    return false;
  }
  void StopAdvise(DdeConversation, DdeString, std::uint32_t) override {}
  bool Poke(DdeConversation, DdeString, std::uint32_t, std::string_view, std::uint32_t) override {
    lastError_ = DdeError::NoConvEstablished;
    return false;
  }
  DdeError LastError() override { return lastError_; }

 private:
  DdeString lastHandle_ = 0;
  DdeError lastError_ = DdeError::NoError;
};

}  // namespace

std::unique_ptr<DdeTransport> MakeNoDdeTransport() {
  return std::make_unique<NoDdeTransport>();
}

}  // namespace torve::link
