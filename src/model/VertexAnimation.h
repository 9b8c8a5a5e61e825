// A vertex model (MDC, MD3) playing one named animation instead of all its frames: a first-person
// weapon's IDLE1, ATTACK1, RELOAD1 … from the weapon config beside it (formats/WeaponConfig.h), by
// the animation clock's rules (model/AnimationClock.h: its rate, its loop, a held last frame).
// GL-free; safe on any values.
#pragma once

#include <string>
#include <vector>

#include "formats/NamedAnimation.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// Makes model play anim (nullptr: all its frames again, as after a load) from its start: the
// clock at 0 and the animation's first frame shown (SelectFrame).
void PlayNamedAnimation(TMDCFile& model, const TNamedAnimation* anim);

// AnimateModel's step for a model with a named animation, while it plays: the clock advances by
// seconds and CurrentFrame, NextFrame and FrameTime show the frames it has reached and how far
// between them (FrameTime = lerp x 0.1 s, as the drawing takes it); the frames are decoded when
// they change. Every frame lies inside the model.
void AnimateNamed(TMDCFile& model, float seconds);

// Shows model as its clock stands after seconds of playing (negative or NaN as 0, at most
// kMaxAnimationSeconds): its named animation's frames and lerp at that time, or, without one, its
// frames played whole at ten a second and looped; CurrentFrame, NextFrame and FrameTime set as
// AnimateNamed sets them (NamedSeconds too), the frames decoded. Does nothing for a skeletal model
// or one of no frames. Where the parts of a character stand when its body shows a frame.
void ShowNamedAnimationAt(TMDCFile& model, double seconds);

// The locator of the weapon config ("weapon.cfg", any case) in the folder of the model at
// modelLocator, as FindFilesBesideModel finds files there; "" when there is none.
std::string FindWeaponConfigBeside(const TGameFileIndex& files, const std::string& modelLocator);
