// The built libtorvelnk.so carries its product name and version in its version note.

#include <gtest/gtest.h>

#include "torve/sys/VersionNote.h"

namespace torve::linklib {
namespace {

TEST(LibraryVersionNote, NamesTheProductAndTheProjectVersion) {
  const sys::VersionRead read = sys::ReadVersionNote(TORVELNK_FILE);
  ASSERT_EQ(read.status, sys::VersionReadStatus::Read);
  const std::optional<sys::Translation> block = read.table.FirstTranslation();
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(read.table.Text(sys::VersionTextKey(*block, "ProductName")), "TORVE Link Library");
  EXPECT_EQ(read.table.Text(sys::VersionTextKey(*block, "ProductVersion")), TORVE_VERSION);
}

}  // namespace
}  // namespace torve::linklib
