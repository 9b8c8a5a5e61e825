// A small picture of a model other than the one the view shows: its first frame drawn with its
// shaders into a framebuffer object of the view's context, for the game model browser. The
// model is loaded into a record of its own through the program's shader manager, which holds
// the shaders of one load at a time, so the shown record is bound again afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TMDCFile;

struct TModelPreview {
  bool Drawn = false;
  std::string Failure;                // why there is no picture ("" when Drawn)
  std::vector<std::string> Messages;  // what the load would have shown ("CAPTION: TEXT"), kept here
  std::uint32_t Side = 0;
  std::vector<std::uint8_t> Pixels;  // RGBA8, Side x Side, top row first, opaque
};

inline constexpr float kPreviewYaw = 330.0f;  // the first view tried: a little from the model's left, as thumbnails

// Loads the model file at locator (a path on disk or a locator of the game's files) into a
// record of its own with Engine.ShaderManager, as "Load Model" loads, and draws its first frame
// framed to fill most of a side x side picture, seen from the view around kPreviewYaw that
// draws the most of it (ChoosePictureView in view/PictureView.h), on the view's background
// colour without grid or read-out. Then binds shown's shaders again (RebindModelShaders) when
// shown is loaded, so that it draws as before; its camera, frame and clocks are not touched.
// Nothing goes through the message hook meanwhile: messages land in Messages. A file that does
// not load, a model with nothing to frame or a framebuffer that cannot be made gives Drawn false
// and Failure. Needs the view set up (InitView) and its context current; leaves the
// framebuffer binding, viewport, clear colour and matrices as it found them. side is at most
// 4096. Never throws for file problems; safe on untrusted files as the load is.
TModelPreview PreviewModelFile(const std::string& locator, TMDCFile& shown, std::uint32_t side);
