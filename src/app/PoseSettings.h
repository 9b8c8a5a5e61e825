// The "Pose" box of the Settings tab: a character's pose chosen as the game chooses it, through
// its animation script. State, Movement, Weapon (the script's weapons and sets, alphabetically)
// and Firing set the Legs and Torso animations as the script gives them; Event plays an event's
// animation once over the pose, then goes back; "Next variant" takes the next of the lines the
// game picks among at random. A thin widget over PlayScriptPose and PlayScriptEvent
// (assembly/CharacterPose.h). Hidden for a model without a script.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "assembly/CharacterPose.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

class TPoseSettings : public QWidget {
  Q_OBJECT

 public:
  TPoseSettings(TMDCFile& model, std::function<const TGameFileIndex*()> files, QWidget* parent = nullptr);

  // Fills the boxes from the record's script after a load (the pose it opens in chosen); hides
  // the box for a model without one. Applies nothing.
  void ShowModel();

  QLabel* PoseLabel = nullptr;
  QComboBox* StateBox = nullptr;
  QComboBox* MovementBox = nullptr;
  QComboBox* WeaponBox = nullptr;
  QCheckBox* FiringCheckBox = nullptr;
  QLabel* EventLabel = nullptr;
  QComboBox* EventBox = nullptr;      // item 0 "(none)", then the script's events
  QPushButton* NextVariantButton = nullptr;
  QLabel* Problem = nullptr;          // why the last choice played nothing; "" when it played

 public slots:
  // Plays the pose the boxes choose (the first line; the state's movements filled again).
  void PoseChange();
  void NextVariant();
  void EventChange(int index);

 signals:
  // The Legs and Torso animations have changed: the boxes and the frame bar follow.
  void Played();

 private:
  TPoseQuery Query() const;
  void FillMovements();
  void Play();
  // Back from an event to the pose (generation: the event's; a later choice cancels it).
  void EventOver(std::uint64_t generation);

  TMDCFile& Model;
  std::function<const TGameFileIndex*()> Files;
  std::size_t Variant = 0;
  std::uint64_t Generation = 0;  // counts choices, so an event's return finds whether it still stands
};
