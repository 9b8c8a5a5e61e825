/*
 * Keeps a group of boxes and a slider in step with the model record and turns what the user picks
 * into calls on the model code. The record decides what is shown: when a choice on a skeletal
 * model succeeds or fails, FillBoxes reads the boxes back from it with their signals blocked.
 * Signals to the rest of the window go out only after the record has changed. A vertex model uses
 * the Animation box alone, filled from WeaponAnimations, which ShowModel must set before FillBoxes
 * runs.
 */
#include "app/AnimationSettings.h"

#include <QSignalBlocker>

#include <cmath>
#include <initializer_list>
#include <string>

#include "app/GameNameText.h"
#include "assembly/SkeletonChoice.h"
#include "assembly/SkeletonPairing.h"
#include "engine/Messages.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/WeaponConfig.h"
#include "model/SkeletalDetail.h"
#include "model/SkeletalFrames.h"
#include "model/VertexAnimation.h"

namespace {

// The animation a box item stands for: item 0 the whole skeleton (-1), item i animation i - 1.
std::int32_t AnimationOfItem(int item) { return item <= 0 ? -1 : item - 1; }

// The inverse of AnimationOfItem: animation -1 gives item 0 and animation 3 gives item 4. The two
// must change together if another fixed entry is ever put before the animations.
int ItemOfAnimation(std::int32_t animation) { return animation < 0 ? 0 : animation + 1; }

}  // namespace

// Files is already called in here, by the ShowModel at the end, so it must hold a callable
// function from the start; the index it returns may be null.
TAnimationSettings::TAnimationSettings(TMDCFile& model, std::function<const TGameFileIndex*()> files, QWidget* parent)
    : QWidget(parent), Model(model), Files(std::move(files)) {
  SkeletonLabel = new QLabel("Skeleton", this);
  SkeletonLabel->move(0, 0);
  SkeletonBox = new QComboBox(this);
  SkeletonBox->setGeometry(8, 16, 321, 22);
  SkeletonBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  AnimationLabel = new QLabel("Animation", this);
  AnimationLabel->move(0, 44);
  AnimationBox = new QComboBox(this);
  AnimationBox->setGeometry(8, 60, 321, 22);
  AnimationBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  LegsLabel = new QLabel("Legs", this);
  LegsLabel->move(8, 88);
  LegsBox = new QComboBox(this);
  LegsBox->setGeometry(8, 104, 157, 22);
  LegsBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  TorsoLabel = new QLabel("Torso", this);
  TorsoLabel->move(172, 88);
  TorsoBox = new QComboBox(this);
  TorsoBox->setGeometry(172, 104, 157, 22);
  TorsoBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  DetailLabel = new QLabel("Detail", this);
  DetailLabel->move(0, 132);
  DetailSlider = new QSlider(Qt::Horizontal, this);
  DetailSlider->setGeometry(8, 148, 150, 17);
  DetailSlider->setRange(0, 100);
  DetailSlider->setValue(100);
  DetailValue = new QLabel("100 %", this);
  DetailValue->setGeometry(166, 146, 60, 20);
  // Pose gets the member Files, because the parameter files was moved from in the initialiser
  // list.
  Pose = new TPoseSettings(Model, Files, this);
  Pose->move(0, 172);
  resize(337, 170);
  // By now the record has changed, so the boxes are only read back from it; FillBoxes blocks their
  // signals, and nothing is played a second time.
  connect(Pose, &TPoseSettings::Played, this, [this]() {
    FillBoxes();
    emit FramesChanged();
    emit Changed();
  });
  connect(SkeletonBox, &QComboBox::currentIndexChanged, this, &TAnimationSettings::SkeletonBoxChange);
  connect(AnimationBox, &QComboBox::currentIndexChanged, this, &TAnimationSettings::AnimationBoxChange);
  connect(LegsBox, &QComboBox::currentIndexChanged, this, &TAnimationSettings::HalvesChange);
  connect(TorsoBox, &QComboBox::currentIndexChanged, this, &TAnimationSettings::HalvesChange);
  connect(DetailSlider, &QSlider::valueChanged, this, &TAnimationSettings::DetailSliderChange);
  ShowModel(std::string());
}

// A rate without a fraction is printed as an integer, any other with up to four significant
// digits: 20 gives "20", 12.5 gives "12.5" and 14.98765 gives "14.99".
QString TAnimationSettings::AnimationItemText(const TNamedAnimation& anim, bool whole) {
  const float fps = anim.Fps;
  const QString rate = std::floor(fps) == fps ? QString::number(static_cast<long long>(fps)) : QString::number(fps, 'g', 4);
  const QString name = whole ? QString("(whole skeleton)") : QString::fromLatin1(anim.Name);
  return name + " (" + QString::number(anim.NumFrames) + (anim.NumFrames == 1 ? " frame, " : " frames, ") + rate + " fps)";
}

void TAnimationSettings::ShowModel(const std::string& file) {
  const bool skeletal = !file.empty() && Model.Loaded && IsSkeletalFormat(Model.Format);
  {
    // Unblocked, setValue would run DetailSliderChange, which sets the detail and emits Changed.
    // As that slot does not run, the percent label is written here by hand.
    const QSignalBlocker block(DetailSlider);
    DetailSlider->setValue(100);
    DetailValue->setText("100 %");
  }
  // Cleared first, so that the last model's animations do not stay when this one has no config. A
  // config that is missing or cannot be read is not reported: the list stays empty, and a vertex
  // model then hides the whole widget.
  WeaponAnimations.clear();
  const TGameFileIndex* files = Files();
  if (!skeletal && !file.empty() && files != nullptr && Model.Loaded) {
    const std::string config = FindWeaponConfigBeside(*files, file);
    TWeaponConfig weapon;
    std::string error;
    if (!config.empty() && ReadWeaponConfig(files, config, weapon, error)) WeaponAnimations = weapon.Animations;
  }
  FillBoxes();
  // A vertex model shows the Animation box alone, at the top.
  for (QWidget* w : std::initializer_list<QWidget*>{SkeletonLabel, SkeletonBox, LegsLabel, LegsBox, TorsoLabel, TorsoBox,
                                                     DetailLabel, DetailSlider, DetailValue})
    w->setVisible(skeletal);
  Pose->ShowModel();
  // Pose sits at y 172, so a Pose 60 high makes the widget 232 high. isVisibleTo is asked because
  // isVisible would be false as long as this widget or its window is hidden, which it may be until
  // the last line.
  resize(337, Pose->isVisibleTo(this) ? 172 + Pose->height() : 170);
  AnimationLabel->move(0, skeletal ? 44 : 0);
  AnimationBox->move(8, skeletal ? 60 : 16);
  setVisible(skeletal || !WeaponAnimations.empty());
}

void TAnimationSettings::FillBoxes() {
  const TSkeletalPart& part = Model.Skeletal;
  const bool skeletal = Model.Loaded && IsSkeletalFormat(Model.Format);
  // Clearing, adding and choosing items all emit currentIndexChanged. Without the blockers the
  // handlers would run on half-filled boxes, play animations and call FillBoxes again.
  const QSignalBlocker b1(SkeletonBox), b2(AnimationBox), b3(LegsBox), b4(TorsoBox);
  SkeletonBox->clear();
  if (skeletal) {
    // A member by its game path, a file on disk by its path.
    const TGameFileIndex* files = Files();
    for (const std::string& c : part.SkeletonChoices) {
      const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, c) : nullptr;
      SkeletonBox->addItem(GameNameText(e != nullptr ? e->Name : c));
    }
    SkeletonBox->setCurrentIndex(PairedSkeletonChoice(Model));
  }
  SkeletonBox->setEnabled(SkeletonBox->count() > 1);
  for (QComboBox* box : {AnimationBox, LegsBox, TorsoBox}) {
    box->clear();
    if (!skeletal) continue;
    // Without a valid pairing the whole-skeleton item is still added, with 0 frames, so that item
    // i keeps standing for animation i - 1.
    const TSkeleton* paired = part.Paired >= 0 && static_cast<std::size_t>(part.Paired) < part.Skeletons.size()
                                  ? part.Skeletons[static_cast<std::size_t>(part.Paired)].get()
                                  : nullptr;
    box->addItem(AnimationItemText(WholeModelAnimation(paired != nullptr ? paired->NumFrames : 0), true));
    for (const TSkeletalAnimation& a : part.Animations) box->addItem(AnimationItemText(a.Anim, false));
    box->setEnabled(box->count() > 1);
  }
  if (!skeletal && !WeaponAnimations.empty()) {
    AnimationBox->addItem("(all frames)");
    for (const TNamedAnimation& a : WeaponAnimations) AnimationBox->addItem(AnimationItemText(a, false));
    AnimationBox->setCurrentIndex(0);
    AnimationBox->setEnabled(true);
  }
  if (skeletal) {
    LegsBox->setCurrentIndex(ItemOfAnimation(part.Legs.Animation));
    TorsoBox->setCurrentIndex(ItemOfAnimation(part.Torso.Animation));
    // One animation on both halves is shown in the Animation box too; two different ones leave it
    // without a current entry. Legs 2 and torso 2 give item 3 in all three boxes, while legs 2 and
    // torso 5 give items 3 and 6 and index -1 here.
    AnimationBox->setCurrentIndex(part.Legs.Animation == part.Torso.Animation ? ItemOfAnimation(part.Legs.Animation) : -1);
  }
  DetailSlider->setEnabled(skeletal && part.Mesh != nullptr);
}

void TAnimationSettings::SkeletonBoxChange(int index) {
  if (!Model.Loaded || index < 0) return;
  std::string why;
  // The index can be passed on as it is, because FillBoxes adds the items in the order of
  // SkeletonChoices.
  if (!ChooseSkeleton(Model, Files(), static_cast<std::size_t>(index), &why)) {
    FillBoxes();  // back to the skeleton paired
    ShowMessageBox(kApplicationTitle, "The skeleton could not be used.\r\rReason: " + why);
    return;
  }
  // The detail stays as the slider says: a new pairing keeps the mesh's surfaces.
  FillBoxes();
  emit FramesChanged();
  emit Changed();
}

bool TAnimationSettings::Play(int legs, int torso) {
  const auto& anims = Model.Skeletal.Animations;
  // Gives an empty name for item 0 and also for an item past the end of the animations.
  auto name = [&anims](int item) {
    const std::int32_t a = AnimationOfItem(item);
    return a < 0 || static_cast<std::size_t>(a) >= anims.size() ? std::string() : anims[static_cast<std::size_t>(a)].Anim.Name;
  };
  std::string why;
  // An empty name plays the paired skeleton whole.
  const std::string legsName = name(legs), torsoName = name(torso);
  bool played = false;
  // Only this mix needs two steps. With legs item 3 and torso item 0, the name of animation 2 is
  // selected for both halves, then animation 2 is played on the legs and -1 on the torso. Whole
  // legs under a named torso go the direct way below.
  if (!legsName.empty() && torsoName.empty()) {
    // A named legs animation over a whole torso: an empty torso name would follow the legs, so
    // the legs' skeleton is read by name and both halves are then played by index.
    played = SelectSkeletalAnimations(Model, Files(), legsName, legsName, &why) &&
             PlaySkeletalAnimations(Model, AnimationOfItem(legs), -1, &why);
  } else {
    played = SelectSkeletalAnimations(Model, Files(), legsName, torsoName, &why);
  }
  if (!played) {
    // The boxes already show the choice that failed, so they are read back from the record.
    // Callers must emit nothing after a false.
    FillBoxes();
    ShowMessageBox(kApplicationTitle, "The animation could not be played.\r\rReason: " + why);
    return false;
  }
  return true;
}

void TAnimationSettings::AnimationBoxChange(int index) {
  if (!Model.Loaded || index < 0) return;
  if (!IsSkeletalFormat(Model.Format)) {
    // Item 0 is all frames, so three animations make items 0 to 3 and an index equal to the size
    // is still the last one. The null passed for item 0 stands for all frames.
    if (index > static_cast<int>(WeaponAnimations.size())) return;
    PlayNamedAnimation(Model, index > 0 ? &WeaponAnimations[static_cast<std::size_t>(index - 1)] : nullptr);
    emit FramesChanged();
    emit Changed();
    return;
  }
  if (!Play(index, index)) return;
  FillBoxes();
  emit FramesChanged();
  emit Changed();
}

void TAnimationSettings::HalvesChange() {
  // Either box plays both halves, so both need a current entry; an empty box has index -1.
  if (!Model.Loaded || !IsSkeletalFormat(Model.Format) || LegsBox->currentIndex() < 0 || TorsoBox->currentIndex() < 0) return;
  if (!Play(LegsBox->currentIndex(), TorsoBox->currentIndex())) return;
  FillBoxes();
  emit FramesChanged();
  emit Changed();
}

void TAnimationSettings::DetailSliderChange(int percent) {
  DetailValue->setText(QString::number(percent) + " %");
  // The slider's 35 becomes 0.35. FramesChanged is not emitted, since the detail leaves the frames
  // being played as they are.
  SetSkeletalDetail(Model, static_cast<float>(percent) / 100.0f);
  emit Changed();
}
