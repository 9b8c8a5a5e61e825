// ASCII letter case for byte-string names (files, shaders, pictures). Only the letters A to Z
// and a to z change case: bytes above 127 belong to whatever code page wrote the name, so they
// are compared exactly. Every function is safe on any bytes.
#pragma once

#include <string>
#include <string_view>

// c lower-cased when it is one of A to Z; any other byte unchanged.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// c upper-cased when it is one of a to z; any other byte unchanged.
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// text with its letters A to Z lower-cased.
std::string LowerAscii(const std::string& text);

// text with its letters a to z upper-cased.
std::string UpperAscii(const std::string& text);

// True when a and b have the same length and are equal byte by byte once lower-cased.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when text contains lowerNeedle (given in lower case) ignoring ASCII letter case.
// An empty needle is found in any text.
bool ContainsIgnoringCase(std::string_view text, std::string_view lowerNeedle);

// Orders a and b with their letters upper-cased, byte by byte as unsigned values; a text that
// is the start of a longer one comes first. Returns <0, 0 or >0.
int CompareUpperAscii(std::string_view a, std::string_view b);

// The extension of name, from its last "." within the last path component ("\" or "/"),
// lower-cased; "" when that component has no ".".
std::string LowerExtension(const std::string& name);
