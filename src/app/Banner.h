// The banner across the top of the About box, drawn by the program itself.
#pragma once

#include <QPixmap>

inline constexpr int kBannerWidth = 490;
inline constexpr int kBannerHeight = 58;

// Draws the kBannerWidth × kBannerHeight banner: a dark gradient, light enough on the
// left for white title text to read, with the program's emblem on the right. Needs a
// QGuiApplication (a pixmap is a display resource). Never fails for a live application.
QPixmap MakeBanner();
