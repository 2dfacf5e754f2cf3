// The port typed into a set-up panel's port box, read the way both the host
// and the join panel read it.
#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// The port the text stands for, or nothing when it is refused. The number is
// read from the front of the text: leading blanks are skipped, then digits
// with at most one decimal point are read, and reading stops at the first
// other character; a text that does not begin with a number reads as 0. A
// value from 1 to 65535 is accepted and rounded to the nearest whole number,
// a half to the even neighbour ("12abc" gives 12, "1.5" gives 2, "2.5" 2).
std::optional<int> readPort(const QString &text);

} // namespace tavrin
