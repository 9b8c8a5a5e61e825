// What a written file holds, measured against what was meant: the bytes read back by our own
// reader, as the viewer and the game would open them, and every frame's positions compared.
// GL-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConvertModel.h"

struct TWrittenCheck {
  std::vector<float> FrameErrors;   // per frame, the largest distance of a decoded position from the meant one
  float LargestError = 0.0f;        // the largest of them
  float LargestTagError = 0.0f;     // the largest distance of a tag origin from the meant one
};

// Loads bytes (a model file named fileName, whose extension picks no reader: its identifier does)
// with LoadModelFile and compares every frame of every surface and tag with model's. False with
// error saying why when the bytes do not load or hold other counts of frames, surfaces, vertices
// or tags than model: then the writer is at fault, and nothing should be written.
bool CheckWrittenModel(const std::vector<std::uint8_t>& bytes, const std::string& fileName, const TConvertModel& model,
                       TWrittenCheck& out, std::string& error);
