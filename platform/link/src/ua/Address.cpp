#include "ua/Address.h"

#include <charconv>

namespace torve::link::ua {
namespace {

// "host", "host:port", "[v6]" or "[v6]:port".
std::optional<Address> ParseHostAndPort(std::string_view text) {
  Address address;
  std::string_view rest;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    rest = text.substr(close + 1);
  } else {
    const std::size_t colon = text.find(':');
    address.host = std::string(text.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  if (address.host.empty()) return std::nullopt;
  if (!rest.empty()) {
    if (rest.front() != ':') return std::nullopt;
    rest.remove_prefix(1);
    unsigned port = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || port == 0 ||
        port > 65535) {
      return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(port);
  }
  return address;
}

}  // namespace

std::optional<Address> ParseEndpointUrl(std::string_view url) {
  if (!url.starts_with(kUrlScheme)) return std::nullopt;
  std::string_view authority = url.substr(kUrlScheme.size());
  authority = authority.substr(0, authority.find('/'));
  auto address = ParseHostAndPort(authority);
  if (address) address->url = std::string(url);
  return address;
}

std::optional<Address> ComputerAddress(std::string_view computer) {
  auto address = ParseHostAndPort(computer.empty() ? std::string_view("localhost") : computer);
  if (!address) return std::nullopt;
  const bool v6 = address->host.find(':') != std::string::npos;
  address->url = std::string(kUrlScheme) + (v6 ? "[" + address->host + "]" : address->host) + ":" +
                 std::to_string(address->port);
  return address;
}

}  // namespace torve::link::ua
