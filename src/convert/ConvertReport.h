// What a conversion says: the lines velkor-convert prints (and the viewer's status line shows the
// first of) and the JSON document of --report, from which a modder writes the weapon.cfg or
// animation.cfg lines of the model. GL-free.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "convert/ConvertWrite.h"

// The outcome, one sentence a line, without the tool's name: first "wrote PATH (…)" with the
// frames (an MDC's base and compressed ones), surfaces, tags, the largest position error against
// the input and the size (an MDC's against the same model as MD3); then a line per level of
// detail, then every adjustment.
std::vector<std::string> ConvertOutcomeLines(const TConvertResult& result);

// The --report document: {"output", "format", "profile", "limits": {…}, "name", "frames",
// "surfaces": [{"name", "shader", "shaderSource", "vertices", "triangles"}], "tags": [names],
// "frameErrors": [per frame], "largestError", "animations": [{"name", "firstFrame", "frames",
// "fps", "loops"}], "files": [{"path", "bytes", "triangles", "largestError"}], "adjustments",
// "notes", "problems"} (an MDC adds "baseFrames", "compressedFrames" and "md3Bytes").
nlohmann::ordered_json ConvertReportJson(const TConvertResult& result, const std::vector<std::string>& notes);
