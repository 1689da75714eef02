#pragma once
// The controller files the library runs on none of before their reading (internal): a file whose
// header names another controller than the call's, which the programs with windows would not take
// as this controller's own, and an empty file, which they take as the defaults but run on nothing.

#include <string>
#include <string_view>
#include <vector>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// True when `lines`, the file `file` whose header gives `headerName`, holds lines and names another
// controller than CTRL_NAME: its first line goes to the event log under `tag`, and the programs'
// words naming the file to `refusalText` when given.
bool RefusedAsForeign(const LibraryContext& ctx, const ControllerCommon& cc, std::string_view file,
                      const std::vector<std::string>& lines, const std::string& headerName,
                      const char* tag, std::string* refusalText);

// True when `lines`, the file `file`, holds no line: an empty entry goes to the event log under
// `tag`, and the programs' finding naming the file to `refusalText` when given.
bool RefusedAsEmpty(const LibraryContext& ctx, const ControllerCommon& cc, std::string_view file,
                    const std::vector<std::string>& lines, const char* tag,
                    std::string* refusalText);

}  // namespace torve::library
