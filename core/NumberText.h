// Numbers as a refusal writes them: words for what is no number ("not a number",
// "infinity", "minus infinity"), otherwise the shortest decimal that reads back as the same
// value; and a refused value beside the range it broke, written with as many digits as it
// takes that the value never reads as inside the range.
#pragma once

#include <string>

namespace Core {

// A double that is exactly a float is written as that float ("1e+30" for a script's 1e30
// kept as a float).
std::string NumberText(double value);
std::string NumberText(float value);

// "V, outside L to H" for `value`, refused for lying outside `lowest` to `highest` (bounds
// are floats: every bound a record or a setter holds to is one). Where the shortest texts
// would put the value inside the range (1e15 / 2π past a bound of the same look), each is
// written with more digits until they no longer do.
std::string OutsideRangeText(double value, float lowest, float highest);
std::string OutsideRangeText(float value, float lowest, float highest);

} // namespace Core
