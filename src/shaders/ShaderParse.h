// Word and number helpers of the shader script parser (TShaderManager::ParseShader).
// They work on one script line already stripped and lower-cased; none of them depends on the
// user's locale, so a script reads the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Splits line into its words at blanks; runs of blanks separate like one and no word is empty.
// Never fails; safe on any input (other control characters stay inside the words).
std::vector<std::string> SplitWords(const std::string& line);

// True when word is not empty and every character is '0'..'9'. Safe on any input.
bool IsAllDigits(const std::string& word);

// Word k of words. A line shorter than k + 1 words is a malformed line: throws EListError
// ("List index out of bounds (k)"), which ends the parse of the shader. Safe on any input.
const std::string& Word(const std::vector<std::string>& words, std::size_t k);

// Word k of words, or "0" when the line has no word k. Never fails.
std::string WordOrZero(const std::vector<std::string>& words, std::size_t k);

// For a text that mentions "addnormals" (any case), the characters between its first "(" and
// its first ","; an empty text when either is missing or the "," comes first. Any other text
// is returned unchanged. Safe on any input.
std::string StripAddNormals(const std::string& text);

// Brightens the red, green and blue of colour by factor while keeping the largest channel at
// or below 255; alpha is unchanged. Computed in single precision, channels truncated.
// colour must hold four bytes. Safe for any factor: NaN, negative and infinite results give 0
// or 255 rather than an undefined conversion.
void ScaleColour(std::uint8_t colour[4], float factor);

// The value of word as a decimal number with "." as the point, whatever the locale.
// Accepted: an optional sign, digits with at most one point and at least one digit ("5.",
// ".5"), then an optional exponent (e or E, optional sign, at least one digit). A value
// beyond the float range gives +/- infinity; one too small gives the nearest float (0 or a
// denormal). Anything else ("", "1x", "0x10", "inf", "nan", "1,5", blanks) throws
// EConvertError "'WORD' is not a valid floating point value". Safe on untrusted input.
float ConvertShaderFloat(const std::string& word);
