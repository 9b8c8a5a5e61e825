// Head animation files (animations/human/heads/base.anim): the animations of the head a
// character wears, eighteen lines of `first length fps looping` in a fixed order, read as the game
// reads them. GL-free; the frames index the head model's vertex frames, and real files run past
// them: play a head animation through ClampAnimationToFrames with the head's frame count.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <string>
#include <vector>

#include "formats/NamedAnimation.h"

// The head animations in the file's order.
enum class THeadAnimation {
  Idle1, Idle2, Idle3, Idle4, Idle5, Idle6, Idle7, Idle8,
  DamagedIdle1, DamagedIdle2, DamagedIdle3,
  Left, Right, Attack, AttackEnd, Pain1, Pain2, Smile,
};
inline constexpr std::size_t kHeadAnimationCount = 18;

// The names the animations get, in THeadAnimation order: "HD_IDLE1" … "HD_IDLE8",
// "HD_DAMAGED_IDLE1" … "HD_DAMAGED_IDLE3", "HD_LEFT", "HD_RIGHT", "HD_ATTACK", "HD_ATTACK_END",
// "HD_PAIN1", "HD_PAIN2", "HD_SMILE".
extern const std::array<std::string_view, kHeadAnimationCount> kHeadAnimationNames;

// Bound of a head animation file; the game's own is under 2 KiB.
inline constexpr std::size_t kMaxHeadAnimationFileBytes = std::size_t{1} << 20;  // 1 MiB

// Parses a head animation file into out, replacing it with kHeadAnimationCount animations in
// THeadAnimation order. The text is words separated by blanks and line breaks, with "//" and
// "/* */" comments; it holds 18 groups of four numbers, `first length fps looping` (integers, fps
// a decimal number). As in the game: fps 0 means 1 and looping is clamped to 0 … length; what
// follows the 18th group is not read. Returns false, with out empty and *error (when given) saying
// why and on which line, for a text larger than kMaxHeadAnimationFileBytes, one that ends before
// the 18th group, a word that is no number, first < 0, length < 1 or fps < 0. Linear in the
// text's length; safe on any bytes.
bool ParseHeadAnimations(std::string_view text, std::vector<TNamedAnimation>& out, std::string* error = nullptr);
