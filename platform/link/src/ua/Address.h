#pragma once
// Where a server listens: parsed from an endpoint URL "opc.tcp://host[:port][/path]" or from a
// computer name "host[:port]".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torve::link::ua {

inline constexpr std::uint16_t kDefaultPort = 4840;
inline constexpr std::string_view kUrlScheme = "opc.tcp://";

struct Address {
  std::string host;
  std::uint16_t port = kDefaultPort;
  std::string url;  // the endpoint URL to name in requests

  bool operator==(const Address&) const = default;
};

// Empty when the text is not an opc.tcp URL with a host and a valid port.
std::optional<Address> ParseEndpointUrl(std::string_view url);
// The discovery endpoint of a computer: "host[:port]", port 4840 when not given, "localhost" for
// an empty name. Empty when the port is not valid.
std::optional<Address> ComputerAddress(std::string_view computer);

}  // namespace torve::link::ua
