// The demo's shader scripts, one per model. The collar and the eyelids of the sentinel have
// no block here on purpose: their surfaces name pictures, which the viewer then loads
// straight from the game folder.
#include <string>

#include "DemoFolder.h"

namespace {

// The text goes into the script file as it stands, comments included. Each block name has to equal
// the shader reference of a surface built in DemoSentinel.cpp, such as
// models/velkor/sentinel/helmet, so a rename has to be made in both places. Texture changes apply
// in the order written: the visor halves s and then scrolls by 0.4 a second, so its light comes
// round every 1 / 0.4 = 2.5 seconds. The rune ring turns 40 degrees a second, a full turn in 9
// seconds.
constexpr const char* kSentinelScript = R"(// Velkor demo: the sentinel head.

// Steel plates, a chrome sheen that follows the shape, and grime multiplied over both.
models/velkor/sentinel/helmet
{
	qer_editorimage models/velkor/sentinel/helmet_steel.tga
	{
		map models/velkor/sentinel/helmet_steel.tga
	}
	{
		map textures/velkor/env/chrome.jpg
		tcgen environment
		tcmod scale 0.3 0.3
		blendfunc add
	}
	{
		map models/velkor/sentinel/helmet_grime.jpg
		blendfunc filter
	}
}

// Smoked glass with a red scanner light sweeping across it.
models/velkor/sentinel/visor
{
	qer_editorimage models/velkor/sentinel/visor_glass.tga
	{
		map models/velkor/sentinel/visor_glass.tga
	}
	{
		map models/velkor/sentinel/visor_scan.dds
		tcmod scale 0.5 1
		tcmod scroll 0.4 0
		blendfunc add
	}
}

// The eyes pulse through six pictures a second.
models/velkor/sentinel/eyes
{
	{
		animmap 6 models/velkor/sentinel/eye_glow1.tga models/velkor/sentinel/eye_glow2.tga models/velkor/sentinel/eye_glow3.tga models/velkor/sentinel/eye_glow4.tga models/velkor/sentinel/eye_glow5.tga models/velkor/sentinel/eye_glow6.tga
		blendfunc add
	}
}

// A rune ring turning on the brow; clamped, so it does not tile while it turns.
models/velkor/sentinel/emblem
{
	{
		clampmap models/velkor/sentinel/emblem.dds
		tcmod rotate 40
		blendfunc add
	}
}

// Crest fins cut out by their alpha, seen from both sides.
models/velkor/sentinel/crest
{
	cull none
	{
		map models/velkor/sentinel/crest_fins.tga
		alphafunc ge128
		depthwrite
	}
}
)";

// The pictures named here are written by AddSharedTextures and AddLanternTextures under the same
// paths and extensions, so a change of name or format has to be made on both sides. The flame
// loops in 8 / 12, about 0.67 seconds, without a jump: each picture moves the noise by half a
// lattice row, and eight of them make up its period of four rows. In the wave lines the last four
// numbers are base, amplitude, phase and frequency, so the flame's sheets move 0.4 units either
// way three times a second.
constexpr const char* kLanternScript = R"(// Velkor demo: the lantern.

models/velkor/lantern/stone
{
	{
		map models/velkor/lantern/stone.jpg
	}
}

// Polished bronze: the amber sheen of the flame over the metal.
models/velkor/lantern/bronze
{
	{
		map models/velkor/lantern/bronze.jpg
	}
	{
		map textures/velkor/env/amber.jpg
		tcgen environment
		tcmod scale 0.4 0.4
		blendfunc add
	}
}

// Wrought iron bars: the windows are cut out by the alpha, the far side shows through.
models/velkor/lantern/cage
{
	cull none
	{
		map models/velkor/lantern/cage_grille.dds
		alphafunc ge128
		depthwrite
	}
}

// Smoked glass: a warm sheen, soot and amber multiplied over it and over what lies behind,
// then the flame's light on the glass. The add comes first: a shader whose first stage blends
// with a non-zero destination writes no depth, so the flame drawn after the glass still shows
// through it.
models/velkor/lantern/glass
{
	{
		map textures/velkor/env/amber.jpg
		tcgen environment
		tcmod scale 0.5 0.5
		blendfunc add
	}
	{
		map models/velkor/lantern/glass_soot.jpg
		blendfunc filter
	}
	{
		map models/velkor/lantern/glass_glow.jpg
		blendfunc add
	}
}

// Eight flame pictures at twelve a second, the sheets wobbling along their normals.
models/velkor/lantern/flame
{
	cull none
	deformvertexes wave 12 sin 0 0.4 0 3
	{
		animmap 12 models/velkor/lantern/flame1.jpg models/velkor/lantern/flame2.jpg models/velkor/lantern/flame3.jpg models/velkor/lantern/flame4.jpg models/velkor/lantern/flame5.jpg models/velkor/lantern/flame6.jpg models/velkor/lantern/flame7.jpg models/velkor/lantern/flame8.jpg
		blendfunc add
	}
}

// The pennant flutters along its normals on top of the ripple stored in the frames; the
// flutter is no wider than the staff, so the sewn edge keeps to it.
models/velkor/lantern/pennant
{
	cull none
	deformvertexes wave 16 sin 0 0.35 0 1.5
	{
		map models/velkor/lantern/pennant.tga
		alphafunc ge128
		depthwrite
	}
}
)";

// Returns the text without a closing zero byte. The input must have bare LF line ends, since a CR
// already there would be doubled.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  // Scripts are written with CR LF line ends, as the game's own scripts are.
  std::vector<std::uint8_t> out;
  for (char c : text) {
    // The CR goes in ahead of the LF that the next line copies, so "a" and a line end become three
    // bytes: a, CR, LF.
    if (c == '\n') out.push_back('\r');
    out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

}  // namespace

// Appends the two scripts and leaves the entries already in the list alone. Surfaces find a shader
// by the block name inside a script, not by the script's file name.
void AddShaderScripts(TDemoFiles& files) {
  files.push_back({"scripts/velkor_sentinel.shader", Bytes(kSentinelScript)});
  files.push_back({"scripts/velkor_lantern.shader", Bytes(kLanternScript)});
}
