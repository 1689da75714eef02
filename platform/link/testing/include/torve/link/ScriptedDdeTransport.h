#pragma once
// A DDE transport for tests: the servers, topics and items a test scripts answer conversations;
// the test sends advise data, disconnects and errors, refuses advise loops and names the error
// of the next pokes. Every call is recorded in order.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "torve/link/DdeTransport.h"

namespace torve::link::testing {

class ScriptedDdeTransport : public DdeTransport {
 public:
  // --- Script ---
  // A server that answers `service` on `topic`.
  void AddServer(const std::string& service, const std::string& topic);
  void RemoveServer(const std::string& service);
  // Initialize fails with this error.
  void FailInitialize(DdeError error) { initializeError_ = error; }
  // StartAdvise of this item is refused.
  void RefuseAdvise(const std::string& item) { refusedItems_.insert(item); }
  // Every poke from now on fails with this error (NoError: pokes succeed).
  void FailPokes(DdeError error) { pokeError_ = error; }
  // Delivers `text` as advise data to every conversation with a loop on the item; false when none.
  bool SendData(const std::string& item, const std::string& text);
  // The server of the service ends its conversations: the callback receives a disconnect each.
  void DropServer(const std::string& service);
  // The callback receives an error transaction.
  void SendError();
  // The callback receives a transaction of this type without data.
  void SendTransaction(DdeTransactionType type);

  // --- Record ---
  // Every call in order, written like "Connect(SRV,TOPIC)" or "Poke(TAG,12.5)".
  const std::vector<std::string>& Calls() const { return calls_; }
  // The conversations open now and the advise loops running (as "service/item").
  int OpenConversations() const { return static_cast<int>(conversations_.size()); }
  std::set<std::string> AdviseLoops() const;
  // The string handles created and not yet freed.
  int LiveStrings() const { return static_cast<int>(strings_.size()); }

  // --- DdeTransport ---
  DdeError Initialize(DdeCallback callback) override;
  DdeString CreateStringHandle(const std::string& text) override;
  void FreeStringHandle(DdeString handle) override;
  DdeConversation Connect(DdeString service, DdeString topic) override;
  void Disconnect(DdeConversation conversation) override;
  bool StartAdvise(DdeConversation conversation, DdeString item, std::uint32_t format,
                   std::uint32_t timeoutMs) override;
  void StopAdvise(DdeConversation conversation, DdeString item, std::uint32_t format) override;
  bool Poke(DdeConversation conversation, DdeString item, std::uint32_t format,
            std::string_view data, std::uint32_t timeoutMs) override;
  DdeError LastError() override { return lastError_; }

 private:
  struct Conversation {
    std::string service;
    std::set<DdeString> advised;
  };
  std::string Text(DdeString handle) const;
  void Deliver(const DdeTransaction& transaction);

  std::multimap<std::string, std::string> servers_;  // service -> topic
  std::set<std::string> refusedItems_;
  DdeError initializeError_ = DdeError::NoError;
  DdeError pokeError_ = DdeError::NoError;

  DdeCallback callback_;
  std::map<DdeString, std::string> strings_;
  std::map<DdeConversation, Conversation> conversations_;
  DdeString nextString_ = 1;
  DdeConversation nextConversation_ = 1;
  DdeError lastError_ = DdeError::NoError;
  std::vector<std::string> calls_;
};

}  // namespace torve::link::testing
