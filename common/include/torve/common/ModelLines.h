#pragma once
// What every reader of the model file shares about its pair lines, so that a line one program
// would take otherwise than another is refused by all of them.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "torve/common/LineRefusal.h"

namespace torve::common {

// The refusal of the names line `line`, line `number` of the model file at `path`, whose items do
// not stand in the columns the writer gives them: the CV's name in characters 2-17, the input's in
// 21-36 and the source in 40, each between apostrophes and followed by a comma but the last. A
// list reader (the computation library) takes its items, the other readers its columns: a blank
// after a comma or a name longer than its field would have them take different names. "Item <k>
// Of The Model Names Line Does Not Stand In Its Columns"; nothing when every item stands in its
// field and the line holds no more.
std::optional<LineRefusal> ModelNamesLineRefusal(const std::filesystem::path& path,
                                                 std::string_view line, std::size_t number);

}  // namespace torve::common
