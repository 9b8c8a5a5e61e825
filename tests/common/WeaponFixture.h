// A first-person weapon as the game's are made, written by our own MDC writer: a hand of tags
// only, and a gun, three barrels and a flash that each carry every tag of the weapon, as real
// parts do. Used by the assembly and tool tests.
#pragma once

#include <string>
#include <vector>

#include "../model/Fixtures.h"
#include "files/GameFileIndex.h"
#include "formats/MDCWriter.h"

inline constexpr const char* kWeaponFolder = "models/weapons2/thompson/";
inline const std::vector<std::string> kWeaponTags = {"tag_weapon", "tag_barrel", "tag_barrel2",
                                                     "tag_barrel3", "tag_flash",  "tag_brass"};

// A model of two frames with the given tags, tag k at (4 + k, 0, 0) units, unturned; with a
// surface (a fan of four vertices) unless tagsOnly.
inline std::vector<std::uint8_t> WeaponPart(const std::vector<std::string>& tags, bool tagsOnly = false) {
  TMDCWriterModel m = SimpleModel(2, tagsOnly ? std::vector<TMDCWriterSurface>{} : std::vector{FanSurface("part", 4, 2)});
  m.TagNames = tags;
  m.TagFrames.assign(2, {});
  for (auto& frame : m.TagFrames)
    for (std::size_t k = 0; k < tags.size(); ++k) frame.push_back({static_cast<std::int16_t>((4 + k) * 64), 0, 0, 0, 0, 0});
  return WriteMDC(m);
}

// The weapon's folder as loose game files: v_thompson_hand.mdc, v_thompson.mdc (gunTags, every
// tag by default), v_thompson_barrel.mdc, …_barrel2, …_barrel3 and thompson_flash.mdc.
inline std::vector<TMemoryGameFile> WeaponGame(const std::vector<std::string>& gunTags = kWeaponTags) {
  const std::string f = kWeaponFolder;
  return {
      {f + "v_thompson_hand.mdc", WeaponPart(kWeaponTags, true)},
      {f + "v_thompson.mdc", WeaponPart(gunTags)},
      {f + "v_thompson_barrel.mdc", WeaponPart(kWeaponTags)},
      {f + "v_thompson_barrel2.mdc", WeaponPart(kWeaponTags)},
      {f + "v_thompson_barrel3.mdc", WeaponPart(kWeaponTags)},
      {f + "thompson_flash.mdc", WeaponPart(kWeaponTags)},
  };
}
