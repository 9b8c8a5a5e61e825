// A loaded model record taken into the converter's terms: every frame of a vertex model decoded
// exactly as the viewer decodes it, a skeletal one posed frame by frame as the game poses it, the
// models hung on its tags merged in as surfaces of their own or left out. GL-free.
#pragma once

#include <string>
#include <vector>

#include "convert/ConvertModel.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

struct TRecordConvertOptions {
  // The game files the model came from (weapon.cfg beside it, the skeletons of named animations);
  // null: paths on disk.
  const TGameFileIndex* Files = nullptr;
  std::string Locator;  // where the model was read (a locator of Files or a path on disk)
  // The named animations written, in this order, each its own run of frames (a weapon's from the
  // weapon.cfg beside it, a skeletal mesh's from its animation group); empty: every frame the record
  // shows, with the animations the model has listed over them.
  std::vector<std::string> Animations;
  bool Attachments = true;  // merge the attached models shown as surfaces; false leaves them out
  float Fps = 0.0f;         // the rate of a model's frames played whole; 0: the viewer's (10, a skeleton 20)
};

// Fills out from model (loaded; a character's parts attached as LoadCharacter hangs them). Per
// frame: each surface's positions (file axes, the MDC frame origin added) and unit normals, each
// tag's origin and axes; an attached model is placed on its parent's tag in every frame of the
// main model, in its own first frame, its triangles turned when the tag mirrors, its hidden
// surfaces (Visible off, as the assembly or the user left them) left out as the glTF export leaves
// them; its tags are left out. Surfaces keep their names and the shader they show (a skin's, else their first stored
// reference); frame names of an MD3 or MDC are kept. Returns false with error saying why (an
// animation the model does not have, a model of no frames); what was chosen or left out goes to
// out.Notes. Leaves the record showing the frames it showed (UpdateFrames).
bool ConvertFromRecord(TMDCFile& model, const TRecordConvertOptions& options, TConvertModel& out, std::string& error);
