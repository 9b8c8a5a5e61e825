// The failure raised when a text does not convert to the number a caller asked for.
// It travels to the caller as an exception, like the input/output failures of FileData.h.
#pragma once

#include <stdexcept>
#include <string>

// A text that is not a valid number of the wanted kind; what() names the text, for example
// "'1x' is not a valid integer value".
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
