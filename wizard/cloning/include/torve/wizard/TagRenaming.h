#pragma once
// Putting the new tag names into the lines of a template's controller files.

#include <string>
#include <string_view>

#include "torve/wizard/WizardTags.h"

namespace torve::wizard {

// The line with each tag's new name in place of the first occurrence of its old name, the old
// name taken as its full 16 characters, trailing blanks included, case counting (so TI1 never
// matches inside TI10's field). Every old name is looked for in the line as read, so two tags can
// swap names; an occurrence overlapping one already renamed is left alone, and a blank old name
// is never looked for. The line keeps its length.
std::string RenameTagsInLine(std::string_view line, const WizardTagTable& table);

// A tag line of the tag file: when columns 2-17 name a tag (trailing blanks ignored), they get its
// new name and columns 21-46 its new description; every other character stays. A line of another
// name is returned unchanged.
std::string RenameTagLine(std::string_view line, const WizardTagTable& table);

}  // namespace torve::wizard
