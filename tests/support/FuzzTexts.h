#pragma once
// Damaged variants of a valid record text, for feeding record readers.

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

/// Every proper prefix of `valid`, single-character edits of it, random strings biased towards
/// the characters JSON is made of, and "null" and "{}"; repeatable for a seed.
std::vector<std::string> FuzzTexts(const std::string& valid, uint32_t seed);

}  // namespace qvtest
