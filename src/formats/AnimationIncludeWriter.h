// The writer of the game's animation lists (.aninc, the lines an animation group's animfile block
// #includes): one line per animation, name firstFrame numFrames loopFrames fps moveSpeed
// transition reversed, as formats/AnimationGroup.h reads them back. GL-free.
#pragma once

#include <string>
#include <vector>

#include "formats/NamedAnimation.h"

// The lines for animations, in their order, after a comment line naming the columns. A name is
// written lower-case (the reader lower-cases names) with every character that is no letter,
// digit, '_' or '-' turned into '_', and "animation" when it is empty; fps is rounded to a whole
// number of at least 1; numbers as given otherwise.
std::string WriteAnimationInclude(const std::vector<TNamedAnimation>& animations);
