/*
 * Fills the pose panel's boxes from a skeletal model's animation script and plays what they
 * select. ShowModel fills the boxes without playing; after that, a change of state, movement,
 * weapon or firing goes through PoseChange to Play, while an event goes to EventChange, which sets
 * a timer that brings the pose back. Generation ties the timers to the choices: ShowModel, Play
 * and EventChange each raise it, so a timer started before the latest of them does nothing. Played
 * is emitted only after a pose or event has been applied; otherwise the reason appears in the
 * Problem label.
 */
#include "app/PoseSettings.h"

#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>

#include "files/GameFileIndex.h"
#include "model/AnimationClock.h"

namespace {

// The longest an event holds the torso before the pose comes back (a death holds its last frame).
constexpr double kMaxEventSeconds = 60.0;

std::string BoxText(const QComboBox* box) { return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString(); }

// Falls back to the first item when text is not in the box, and to no selection (-1) when the box
// is empty.
void Choose(QComboBox* box, const std::string& text) {
  const int i = box->findText(QString::fromStdString(text));
  box->setCurrentIndex(i >= 0 ? i : box->count() > 0 ? 0 : -1);
}

}  // namespace

TPoseSettings::TPoseSettings(TMDCFile& model, std::function<const TGameFileIndex*()> files, QWidget* parent)
    : QWidget(parent), Model(model), Files(std::move(files)) {
  PoseLabel = new QLabel("Pose", this);
  PoseLabel->move(0, 0);
  StateBox = new QComboBox(this);
  StateBox->setGeometry(8, 16, 101, 22);
  StateBox->setToolTip("State");
  MovementBox = new QComboBox(this);
  MovementBox->setGeometry(114, 16, 101, 22);
  MovementBox->setToolTip("Movement");
  WeaponBox = new QComboBox(this);
  WeaponBox->setGeometry(220, 16, 109, 22);
  WeaponBox->setToolTip("Weapon");
  FiringCheckBox = new QCheckBox("Firing", this);
  FiringCheckBox->setGeometry(8, 44, 70, 22);
  EventLabel = new QLabel("Event", this);
  EventLabel->setGeometry(80, 44, 34, 22);
  EventBox = new QComboBox(this);
  EventBox->setGeometry(114, 44, 101, 22);
  NextVariantButton = new QPushButton("Next variant", this);
  NextVariantButton->setGeometry(220, 44, 109, 22);
  Problem = new QLabel(this);
  Problem->setGeometry(8, 70, 321, 18);
  for (QComboBox* box : {StateBox, MovementBox, WeaponBox, EventBox})
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  resize(337, 90);
  // The movements depend on the state, so they are refilled before the pose is read; FillMovements
  // blocks its box's signals, so one state change plays once.
  connect(StateBox, &QComboBox::currentIndexChanged, this, [this]() {
    FillMovements();
    PoseChange();
  });
  connect(MovementBox, &QComboBox::currentIndexChanged, this, &TPoseSettings::PoseChange);
  connect(WeaponBox, &QComboBox::currentIndexChanged, this, &TPoseSettings::PoseChange);
  connect(FiringCheckBox, &QCheckBox::toggled, this, &TPoseSettings::PoseChange);
  connect(NextVariantButton, &QPushButton::clicked, this, &TPoseSettings::NextVariant);
  connect(EventBox, &QComboBox::currentIndexChanged, this, &TPoseSettings::EventChange);
  ShowModel();
}

TPoseQuery TPoseSettings::Query() const {
  return TPoseQuery{BoxText(StateBox), BoxText(MovementBox), BoxText(WeaponBox), FiringCheckBox->isChecked()};
}

void TPoseSettings::ShowModel() {
  ++Generation;
  Variant = 0;
  const TAnimationScript* script = Model.Loaded && IsSkeletalFormat(Model.Format) ? Model.Skeletal.Script.get() : nullptr;
  // Clearing a box or adding its first item changes the current index, which would otherwise start
  // a play from half-filled boxes.
  const QSignalBlocker b1(StateBox), b2(MovementBox), b3(WeaponBox), b4(FiringCheckBox), b5(EventBox);
  for (QComboBox* box : {StateBox, MovementBox, WeaponBox, EventBox}) box->clear();
  FiringCheckBox->setChecked(false);
  Problem->clear();
  setVisible(script != nullptr);
  if (script == nullptr) return;
  for (const TScriptState& s : script->States) StateBox->addItem(QString::fromStdString(s.Name));
  for (const std::string& w : ScriptWeaponNames(*script)) WeaponBox->addItem(QString::fromStdString(w));
  EventBox->addItem("(none)");
  for (const TScriptBlock& e : script->Events) EventBox->addItem(QString::fromStdString(e.Name));
  const TPoseQuery opening = OpeningPoseQuery(*script);
  Choose(StateBox, opening.State);
  // Needs the state already chosen, and must precede the choice of movement, which looks among the
  // items added here.
  FillMovements();
  Choose(MovementBox, opening.Movement);
  Choose(WeaponBox, opening.Weapon);
  EventBox->setCurrentIndex(0);
}

// Keeps the movement across a change of state when the new state has one of that name; otherwise
// the first one is taken.
void TPoseSettings::FillMovements() {
  const TAnimationScript* script = Model.Skeletal.Script.get();
  const std::string before = BoxText(MovementBox);
  const QSignalBlocker block(MovementBox);
  MovementBox->clear();
  const TScriptState* state = script != nullptr ? FindScriptState(*script, BoxText(StateBox)) : nullptr;
  if (state != nullptr)
    for (const TScriptBlock& m : state->Movements) MovementBox->addItem(QString::fromStdString(m.Name));
  Choose(MovementBox, before.empty() ? std::string("idle") : before);
}

void TPoseSettings::Play() {
  ++Generation;
  {
    // Without the blocker, a return to "(none)" would still be harmless, as EventChange ignores
    // index 0.
    const QSignalBlocker block(EventBox);
    EventBox->setCurrentIndex(0);
  }
  std::string why;
  if (!Model.Loaded || !PlayScriptPose(Model, Files(), Query(), Variant, &why)) {
    Problem->setText(QString::fromStdString(why));
    return;
  }
  Problem->clear();
  emit Played();
}

void TPoseSettings::PoseChange() {
  Variant = 0;
  Play();
}

void TPoseSettings::NextVariant() {
  ++Variant;
  Play();
}

// Index 0 is "(none)" and -1 an empty box; neither plays anything.
void TPoseSettings::EventChange(int index) {
  if (index <= 0 || !Model.Loaded) return;
  const std::uint64_t generation = ++Generation;
  std::string why;
  if (!PlayScriptEvent(Model, Files(), BoxText(EventBox), Query(), Variant, &why)) {
    Problem->setText(QString::fromStdString(why));
    return;
  }
  Problem->clear();
  emit Played();
  // Once the torso's animation has played through, the pose again.
  const TSkeletalPart& part = Model.Skeletal;
  double seconds = 0.0;
  if (part.Torso.Animation >= 0 && static_cast<std::size_t>(part.Torso.Animation) < part.Animations.size()) {
    const TNamedAnimation& a = part.Animations[static_cast<std::size_t>(part.Torso.Animation)].Anim;
    seconds = a.NumFrames / AnimationFps(a);
  }
  // For example, 30 frames at 15 fps give 2 seconds, so 2000 ms; without a valid torso animation
  // the wait is 0 and the pose returns on the next pass of the event loop.
  const int ms = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, kMaxEventSeconds) * 1000.0));
  // With this as the context object, the call is dropped if the panel is destroyed first.
  QTimer::singleShot(ms, this, [this, generation]() { EventOver(generation); });
}

void TPoseSettings::EventOver(std::uint64_t generation) {
  if (generation != Generation) return;  // another choice or load came since
  Play();
}
