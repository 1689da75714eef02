#include <gtest/gtest.h>

#include "torve/textio/Encoding.h"

namespace torve::textio {
namespace {

TEST(Encoding, EveryByteConvertsAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Encoding, KnownCharacters) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  for (const Case& c :
       {Case{"\x80", "\xE2\x82\xAC"},  // euro sign
        Case{"\xE9", "\xC3\xA9"},      // e acute
        Case{"\xB0"
             "C",
             "\xC2\xB0"
             "C"},                                                                   // degree sign
        Case{"\x93m3\x94", "\xE2\x80\x9Cm3\xE2\x80\x9D"}, Case{"\x9F", "\xC5\xB8"},  // Y diaeresis
        Case{"\x81", "\xC2\x81"},  // undefined in the code page
        Case{"kg/h", "kg/h"}}) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(Encoding, CharactersOutsideTheCodePageAndMalformedTextBecomeTheReplacement) {
  struct Case {
    std::string utf8;
    const char* expected;
  };
  for (const Case& c : {Case{"\xE4\xB8\xAD", "?"},      // a character the code page lacks
                        Case{"\xF0\x9F\x98\x80", "?"},  // outside the basic plane
                        Case{"a\xC3", "a?"},            // cut short
                        Case{"\xE2\x82", "??"},         // cut short
                        Case{"\xC0\x80", "??"},         // overlong
                        Case{"\xE0\x80\x80", "???"},    // overlong
                        Case{"\xED\xA0\x80", "???"},    // surrogate
                        Case{"\xFF", "?"}, Case{"\x80x", "?x"}}) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected);
  }
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD", '_'), "_");
}

}  // namespace
}  // namespace torve::textio
