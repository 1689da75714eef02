// The exports of libtorvelnk.so: C functions over the process's one link library instance, which
// is made at load and unloaded (communications stopped, diagnostic mode left) when the library is
// closed or the process ends. The instance lets no exception out of an export (see LinkCore).

#include <openssl/crypto.h>

#include <cstdint>

#include "torve/link/UaOpcClient.h"
#include "torve/linklib/LinkCore.h"

namespace {

torve::linklib::LinkCore& Library();

// The OPC client with the security settings of the online folder, the host's current folder at
// INITIALIZE, read at each connect: a password the engineer mends is taken at the next start, and
// a start while the host works in another folder still finds them.
std::unique_ptr<torve::link::OpcClient> MakeOpcClient() {
  // OpenSSL registers its own cleanup at the process's end when it is first set up: done here,
  // before the instance is made, its cleanup runs after the instance's unload has ended the
  // library's threads, never under a handshake of theirs. (A call without options returns at
  // once, before that.)
  OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
  auto client = std::make_unique<torve::link::UaOpcClient>();
  client->SetSecuritySource([] { return torve::link::LoadUaSecurity(Library().SettingsFolder()); });
  return client;
}

torve::linklib::LinkCore& Library() {
  static torve::linklib::LinkCore library(torve::link::MakeNoDdeTransport(), MakeOpcClient());
  return library;
}

// Made at load, so that its unload runs when the library is closed.
[[maybe_unused]] const bool kLoaded = (Library(), true);

}  // namespace

extern "C" {

std::int32_t ATTACH_HOST(const TorveLinkHost* host) {
  return Library().AttachHost(host);
}

std::int32_t INITIALIZE(const char* name, std::int32_t readCount, std::int32_t writeCount,
                        std::int32_t opcSwitch, const char* server1, const char* server2,
                        const char* topic, const char* machine) {
  return Library().Initialize(name, readCount, writeCount, opcSwitch, server1, server2, topic,
                              machine);
}

std::int32_t ADD_TAG(std::uint32_t index, const char* name, std::int32_t flag) {
  return Library().AddTag(index, name, flag);
}

std::int32_t SET_FREQUENCY(std::int32_t seconds) {
  return Library().SetFrequency(seconds);
}

std::int32_t START_COMMUNICATIONS() {
  return Library().StartCommunications();
}

std::int32_t STOP_COMMUNICATIONS() {
  return Library().StopCommunications();
}

float READ_VALUE(const char* name) {
  return Library().ReadValue(name);
}

std::int32_t READ_VALUE_LIST(float* values) {
  return Library().ReadValueList(values);
}

std::int32_t READ_UPDATED_LIST(std::int32_t* flags) {
  return Library().ReadUpdatedList(flags);
}

float READ_PERCENT() {
  return Library().ReadPercent();
}

std::int32_t WRITE_VALUE(const char* name, float value) {
  return Library().WriteValue(name, value);
}

std::int32_t WRITE_VALUE_LIST(const float* values) {
  return Library().WriteValueList(values);
}

std::int32_t DEBUG(const char* text) {
  return Library().Debug(text);
}

std::int32_t DEBUG_MODE(std::int32_t flag) {
  return Library().DebugMode(flag);
}

}  // extern "C"
