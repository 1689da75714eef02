// Writes a C++ source file that puts a version note into the program or library it is built into:
//   torve_version_note <source file> <product name> <product version>
// The note holds the translation 0409/04B0 and the texts ProductName and ProductVersion.

#include <cstdio>
#include <fstream>
#include <string>

#include "torve/sys/VersionNote.h"

namespace {

constexpr torve::sys::Translation Block{0x0409, 0x04B0};

std::string Source(const std::string& note) {
  std::string text =
      "// Written by torve_version_note at build time.\n"
      "__attribute__((section(\".note.torve.version\"), used, aligned(4)))\n"
      "static const unsigned char torveVersionNote[] = {";
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (i % 12 == 0) text += "\n   ";
    char byte[8];
    std::snprintf(byte, sizeof byte, " 0x%02X,", static_cast<unsigned char>(note[i]));
    text += byte;
  }
  return text + "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: torve_version_note <source file> <product name> <version>\n");
    return 2;
  }
  const auto note = torve::sys::EncodeVersionNote({
      {std::string(torve::sys::TranslationKey), torve::sys::TranslationValue(Block)},
      {torve::sys::VersionTextKey(Block, "ProductName"), argv[2]},
      {torve::sys::VersionTextKey(Block, "ProductVersion"), argv[3]},
  });
  if (!note) {
    std::fprintf(stderr, "torve_version_note: a text is too long\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << Source(*note);
  out.close();
  if (!out) {
    std::fprintf(stderr, "torve_version_note: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
