// Text helpers of the shader scripts: line clean-up, separators and name forms. All work on
// byte strings and are safe on any input; the letter-case helpers are in engine/AsciiCase.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Removes characters at or below the blank at both ends, turns tabs into blanks, cuts the text
// before the first "//" or "#", and trims blanks at both ends again.
std::string StripLine(std::string_view text);

// StripLine over size bytes at text, without a copy: the tabs of the part kept are turned into
// blanks where they stand, and the result views that part of text.
std::string_view StripLineInPlace(char* text, std::size_t size);

// Every "/" becomes "\".
std::string ToBackslashes(const std::string& text);

// Drops the blanks at the end of text.
std::string TrimTrailingSpaces(const std::string& text);

// True when one of the first count names equals name, both lower-cased.
bool NameSeen(const std::vector<std::string>& names, std::size_t count, const std::string& name);

// The name without its extension, with "/" turned into "\". The extension runs from the last
// "." that no "\" or ":" follows.
std::string CleanShaderName(const std::string& name);

// Splits text into lines ending at CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> SplitTextLines(const std::string& text);

// text cut before the first occurrence of each of ".tga", ".jpg", ".dds" and ".bmp" in turn: a
// picture name as the shader textures key it and look it up.
std::string CutPictureExtensions(std::string text);
