/*
 * Plays the DDE servers in memory. Connect matches the texts behind two string handles against
 * servers_ and opens a conversation, StartAdvise adds an item handle to it, and SendData finds the
 * loops by item text and calls the callback. That callback is stored only by a successful
 * Initialize; before that, deliveries go nowhere. Advise loops and string handles leave no entry
 * in calls_ and are seen through AdviseLoops and LiveStrings.
 */
#include "torve/link/ScriptedDdeTransport.h"

namespace torve::link::testing {

void ScriptedDdeTransport::AddServer(const std::string& service, const std::string& topic) {
  servers_.emplace(service, topic);
}

void ScriptedDdeTransport::RemoveServer(const std::string& service) {
  // Takes away all topics of the service for later Connects; open conversations stay until
  // DropServer ends them.
  servers_.erase(service);
}

std::string ScriptedDdeTransport::Text(DdeString handle) const {
  const auto it = strings_.find(handle);
  // A freed or unknown handle reads as empty text, so a loop whose item handle was freed early no
  // longer matches its item in SendData.
  return it == strings_.end() ? std::string() : it->second;
}

void ScriptedDdeTransport::Deliver(const DdeTransaction& transaction) {
  if (callback_) callback_(transaction);
}

bool ScriptedDdeTransport::SendData(const std::string& item, const std::string& text) {
  bool sent = false;
  // The callback runs inside both loops, so it must not end conversations or stop advise loops.
  for (const auto& [id, conversation] : conversations_) {
    for (DdeString advised : conversation.advised) {
      if (Text(advised) != item) continue;
      DdeTransaction transaction;
      transaction.type = DdeTransactionType::AdvData;
      transaction.conversation = id;
      transaction.string2 = advised;
      transaction.data = text;
      Deliver(transaction);
      sent = true;
    }
  }
  return sent;
}

void ScriptedDdeTransport::DropServer(const std::string& service) {
  for (auto it = conversations_.begin(); it != conversations_.end();) {
    if (it->second.service != service) {
      ++it;
      continue;
    }
    DdeTransaction transaction;
    transaction.type = DdeTransactionType::Disconnect;
    transaction.conversation = it->first;
    // Erased before the delivery, so the callback already finds the conversation gone and a
    // Disconnect for it does nothing. The server stays in servers_, and a client can connect
    // again.
    it = conversations_.erase(it);
    Deliver(transaction);
  }
}

void ScriptedDdeTransport::SendError() {
  SendTransaction(DdeTransactionType::Error);
}

void ScriptedDdeTransport::SendTransaction(DdeTransactionType type) {
  DdeTransaction transaction;
  transaction.type = type;
  Deliver(transaction);
}

std::set<std::string> ScriptedDdeTransport::AdviseLoops() const {
  std::set<std::string> loops;
  for (const auto& [id, conversation] : conversations_) {
    for (DdeString item : conversation.advised)
      loops.insert(conversation.service + "/" + Text(item));
  }
  return loops;
}

DdeError ScriptedDdeTransport::Initialize(DdeCallback callback) {
  calls_.push_back("Initialize");
  if (initializeError_ != DdeError::NoError) return initializeError_;
  callback_ = std::move(callback);
  return DdeError::NoError;
}

DdeString ScriptedDdeTransport::CreateStringHandle(const std::string& text) {
  // Text of 1 to 255 characters gets a handle; an empty text or one of 256 gives 0. Equal texts
  // get separate handles, each to be freed on its own.
  if (text.empty() || text.size() > 255) return 0;
  const DdeString handle = nextString_++;
  strings_[handle] = text;
  return handle;
}

void ScriptedDdeTransport::FreeStringHandle(DdeString handle) {
  strings_.erase(handle);
}

DdeConversation ScriptedDdeTransport::Connect(DdeString service, DdeString topic) {
  const std::string serviceText = Text(service);
  const std::string topicText = Text(topic);
  calls_.push_back("Connect(" + serviceText + "," + topicText + ")");
  const auto [first, last] = servers_.equal_range(serviceText);
  for (auto it = first; it != last; ++it) {
    if (it->second != topicText) continue;
    const DdeConversation id = nextConversation_++;
    // Keeps the service as text, so DropServer still finds the conversation after the client frees
    // the service handle.
    conversations_[id] = Conversation{serviceText, {}};
    lastError_ = DdeError::NoError;
    return id;
  }
  lastError_ = DdeError::NoConvEstablished;
  return 0;
}

void ScriptedDdeTransport::Disconnect(DdeConversation conversation) {
  const auto it = conversations_.find(conversation);
  // A conversation already ended is ignored and not recorded.
  if (it == conversations_.end()) return;
  calls_.push_back("Disconnect(" + it->second.service + ")");
  conversations_.erase(it);
}

bool ScriptedDdeTransport::StartAdvise(DdeConversation conversation, DdeString item,
                                       std::uint32_t format, std::uint32_t) {
  const auto it = conversations_.find(conversation);
  const std::string itemText = Text(item);
  if (it == conversations_.end() || format != kCfText || refusedItems_.count(itemText) != 0) {
    lastError_ = DdeError::NotProcessed;
    return false;
  }
  // Loops are kept by handle, not by text: StopAdvise needs the same handle, and starting twice
  // with it leaves one loop.
  it->second.advised.insert(item);
  lastError_ = DdeError::NoError;
  return true;
}

void ScriptedDdeTransport::StopAdvise(DdeConversation conversation, DdeString item, std::uint32_t) {
  const auto it = conversations_.find(conversation);
  if (it != conversations_.end()) it->second.advised.erase(item);
}

bool ScriptedDdeTransport::Poke(DdeConversation conversation, DdeString item, std::uint32_t,
                                std::string_view data, std::uint32_t) {
  // The text up to its terminator, as a server reads a text block.
  const std::string text(data.substr(0, data.find('\0')));
  // Recorded before the checks, so failed pokes show too. Data "12.5" with a terminator is written
  // as "Poke(TAG,12.5)"; without a terminator the whole data is used.
  calls_.push_back("Poke(" + Text(item) + "," + text + ")");
  if (conversations_.count(conversation) == 0) {
    lastError_ = DdeError::NoConvEstablished;
    return false;
  }
  lastError_ = pokeError_;
  return pokeError_ == DdeError::NoError;
}

}  // namespace torve::link::testing
