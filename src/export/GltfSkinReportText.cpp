/*
 * Turns a skin report into ready-made sentences, with distances formatted by Units, and adds the
 * lines on deviation, cut vertices and omitted animations only when there is something to tell.
 */
#include "export/GltfSkinReportText.h"

#include <cstdio>

namespace {

// A number in the fixed two-decimal form the lines use.
std::string Units(float value) {
  // 64 characters hold even the largest float, whose 39 digits, sign, point, two decimals and
  // terminator take 44.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string Plural(std::uint64_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

std::vector<std::string> SkinReportLines(const TGltfSkinReport& skin) {
  std::vector<std::string> lines;
  if (!skin.Written) return lines;
  lines.push_back("a skin of " + std::to_string(skin.Joints) + " joints bound in frame " + std::to_string(skin.BindFrame) +
                  " of " + skin.BindSkeleton + " (a vertex's weights lie up to " + Units(skin.BindSpread) +
                  " units apart there); " + Plural(skin.Animations, "animation") + ", " + std::to_string(skin.Keys) +
                  " keys");
  // Without a measured frame the figures would mean nothing, and a printed 0.00 would read as a
  // perfect match.
  if (skin.Deviation.Frames > 0)
    lines.push_back("linear blend skinning departs from the game's pose by at most " + Units(skin.Deviation.Max) +
                    " units (99 % of the vertices within " + Units(skin.Deviation.P99) + ") over " +
                    std::to_string(skin.Deviation.Frames) + " keys measured");
  if (skin.VerticesCut > 0)
    lines.push_back(std::to_string(skin.VerticesCut) + " vertices weighted to more than four bones keep their four largest weights");
  for (const std::string& left : skin.LeftOut) lines.push_back("animation left out: " + left);
  return lines;
}
