// The animation boxes of the Settings tab. "Animation" lists a model's named animations, each
// with its frames and rate, the model's whole frames first: for a skeletal model those of the
// animation group its pairing found (played on both halves of the body), for a vertex model those
// of the weapon config beside it. For a skeletal model also "Skeleton" (the skeletons a mesh was
// offered, the one it is paired with chosen), "Legs" and "Torso" (the two halves apart) and the
// "Detail" slider (the LOD collapse maps, 100 % at start), and the "Pose" box of a character with
// an animation script (app/PoseSettings.h). A thin widget over ChooseSkeleton,
// SelectSkeletalAnimations, SetSkeletalDetail and PlayNamedAnimation (src/model), which the tools
// use as well. Hidden for a model that has neither a skeleton nor named animations.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/PoseSettings.h"
#include "formats/NamedAnimation.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

class TAnimationSettings : public QWidget {
  Q_OBJECT

 public:
  // model is the record the view draws; files gives the game files skeletons are read through
  // (null: paths on disk only).
  TAnimationSettings(TMDCFile& model, std::function<const TGameFileIndex*()> files, QWidget* parent = nullptr);

  // Fills the boxes from the record after a load of file (or a failed one, file "": all empty):
  // a skeletal model's, or the animations of the weapon config beside a vertex model; the slider
  // back at 100 %. Applies nothing.
  void ShowModel(const std::string& file);

  // The text of an animation's item: "name (N frames, F fps)"; a skeleton played whole
  // "(whole skeleton) (N frames, 20 fps)".
  static QString AnimationItemText(const TNamedAnimation& anim, bool whole);

  QLabel* SkeletonLabel = nullptr;
  QComboBox* SkeletonBox = nullptr;   // the choices, the paired one current
  QLabel* AnimationLabel = nullptr;
  QComboBox* AnimationBox = nullptr;  // item 0 the whole model or skeleton, then the animations
  QLabel* LegsLabel = nullptr;
  QComboBox* LegsBox = nullptr;       // the same items as AnimationBox
  QLabel* TorsoLabel = nullptr;
  QComboBox* TorsoBox = nullptr;
  QLabel* DetailLabel = nullptr;
  QSlider* DetailSlider = nullptr;    // percent, 0 … 100
  QLabel* DetailValue = nullptr;
  TPoseSettings* Pose = nullptr;      // below them, for a model with an animation script

 public slots:
  // Pairs the mesh with the skeleton chosen; one that fails says why in one message box and the
  // box goes back to the skeleton paired.
  void SkeletonBoxChange(int index);
  // Plays the animation chosen (a skeletal model's on both halves; Legs and Torso follow).
  void AnimationBoxChange(int index);
  // Plays the Legs and Torso boxes' animations on their halves.
  void HalvesChange();
  void DetailSliderChange(int percent);

 signals:
  // The frames the model plays have changed (skeleton or animation): the frame bar follows.
  void FramesChanged();
  // What the view shows has changed.
  void Changed();

 private:
  // The boxes' items and current entries from the record, without signals.
  void FillBoxes();
  // Plays legs and torso (items of the boxes: 0 the whole skeleton); false after saying why.
  bool Play(int legs, int torso);
  TMDCFile& Model;
  std::function<const TGameFileIndex*()> Files;
  std::vector<TNamedAnimation> WeaponAnimations;  // a vertex model's, after item 0
};
