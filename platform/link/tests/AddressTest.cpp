/*
 * Checks how endpoint URLs and computer names become a host, a port and a URL. Both suites compare
 * the whole optional Address, so a case covers refusal as well as each part.
 */
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "ua/Address.h"

namespace torve::link::ua {
namespace {

struct AddressCase {
  // The input, with the expected host, port and URL; nullopt means the text must be refused.
  const char* text;
  std::optional<Address> address;
};

class EndpointUrls : public ::testing::TestWithParam<AddressCase> {};

TEST_P(EndpointUrls, GiveHostAndPort) {
  EXPECT_EQ(ParseEndpointUrl(GetParam().text), GetParam().address);
}

// Without a port 4840 is expected, yet the URL stays as given. Brackets leave the host but not the
// URL. Ports 0, 70000 and "12x" are refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, EndpointUrls,
    ::testing::Values(
        AddressCase{"opc.tcp://plant:4841/UA/Server",
                    Address{"plant", 4841, "opc.tcp://plant:4841/UA/Server"}},
        AddressCase{"opc.tcp://10.0.0.5", Address{"10.0.0.5", 4840, "opc.tcp://10.0.0.5"}},
        AddressCase{"opc.tcp://[::1]:4850", Address{"::1", 4850, "opc.tcp://[::1]:4850"}},
        AddressCase{"opc.tcp://host:0", std::nullopt},
        AddressCase{"opc.tcp://host:70000", std::nullopt},
        AddressCase{"opc.tcp://host:12x", std::nullopt}, AddressCase{"opc.tcp://", std::nullopt},
        AddressCase{"http://host:80", std::nullopt}),
    ::torve::link::testing::kCaseByPosition);

class Computers : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Computers, GiveTheirDiscoveryEndpoint) {
  EXPECT_EQ(ComputerAddress(GetParam().text), GetParam().address);
}

// Here the URL is built, so the default port appears in it. An empty name means localhost, but a
// colon needs both a host and a port.
INSTANTIATE_TEST_SUITE_P(
    Forms, Computers,
    ::testing::Values(AddressCase{"", Address{"localhost", 4840, "opc.tcp://localhost:4840"}},
                      AddressCase{"PLANT1", Address{"PLANT1", 4840, "opc.tcp://PLANT1:4840"}},
                      AddressCase{"plant:4855", Address{"plant", 4855, "opc.tcp://plant:4855"}},
                      AddressCase{"[fe80::1]",
                                  Address{"fe80::1", 4840, "opc.tcp://[fe80::1]:4840"}},
                      AddressCase{"plant:", std::nullopt}, AddressCase{":4840", std::nullopt}),
    ::torve::link::testing::kCaseByPosition);

}  // namespace
}  // namespace torve::link::ua
