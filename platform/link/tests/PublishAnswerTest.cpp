// What a Publish answer tells the client besides value changes: a change of its subscription's
// status, which a server sends when it ends the subscription.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ua/Services.h"

namespace torve::link::testing {
namespace {

constexpr std::uint32_t kStatusChangeNotification = 820;
constexpr std::uint32_t kBadTimeout = 0x800A0000;

// The fields of a Publish answer whose one notification is a status change of `bodyBytes` bytes
// cut from a whole one to `status`.
std::vector<std::uint8_t> StatusChangeAnswer(std::uint32_t status, std::size_t bodyBytes) {
  ua::BinaryWriter change;
  change.UInt32(status);
  change.Byte(0);  // no diagnostic info
  ua::BinaryWriter out;
  out.UInt32(4);  // subscription
  out.Int32(-1);  // available sequence numbers
  out.Boolean(false);
  out.UInt32(9);  // sequence number
  out.Int64(0);   // publish time
  out.ArrayLength(1);
  ua::WriteExtensionObject(out, ua::NodeId::Number(kStatusChangeNotification),
                           {reinterpret_cast<const char*>(change.Data().data()), bodyBytes});
  out.Int32(-1);  // results
  out.Int32(-1);  // diagnostics
  return out.Take();
}

struct StatusChangeCase {
  const char* name;
  std::uint32_t status;
  std::size_t bodyBytes;                      // of the whole body's 5
  std::optional<std::uint32_t> statusChange;  // none: the answer is refused
};

class StatusChange : public ::testing::TestWithParam<StatusChangeCase> {};

TEST_P(StatusChange, IsReadFromTheAnswerOrRefusedWhenCut) {
  const StatusChangeCase& c = GetParam();
  const std::vector<std::uint8_t> answer = StatusChangeAnswer(c.status, c.bodyBytes);
  ua::BinaryReader in(answer, {});
  if (!c.statusChange) {
    EXPECT_THROW(ua::ReadPublish(in), ua::DecodeError);
    return;
  }
  const ua::Publication publication = ua::ReadPublish(in);
  EXPECT_EQ(publication.statusChange, c.statusChange);
  EXPECT_TRUE(publication.changes.empty());
  EXPECT_EQ(publication.subscriptionId, 4u);
  EXPECT_EQ(in.Left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusChange,
    ::testing::Values(StatusChangeCase{"Ended", kBadTimeout, 5, kBadTimeout},
                      StatusChangeCase{"Good", 0, 5, 0u},
                      StatusChangeCase{"CutInItsStatus", kBadTimeout, 3, std::nullopt},
                      StatusChangeCase{"WithoutDiagnostics", kBadTimeout, 4, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
