#pragma once
// How a server's status code is written in logs and messages.

#include <cstdint>
#include <cstdio>
#include <string>

namespace torve::link {

// A status code as logs and messages give it: "0x800A0000".
inline std::string StatusCodeText(std::uint32_t status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", status);
  return code;
}

}  // namespace torve::link
