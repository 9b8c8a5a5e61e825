// Weapon configs (weapon.cfg beside a weapon's models): the named animations of a first-person
// weapon, read as the game reads them. GL-free.
//
// The file holds, after optional words (`newfmt` is the one the game knows; others are skipped),
// one animation per line: `first length fps looping`, and in the `newfmt` layout three more
// numbers, `barrelBits animated drawBits` (which barrel parts move, whether the gun model itself
// animates, which parts are drawn). The game knows the animations by position; the files name
// each line in a trailing comment, whose first word names the animation here:
//   0  5  20  0   // IDLE1
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/NamedAnimation.h"

class TGameFileIndex;

// Bounds of a weapon config; the game's own hold a dozen lines.
inline constexpr std::size_t kMaxWeaponConfigBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxWeaponAnimations = 64;
inline constexpr std::size_t kMaxWeaponConfigNotes = 32;

// The part bits of one animation of the newfmt layout (all 0 in the old one).
struct TWeaponAnimationParts {
  std::int32_t BarrelBits = 0;  // barrel parts that animate, one bit per part
  bool AnimatedWeapon = false;  // the gun model itself plays the animation
  std::int32_t DrawBits = 0;    // parts drawn during the animation
};

struct TWeaponConfig {
  bool NewFormat = false;                     // the file said `newfmt`
  std::vector<TNamedAnimation> Animations;    // in file order
  std::vector<TWeaponAnimationParts> Parts;   // parallel to Animations
  // What was skipped, each "line N: …": unknown leading words, the words after the last
  // animation. At most kMaxWeaponConfigNotes; NoteCount counts them all.
  std::vector<std::string> Notes;
  std::size_t NoteCount = 0;
};

// Parses a weapon config into out, replacing it. Words are separated by blanks and line breaks,
// with "//" and "/* */" comments. Leading words that are no number are skipped (`newfmt`, any case,
// selects the seven-number layout); then groups of four (seven) numbers, each an animation:
// first and length integers, fps a decimal number (0 means 1), looping an integer clamped to
// 0 … length. An animation is named by the first word (letters, digits, "_") of the "//" comment
// that ends the line of its last number, else "ANIM" and its place counted from 1. Reading stops,
// with a note, at a word that is no number, at a group cut short by the end of the text, at
// kMaxWeaponAnimations animations, or at an animation with first < 0, length < 1 or fps < 0.
// Returns false, with out empty and *error (when given) saying why, only for a text larger than
// kMaxWeaponConfigBytes or one with no animation. Linear in the text's length; safe on any bytes.
bool ParseWeaponConfig(std::string_view text, TWeaponConfig& out, std::string* error = nullptr);

// Reads and parses the weapon config at locator (a locator of files when files is given and made
// it, else a path on disk), refused unread above kMaxWeaponConfigBytes. False with error (naming
// the file) when it cannot be read or ParseWeaponConfig refuses it. Safe on untrusted files.
bool ReadWeaponConfig(const TGameFileIndex* files, const std::string& locator, TWeaponConfig& out, std::string& error);

// The game path of the weapon config beside the model at the game path model: its folder and
// "weapon.cfg" ("models/weapons2/mp40/v_mp40.md3" → "models/weapons2/mp40/weapon.cfg"; "\" counts
// as "/"); "weapon.cfg" for a model at the top of the game.
std::string WeaponConfigPath(std::string_view model);
