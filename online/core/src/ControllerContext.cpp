#include "torve/online/ControllerContext.h"

#include "torve/common/ControllerName.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"

namespace torve::online {

std::filesystem::path ControllerContext::PathOf(std::string_view extension) const {
  return fs::NameForWriting(Folder / common::ControllerFileName(Name, extension));
}

ControllerContext MakeContext(const std::filesystem::path& onlineDir, std::string_view name,
                              int entry) {
  ControllerContext context;
  context.Name = common::FixedWidth(name, common::ControllerNameWidth);
  // A name that breaks the name rule names no folder, and its readers read nothing.
  if (common::IsUsableControllerName(name)) context.Folder = onlineDir / common::TrimRight(name);
  context.Entry = entry;
  return context;
}

}  // namespace torve::online
