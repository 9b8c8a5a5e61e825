// Names as the model files store them.
#pragma once

#include <array>
#include <string>

// A name stored in a file: 64 bytes, ending at the first zero byte or filling all 64.
using TMDCName = std::array<char, 64>;

// The bytes of a stored name up to its first zero byte, at most 64 characters.
std::string MDCNameToString(const TMDCName& name);
