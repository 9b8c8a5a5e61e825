#include "app/FormMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "app/Banner.h"
#include "app/FormAboutNew.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/Torvik_Shader_System.h"
#include "model/ModelLoad.h"
#include "view/CameraControl.h"
#include "view/ThreeDView_Engine.h"

namespace {

// The 16 x 16 glyphs of the play and pause buttons: a black right-pointing triangle and a black
// filled square; Qt greys them for the disabled look.
QIcon ButtonGlyph(bool play) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  if (play) {
    const QPointF triangle[3] = {{4.0, 2.0}, {13.0, 8.0}, {4.0, 14.0}};
    p.drawPolygon(triangle, 3);
  } else {
    p.drawRect(QRectF(3.0, 3.0, 10.0, 10.0));
  }
  p.end();
  QIcon icon(pixmap);
  return icon;
}

// A name stored in a file, as shown: the bytes up to the first zero, in the ANSI code page.
QString StoredName(const TMDCName& name) { return QString::fromLatin1(MDCNameToString(name)); }

// True when a compatibility-profile context can be made at all.
QString ContextFailure() {
  QOpenGLContext probe;
  probe.setFormat(TMainView::ViewFormat());
  if (!probe.create()) return "No OpenGL context could be made for the 3D view.";
  return {};
}

QColor ToQColor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::uint32_t FromQColor(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

TMouseButton ViewButton(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return TMouseButton::Left;
  if (button == Qt::RightButton) return TMouseButton::Right;
  return TMouseButton::Other;
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  resize(870, 600);
  Panel1 = new QFrame(this);
  static_cast<QFrame*>(Panel1)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setCentralWidget(Panel1);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  Panel3 = new QWidget(Panel1);
  Panel3->setFixedWidth(368);
  auto* left = new QVBoxLayout(Panel3);
  left->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(Panel3);
  left->addWidget(PageControl1);
  row->addWidget(Panel3);

  BuildSettingsTab();
  TabSheet1 = new QWidget;
  MDCSurfaces = new QListWidget(TabSheet1);
  MDCSurfaces->setGeometry(0, 0, 353, 497);
  TabSheet3 = new QWidget;
  TagListBox = new QListWidget(TabSheet3);
  TagListBox->setGeometry(0, 0, 353, 497);
  TagListBox->setSelectionMode(QAbstractItemView::NoSelection);
  PageControl1->addTab(TabSheet2, "Settings");
  PageControl1->addTab(TabSheet1, "Visible Surfaces");
  PageControl1->addTab(TabSheet3, "Tags");

  ViewHolder = new QStackedWidget(Panel1);
  ViewFailure = new QLabel(ViewHolder);
  ViewFailure->setAlignment(Qt::AlignCenter);
  ViewFailure->setWordWrap(true);
  ViewHolder->addWidget(ViewFailure);
  row->addWidget(ViewHolder, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(19);
  setStatusBar(StatusBar1);
  BuildMenus();
  TopBarImageHolder = MakeBanner();
  ColorDialog = new QColorDialog(this);
  OpenModelDialog = new QFileDialog(this, "Load Model");
  OpenModelDialog->setNameFilter("MDC (*.mdc)");
  OpenModelDialog->setFileMode(QFileDialog::ExistingFile);
  OpenModelDialog->setAcceptMode(QFileDialog::AcceptOpen);

  // Signals are wired in one place.
  connect(TrackBar1, &QSlider::valueChanged, this, &TFrmMain::TrackBar1Change);
  connect(FrameBar, &QSlider::valueChanged, this, &TFrmMain::FrameBarChange);
  connect(SpeedButton1, &QToolButton::clicked, this, &TFrmMain::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFrmMain::SpeedButton2Click);
  connect(BlinkCheckBox, &QCheckBox::clicked, this, &TFrmMain::BlinkCheckBoxClick);
  // Every click applies the check marks, also one on an item's text that changes none; a check
  // mark changed by the keyboard arrives as an item change only.
  connect(MDCSurfaces, &QListWidget::itemClicked, this, &TFrmMain::MDCSurfacesClick);
  connect(MDCSurfaces, &QListWidget::itemChanged, this, &TFrmMain::MDCSurfacesClick);
  connect(LoadModel1, &QAction::triggered, this, &TFrmMain::LoadModel1Click);
  connect(Exit1, &QAction::triggered, this, &TFrmMain::Exit1Click);
  connect(BackgroundColour2, &QAction::triggered, this, &TFrmMain::BackgroundColour2Click);
  connect(FontColour1, &QAction::triggered, this, &TFrmMain::FontColour1Click);
  connect(GridColour1, &QAction::triggered, this, &TFrmMain::GridColour1Click);
  connect(Disable3DView1, &QAction::triggered, this, &TFrmMain::Disable3DView1Click);
  connect(About1, &QAction::triggered, this, &TFrmMain::About1Click);
  RedrawTimer.setInterval(0);
  connect(&RedrawTimer, &QTimer::timeout, this, &TFrmMain::Idle);

  FormCreate();
}

void TFrmMain::BuildSettingsTab() {
  TabSheet2 = new QWidget;
  Label13 = new QLabel("Camera Height", TabSheet2);
  Label13->move(8, 8);
  TrackBar1 = new QSlider(Qt::Horizontal, TabSheet2);
  TrackBar1->setGeometry(8, 24, 150, 17);
  TrackBar1->setRange(-150, 150);
  TrackBar1->setSingleStep(1);
  TrackBar1->setTickPosition(QSlider::NoTicks);
  Label1 = new QLabel("Animation", TabSheet2);
  Label1->move(8, 48);
  FrameBar = new QSlider(Qt::Horizontal, TabSheet2);
  FrameBar->setGeometry(8, 64, 150, 17);
  FrameBar->setRange(0, 0);
  FrameBar->setSingleStep(1);
  FrameBar->setTickPosition(QSlider::NoTicks);
  SpeedButton1 = new QToolButton(TabSheet2);
  SpeedButton1->setGeometry(16, 80, 23, 22);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(ButtonGlyph(true));
  SpeedButton1->setIconSize(QSize(16, 16));
  SpeedButton2 = new QToolButton(TabSheet2);
  SpeedButton2->setGeometry(38, 80, 23, 22);
  SpeedButton2->setAutoRaise(true);
  SpeedButton2->setIcon(ButtonGlyph(false));
  SpeedButton2->setIconSize(QSize(16, 16));
  Label2 = new QLabel("Frame: 0/0", TabSheet2);
  Label2->setGeometry(72, 80, 145, 22);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label4 = new QLabel("Head Settings", TabSheet2);
  Label4->move(8, 112);
  BlinkCheckBox = new QCheckBox("Blink", TabSheet2);
  BlinkCheckBox->setGeometry(16, 128, 97, 17);
}

void TFrmMain::BuildMenus() {
  File1 = menuBar()->addMenu("File");
  LoadModel1 = File1->addAction("Load Model");
  N2 = File1->addSeparator();
  Exit1 = File1->addAction("Exit");
  ools1 = menuBar()->addMenu("Tools");
  BackgroundColour2 = ools1->addAction("Background Colour");
  FontColour1 = ools1->addAction("Font Colour");
  GridColour1 = ools1->addAction("GridColour");
  Options1 = menuBar()->addMenu("Options");
  Disable3DView1 = Options1->addAction("Disable 3D View");
  Disable3DView1->setCheckable(true);
  Help1 = menuBar()->addMenu("Help");
  About1 = Help1->addAction("About");
}

void TFrmMain::FormCreate() {
  SetEnginePaths(QCoreApplication::applicationDirPath().toStdString());
  SetCaption(QString());
  PageControl1->setCurrentWidget(TabSheet2);
  const QString failure = ContextFailure();
  if (failure.isEmpty()) {
    MainView = new TMainView(ViewHolder);
    ViewHolder->addWidget(MainView);
    ViewHolder->setCurrentWidget(MainView);
    connect(MainView, &TMainView::ViewInitialised, this, &TFrmMain::MainViewInitialised);
    connect(MainView, &TMainView::MouseDown, this, &TFrmMain::MainViewMouseDown);
    connect(MainView, &TMainView::MouseMove, this, &TFrmMain::MainViewMouseMove);
    connect(MainView, &TMainView::MouseUp, this, &TFrmMain::MainViewMouseUp);
  } else {
    ViewFailure->setText(failure);
  }
  // The view set-up itself runs on the widget's first context, when the window is shown.
  SetIsEditable();
  TrackBar1->setValue(-static_cast<int>(CameraHeight));
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void TFrmMain::MainViewInitialised() {
  if (!MainView->Failure().isEmpty()) {
    ViewFailure->setText(MainView->Failure());
    ViewHolder->setCurrentWidget(ViewFailure);
    return;
  }
  // A script that could not be read is reported once; the viewer runs on with the others.
  if (Engine.ShaderManager && !Engine.ShaderManager->ScriptReadErrors.empty()) {
    std::string lines;
    for (const std::string& e : Engine.ShaderManager->ScriptReadErrors) lines += (lines.empty() ? "" : "\r") + e;
    ShowMessageBox(kApplicationTitle, lines);
  }
}

void TFrmMain::SetCaption(const QString& fileName) {
  if (fileName.isEmpty()) {
    setWindowTitle(" Open Source: Velkor v1.1");
    return;
  }
  setWindowTitle(" Open Source: Velkor v1.1 [" + QFileInfo(fileName).fileName() + "]");
}

void TFrmMain::SetIsEditable() {
  const bool loaded = Model.Loaded;
  ools1->menuAction()->setVisible(loaded);
  Options1->menuAction()->setVisible(loaded);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), loaded);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), loaded);
  if (MainView) MainView->setCursor(loaded ? Qt::CrossCursor : Qt::ArrowCursor);
  UpdateIdleState();
}

void TFrmMain::UpdateIdleState() {
  const bool draw = Model.Loaded && View3DEnabled && MainView && MainView->Failure().isEmpty();
  if (draw && !RedrawTimer.isActive()) RedrawTimer.start();
  if (!draw && RedrawTimer.isActive()) RedrawTimer.stop();
}

void TFrmMain::Idle() {
  if (!View3DEnabled || !Model.Loaded) {
    UpdateIdleState();  // nothing to draw: the loop sleeps until the next event
    return;
  }
  FrameBar->setValue(Model.CurrentFrame);  // fires FrameBarChange only when the position changes
  if (Model.Playing) FrameBarChange();
  // Drawn at once rather than queued: the next pass of the loop then starts the next frame.
  MainView->repaint();
}

void TFrmMain::LoadModel1Click() {
  const QString start = QString::fromStdString(Engine.Main.ProgramDir + "/" + Engine.Main.GameDir);
  QString file;
  if (OpenModelAnswer) {
    file = OpenModelAnswer();
  } else {
    OpenModelDialog->setDirectory(start);  // the demo models are there
    if (OpenModelDialog->exec() == QDialog::Accepted && !OpenModelDialog->selectedFiles().isEmpty())
      file = OpenModelDialog->selectedFiles().first();
  }
  if (file.isEmpty()) {
    SetIsEditable();
    return;
  }
  // Without a view there is no OpenGL context and no shader manager to load the shaders with.
  if (!Engine.ShaderManager) {
    SetIsEditable();
    return;
  }
  TModelLoadSteps steps;
  steps.Unloaded = [this] {
    UpdateIdleState();
    FrameBar->setValue(0);
    FrameBar->setMaximum(0);
    if (MainView) MainView->makeCurrent();
  };
  steps.FileLoaded = [this, &file] { SetCaption(file); };
  // A file that cannot be opened travels to the event loop's error report, the record marked
  // not loaded so that nothing draws or decodes its arrays.
  const TModelLoadResult load = LoadModelAndShaders(Model, *Engine.ShaderManager, file.toStdString(), steps);
  if (!load.Loaded) return;
  FrameBar->setMaximum(std::max<std::int64_t>(0, static_cast<std::int64_t>(Model.NumFrames) - 1));
  FrameBarChange();
  MDCSurfaces->blockSignals(true);
  MDCSurfaces->clear();
  for (std::uint32_t i = 0; i < Model.NumSurfaces; ++i) {
    auto* item = new QListWidgetItem(StoredName(Model.Surfaces[i].Name), MDCSurfaces);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Model.Surfaces[i].Visible ? Qt::Checked : Qt::Unchecked);
  }
  MDCSurfaces->blockSignals(false);
  TagListBox->clear();
  for (std::uint32_t i = 0; i < Model.NumTags; ++i) TagListBox->addItem(StoredName(Model.TagNames[i]));
  Model.BlinkEnabled = BlinkCheckBox->isChecked();
  SetIsEditable();
  if (!load.ShaderFailure.empty()) ShowMessageBox(kApplicationTitle, load.ShaderFailure);
}

void TFrmMain::FrameBarChange() {
  const std::uint32_t last = Model.NumFrames - 1u;  // unsigned: a model of no frames shows 4294967295
  Label2->setText("Frames: " + QString::number(FrameBar->value()) + "/" + QString::number(last));
  if (!Model.Playing) SelectFrame(Model, FrameBar->value());
}

void TFrmMain::SpeedButton1Click() { Model.Playing = true; }

void TFrmMain::SpeedButton2Click() { Model.Playing = false; }

void TFrmMain::TrackBar1Change() { CameraHeight = -static_cast<float>(TrackBar1->value()); }

void TFrmMain::MDCSurfacesClick() {
  if (!Model.Loaded) return;
  const int n = std::min<int>(MDCSurfaces->count(), static_cast<int>(Model.NumSurfaces));
  for (int i = 0; i < n; ++i) Model.Surfaces[static_cast<std::size_t>(i)].Visible = MDCSurfaces->item(i)->checkState() == Qt::Checked;
}

void TFrmMain::BlinkCheckBoxClick() {
  Model.BlinkEnabled = !Model.BlinkEnabled;
  BlinkCheckBox->setChecked(Model.BlinkEnabled);
}

void TFrmMain::MainViewMouseDown(Qt::MouseButton button, int x, int y) { ViewMouseDown(ViewButton(button), x, y); }

void TFrmMain::MainViewMouseMove(int x, int y) { ViewMouseMove(x, y); }

void TFrmMain::MainViewMouseUp(Qt::MouseButton, int, int) {
  ViewMouseUp();
  if (MainView) MainView->setCursor(Qt::CrossCursor);
}

void TFrmMain::ChooseColour(TVec3& colour) {
  const QColor current = ToQColor(Vec3ToColour(colour));
  std::optional<QColor> chosen;
  if (ColourAnswer) {
    chosen = ColourAnswer(current);
  } else {
    ColorDialog->setCurrentColor(current);
    if (ColorDialog->exec() == QDialog::Accepted) chosen = ColorDialog->selectedColor();
  }
  if (chosen) colour = ColourToVec3(FromQColor(*chosen));
}

void TFrmMain::BackgroundColour2Click() { ChooseColour(BackgroundColour); }

void TFrmMain::FontColour1Click() { ChooseColour(FontColour); }

void TFrmMain::GridColour1Click() { ChooseColour(GridColour); }

void TFrmMain::Disable3DView1Click() {
  View3DEnabled = !View3DEnabled;
  Disable3DView1->setChecked(!View3DEnabled);
  if (!View3DEnabled && MainView) MainView->update();  // the plain face replaces the last frame
  UpdateIdleState();
}

void TFrmMain::About1Click() { ShowAboutBox(this, TopBarImageHolder); }

void TFrmMain::Exit1Click() { close(); }
