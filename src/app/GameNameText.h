// Names stored as bytes (archive members, archive files, locators built from them) as the
// window shows them.
#pragma once

#include <QString>

#include <string_view>

// bytes as text: UTF-8 when they are valid UTF-8, else each byte as its Latin-1 character, so
// that no name shows as replacement characters only.
QString GameNameText(std::string_view bytes);
