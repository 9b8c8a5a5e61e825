// What the C++20 library of Debian's emscripten (3.1.6, libc++ 14) lacks and the core uses:
// std::bit_cast and std::from_chars for floating-point numbers. Included before every file of
// the web build (-include), so the sources stay as the desktop compiles them.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// The decimal forms only (the callers check the syntax first), through the C library's
// correctly rounded strtof and strtod; a denormal result is a result, not a range error.
template <class T>
  requires(is_same_v<T, float> || is_same_v<T, double>)
from_chars_result from_chars(const char* first, const char* last, T& value, chars_format = chars_format::general) {
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const T v = is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
  const char* ptr = first + (end - text.c_str());
  if (end == text.c_str()) return {first, errc::invalid_argument};
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return {ptr, errc::result_out_of_range};
  value = v;
  return {ptr, errc()};
}

}  // namespace std
