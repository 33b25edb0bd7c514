#pragma once
// Readable names for parameterised cases, so CTest lists a case by what it is.

#include <string>
#include <string_view>

namespace qvtest {

/// `label` as a test-name part: letters and digits kept, every run of anything else one '_'.
std::string CaseName(std::string_view label);

}  // namespace qvtest
