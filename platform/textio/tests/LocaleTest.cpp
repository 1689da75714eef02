// Every conversion must keep '.' as the decimal point whatever the process locale says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include "torve/textio/ColumnLine.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/FreeFormatReader.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

// A C++ locale whose numbers use a decimal comma and a thousands separator.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

void ExpectPointEverywhere() {
  EXPECT_EQ(ListReal(12.25f), "12.25");
  EXPECT_EQ(ListReal(1e7f), "1E+07");
  EXPECT_EQ(ScaleField(-0.5f), "-000.500");
  EXPECT_EQ(FormatNumber(9.99995, "###0.0000"), "10.0000");
  EXPECT_EQ(FormatNumber(1234.5f, "#.000000E+00"), "1.234500E+03");
  EXPECT_EQ(EditF(-1.5, 8, 2), "   -1.50");
  EXPECT_EQ(EditE(123.456, 15, 5), "    0.12346E+03");
  EXPECT_EQ(StateDouble(0.1), "0.1");
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_FALSE(ParseFloat("1,5").has_value());
  FreeFormatReader reader({"1.5,2.5"});
  float a = 0, b = 0;
  EXPECT_EQ(reader.Read({a, b}), ReadResult::kOk);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 2.5f);
}

TEST(Locale, CommaDecimalPointInTheGlobalCppLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  ExpectPointEverywhere();
  std::locale::global(previous);
}

// The C library's locale: a German one compiled into a scratch folder from the sources of the
// locales package, which the setup script installs.
TEST(Locale, CommaDecimalPointInTheCLocale) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("textio_locales_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string build =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale compiler or sources installed";
  setenv("LOCPATH", folder.c_str(), 1);
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(*std::localeconv()->decimal_point, ',');
  ExpectPointEverywhere();
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace torve::textio
