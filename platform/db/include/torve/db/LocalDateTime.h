#pragma once
// Date_Time as the databases hold it: local calendar and clock time "yyyy-mm-dd hh:mm:ss" of the
// program's time zone. A text names an instant only with what surrounds it: in the hour the clock
// is set back in autumn, the same text is read twice.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torve::db {

// The instants (seconds since 1970 UTC) at which the local clock read `text`, earliest first: one
// as a rule, two in the hour the clock is set back, none for a text that is no such time or one
// the clock skipped in spring.
std::vector<std::int64_t> InstantsOfLocalText(const std::string& text);

// Of the instants `text` names, the one nearest to `neighbour` (the earlier of two as near);
// nothing when it names none. A record's text is read so by the record written next to it.
std::optional<std::int64_t> InstantNearest(const std::string& text, std::int64_t neighbour);

}  // namespace torve::db
