#include "app/FormMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "app/Banner.h"
#include "app/FormAboutNew.h"
#include "app/GameNameText.h"
#include "app/ModelFileTypes.h"
#include "app/SurfaceList.h"
#include "assembly/ModelLoad.h"
#include "assembly/SkeletonPairing.h"
#include "engine/Messages.h"
#include "engine/ProgramData.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "engine/VelkorVersion.h"
#include "export/GltfExport.h"
#include "export/GltfSkinReportText.h"
#include "export/PartSurfaces.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "model/ModelBounds.h"
#include "model/UnitMDC.h"
#include "shaders/Torvik_Shader_System.h"
#include "view/CameraControl.h"
#include "view/CameraFraming.h"
#include "view/ModelPreview.h"
#include "view/SceneMotion.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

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

// The one local model file a drag carries; empty for anything else (several files, a web
// address, another kind of file).
QString DraggedModel(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return {};
  const QString path = urls[0].toLocalFile();
  return IsModelFileName(path) ? path : QString();
}

// Wide enough for long model names beside the side bar, and no larger than the screen. Qt's
// own dialog gives its detail columns (name, size, type, date) fixed widths that cut their text;
// there they follow their text instead, and the name takes the room that is left. A dialog of
// the desktop has no such list and keeps its own layout.
void SizeModelDialog(QFileDialog& dialog) {
  const QFontMetrics metrics(dialog.font());
  QSize size(metrics.horizontalAdvance(QString(110, QLatin1Char('x'))), metrics.height() * 30);
  if (QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size);
  if (auto* details = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

// The status line after an export: what was written and where. A skin tells its joints,
// animations and measured deviation in velkor-export's words; the animations left out, by count.
QString ExportedText(const QString& file, std::uint32_t frames, const TGltfExportReport& report) {
  const QFileInfo info(file);
  const bool gltf = info.suffix().compare("gltf", Qt::CaseInsensitive) == 0;
  QString content = QString("%1 frames").arg(frames);
  if (report.Skin.Written) {
    const std::vector<std::string> lines = SkinReportLines(report.Skin);
    QStringList told;
    for (std::size_t i = 0; i + report.Skin.LeftOut.size() < lines.size(); ++i) told << QString::fromStdString(lines[i]);
    if (const std::size_t n = report.Skin.LeftOut.size(); n > 0)
      told << QString("%1 animation%2 left out").arg(n).arg(n == 1 ? "" : "s");
    content = told.join("; ");
  }
  // Put together by parts: a file name may hold what arg() would take for a place holder.
  // Every model written counts, the attached ones too.
  const QString models = report.Models > 1 ? QString::number(report.Models) + " models, " : QString();
  QString text = "Exported " + info.fileName() + (gltf ? " with its .bin and .png files beside it" : "") + ": " +
                 models + QString::number(report.SurfacesWritten) + " of " + QString::number(report.Surfaces) +
                 " surfaces, " + content + ", in " + QDir::toNativeSeparators(info.absolutePath());
  // Triangles that name one vertex twice cover nothing; the export leaves them out.
  if (report.DegenerateTriangles > 0)
    text += QString("; left out %1 triangles that name one vertex twice").arg(report.DegenerateTriangles);
  return text;
}

// The status line after "Export…" wrote one of the game's formats: the converter's own lines
// (what was written, each adjustment, what the reading chose), one after the other.
QString ConvertedText(const QString& file, const TLoadedConvertOutcome& outcome) {
  QStringList said;
  for (const std::vector<std::string>* part : {&outcome.Lines, &outcome.Notes})
    for (const std::string& line : *part) said << QString::fromStdString(line).trimmed();
  return "Exported " + QFileInfo(file).fileName() + ": " + said.join("; ");
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TFrmMain::TFrmMain(const TViewerStart& start, QWidget* parent) : QMainWindow(parent) {
  resize(870, 600);
  Panel1 = new QFrame(this);
  static_cast<QFrame*>(Panel1)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setCentralWidget(Panel1);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  // The panel and the view share the window across a splitter: a narrow window takes its width
  // from the view only down to the view's own minimum, then from the panel.
  Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
  Splitter1->setChildrenCollapsible(false);
  row->addWidget(Splitter1);
  Panel3 = new QWidget(Splitter1);
  Panel3->setMinimumWidth(kPanelMinimumWidth);
  auto* left = new QVBoxLayout(Panel3);
  left->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(Panel3);
  left->addWidget(PageControl1);
  Splitter1->addWidget(Panel3);

  BuildSettingsTab();
  TabSheet1 = new QWidget;
  MDCSurfaces = new QTreeWidget(TabSheet1);
  ShowSurfaceDetails(*MDCSurfaces);  // each surface's shader and picture beneath its name
  auto* surfaces = new QVBoxLayout(TabSheet1);
  surfaces->setContentsMargins(0, 0, 0, 0);
  surfaces->addWidget(MDCSurfaces);
  TabSheet3 = new QWidget;
  TagListBox = new QListWidget(TabSheet3);
  TagListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  TagOrigin = new QLabel(TabSheet3);
  TagOrigin->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* tags = new QVBoxLayout(TabSheet3);
  tags->setContentsMargins(0, 0, 0, 0);
  tags->addWidget(TagListBox, 1);
  tags->addWidget(TagOrigin);
  Attachments1 = new TAttachmentsTab(
      Model, [] { return Engine.ShaderManager.get(); },
      [this] {
        if (MainView) MainView->makeCurrent();
      },
      [this] { return AskModelFile(); });
  PageControl1->addTab(TabSheet2, "Settings");
  PageControl1->addTab(TabSheet1, "Visible Surfaces");
  PageControl1->addTab(TabSheet3, "Tags");
  PageControl1->addTab(Attachments1, "Attachments");

  ViewHolder = new QStackedWidget(Splitter1);
  ViewHolder->setMinimumSize(kViewMinimumWidth, kViewMinimumHeight);
  ViewFailure = new QLabel(ViewHolder);
  ViewFailure->setAlignment(Qt::AlignCenter);
  ViewFailure->setWordWrap(true);
  ViewHolder->addWidget(ViewFailure);
  Splitter1->addWidget(ViewHolder);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({kPanelWidth, width() - kPanelWidth});

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setFixedHeight(19);
  GameFolderLabel = new QLabel(StatusBar1);
  StatusBar1->addPermanentWidget(GameFolderLabel);  // beside the messages, which come and go
  // A whole text's tooltip goes with its message.
  connect(StatusBar1, &QStatusBar::messageChanged, this, [this](const QString& message) {
    if (message != StatusShown) StatusBar1->setToolTip(QString());
  });
  setStatusBar(StatusBar1);
  BuildMenus();
  TopBarImageHolder = MakeBanner();
  ColorDialog = new QColorDialog(this);
  setAcceptDrops(true);

  // Signals are wired in one place.
  connect(TrackBar1, &QSlider::valueChanged, this, &TFrmMain::TrackBar1Change);
  connect(FrameBar, &QSlider::valueChanged, this, &TFrmMain::FrameBarChange);
  connect(SpeedButton1, &QToolButton::clicked, this, &TFrmMain::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFrmMain::SpeedButton2Click);
  connect(BlinkCheckBox, &QCheckBox::clicked, this, &TFrmMain::BlinkCheckBoxClick);
  connect(SkinBox, &QComboBox::currentIndexChanged, this, &TFrmMain::SkinBoxChange);
  connect(RankBox, &QComboBox::currentIndexChanged, this, &TFrmMain::RankBoxChange);
  connect(Animation1, &TAnimationSettings::FramesChanged, this, &TFrmMain::FrameBarFollowsModel);
  connect(Animation1, &TAnimationSettings::Changed, this, &TFrmMain::RequestFrame);
  connect(TagListBox, &QListWidget::currentRowChanged, this, &TFrmMain::ShowTagOrigin);
  // Every click applies the check marks, also one on an item's text that changes none; a check
  // mark changed by the keyboard arrives as an item change only.
  connect(MDCSurfaces, &QTreeWidget::itemClicked, this, &TFrmMain::MDCSurfacesClick);
  connect(MDCSurfaces, &QTreeWidget::itemChanged, this, &TFrmMain::MDCSurfacesClick);
  connect(TagListBox, &QListWidget::currentRowChanged, this, [this](int row) { MarkTag(TTagMark{{}, row}); });
  connect(Attachments1, &TAttachmentsTab::TagSelected, this, &TFrmMain::MarkTag);
  connect(Attachments1, &TAttachmentsTab::AssemblyChanged, this, &TFrmMain::FillTagList);
  connect(LoadModel1, &QAction::triggered, this, &TFrmMain::LoadModel1Click);
  connect(BrowseGameModels1, &QAction::triggered, this, &TFrmMain::BrowseGameModels1Click);
  connect(OpenGameFolder1, &QAction::triggered, this, &TFrmMain::OpenGameFolder1Click);
  connect(ExportGltf1, &QAction::triggered, this, &TFrmMain::ExportGltf1Click);
  connect(Export1, &QAction::triggered, this, &TFrmMain::Export1Click);
  connect(Exit1, &QAction::triggered, this, &TFrmMain::Exit1Click);
  connect(BackgroundColour2, &QAction::triggered, this, &TFrmMain::BackgroundColour2Click);
  connect(FontColour1, &QAction::triggered, this, &TFrmMain::FontColour1Click);
  connect(GridColour1, &QAction::triggered, this, &TFrmMain::GridColour1Click);
  connect(Disable3DView1, &QAction::triggered, this, &TFrmMain::Disable3DView1Click);
  connect(FrameModel1, &QAction::triggered, this, &TFrmMain::FrameModel1Click);
  connect(LimitFrameRate1, &QAction::triggered, this, &TFrmMain::LimitFrameRate1Click);
  connect(ShowSkeleton1, &QAction::triggered, this, &TFrmMain::ShowSkeleton1Click);
  connect(ResetSettings1, &QAction::triggered, this, &TFrmMain::ResetSettings1Click);
  connect(About1, &QAction::triggered, this, &TFrmMain::About1Click);
  RedrawTimer.setInterval(0);
  // Never early: the frame-rate limit waits whole milliseconds until the next frame is due.
  RedrawTimer.setTimerType(Qt::PreciseTimer);
  connect(&RedrawTimer, &QTimer::timeout, this, &TFrmMain::Idle);
  connect(this, &TFrmMain::GameFolderChanged, this, &TFrmMain::SaveSettings);
  // Whatever can change the picture asks for a frame, after its handler has run: with "Limit
  // Frame Rate" the view draws nothing else while the scene stands still.
  for (QAction* action : findChildren<QAction*>()) connect(action, &QAction::triggered, this, &TFrmMain::RequestFrame);
  // Every command but the reset keeps what it changed for the next run.
  for (QAction* action : findChildren<QAction*>())
    if (action != ResetSettings1) connect(action, &QAction::triggered, this, &TFrmMain::SaveSettings);
  connect(TrackBar1, &QSlider::valueChanged, this, &TFrmMain::RequestFrame);
  connect(FrameBar, &QSlider::valueChanged, this, &TFrmMain::RequestFrame);
  connect(SpeedButton1, &QToolButton::clicked, this, &TFrmMain::RequestFrame);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFrmMain::RequestFrame);
  connect(BlinkCheckBox, &QCheckBox::clicked, this, &TFrmMain::RequestFrame);
  connect(SkinBox, &QComboBox::currentIndexChanged, this, &TFrmMain::RequestFrame);
  connect(RankBox, &QComboBox::currentIndexChanged, this, &TFrmMain::RequestFrame);
  connect(Attachments1, &TAttachmentsTab::AssemblyChanged, this, [this] {
    FillRankBox(RankBox->currentText());
    FillSurfaceTab(true);
  });
  connect(MDCSurfaces, &QTreeWidget::itemChanged, this, &TFrmMain::RequestFrame);
  connect(TagListBox, &QListWidget::currentRowChanged, this, &TFrmMain::RequestFrame);  // the tag's mark
  connect(Attachments1, &TAttachmentsTab::AssemblyChanged, this, &TFrmMain::RequestFrame);
  connect(Attachments1, &TAttachmentsTab::TagSelected, this, &TFrmMain::RequestFrame);
  Exposure = new TWindowExposure(this);
  connect(Exposure, &TWindowExposure::Changed, this, &TFrmMain::RequestFrame);

  FormCreate(start);
}

TFrmMain::~TFrmMain() { delete Exposure; }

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
  SkinLabel = new QLabel("Skin", TabSheet2);
  SkinLabel->move(8, 152);
  SkinBox = new QComboBox(TabSheet2);
  SkinBox->setGeometry(16, 168, 321, 22);
  SkinBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FillSkinBox(std::string());
  RankLabel = new QLabel("Rank", TabSheet2);
  RankLabel->move(232, 152);
  RankBox = new QComboBox(TabSheet2);
  RankBox->setGeometry(240, 168, 97, 22);
  FillRankBox();
  Animation1 = new TAnimationSettings(
      Model, []() -> const TGameFileIndex* { return Engine.ShaderManager ? &Engine.ShaderManager->GameFiles() : nullptr; },
      TabSheet2);
  Animation1->move(8, 200);
  AnimationBox = Animation1->AnimationBox;
}

void TFrmMain::BuildMenus() {
  // The ampersands only underline the menus' access keys (Alt+F and so on); the captions read
  // as before.
  File1 = menuBar()->addMenu("&File");
  LoadModel1 = File1->addAction("Load Model");
  LoadModel1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  BrowseGameModels1 = File1->addAction("Browse Game Models\u2026");
  BrowseGameModels1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  OpenGameFolder1 = File1->addAction("Open Game Folder\u2026");
  ExportGltf1 = File1->addAction("Export glTF…");
  Export1 = File1->addAction("Export…");
  N2 = File1->addSeparator();
  Exit1 = File1->addAction("Exit");
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  ools1 = menuBar()->addMenu("&Tools");
  BackgroundColour2 = ools1->addAction("Background Colour");
  FontColour1 = ools1->addAction("Font Colour");
  GridColour1 = ools1->addAction("GridColour");
  Options1 = menuBar()->addMenu("&Options");
  Disable3DView1 = Options1->addAction("Disable 3D View");
  Disable3DView1->setCheckable(true);
  Options1->addSeparator();
  FrameModel1 = Options1->addAction("Frame Model");
  FrameModel1->setShortcut(QKeySequence(Qt::Key_Home));
  FrameNewModels1 = Options1->addAction("Frame New Models");
  FrameNewModels1->setCheckable(true);
  LimitFrameRate1 = Options1->addAction("Limit Frame Rate");
  LimitFrameRate1->setCheckable(true);
  ShowSkeleton1 = Options1->addAction("Show Skeleton");
  ShowSkeleton1->setCheckable(true);
  Options1->addSeparator();
  ResetSettings1 = Options1->addAction("Reset Settings");
  Help1 = menuBar()->addMenu("&Help");
  About1 = Help1->addAction("About");
  About1->setShortcut(QKeySequence(Qt::Key_F1));
}

void TFrmMain::FormCreate(const TViewerStart& start) {
  // The folder of --game, else the game folder the command line's model file lies in, else the
  // remembered one (the settings' unless the caller names one), else the game folder beside the
  // executable, else the installed one (share/velkor/RTCW).
  SettingsFile = QString::fromStdString(start.SettingsFile);
  StartSettings = ReadViewerSettings(SettingsFile);
  const std::string firstRun = DefaultGameFolder(QCoreApplication::applicationDirPath().toStdString());
  FirstRunGameFolder = QString::fromStdString(firstRun);
  TViewerStart remembered = start;
  if (remembered.RememberedGameFolder.empty()) remembered.RememberedGameFolder = StartSettings.GameFolder.toStdString();
  SetEngineGameFolder(StartGameFolder(remembered, firstRun));
  // The game folder's files and archives are indexed once, before the view makes its shader
  // manager over them.
  OpenGameFolder();
  StartModel = start.Model;
  // The first "Load Model" dialog opens in the game folder: the demo models are there.
  ModelDialogFolder = QString::fromStdString(EngineGameFolder());
  ShowGameFolder();
  if (!StartSettings.ModelFolder.isEmpty()) ModelDialogFolder = StartSettings.ModelFolder;
  ExportDialogFolder = StartSettings.ExportFolder;
  if (StartSettings.FrameNewModels) FrameNewModels1->setChecked(*StartSettings.FrameNewModels);
  if (StartSettings.LimitFrameRate) LimitFrameRate1->setChecked(*StartSettings.LimitFrameRate);
  if (StartSettings.ShowSkeleton) ShowSkeleton1->setChecked(*StartSettings.ShowSkeleton);
  if (StartSettings.Disable3DView) {
    View3DEnabled = !*StartSettings.Disable3DView;
    Disable3DView1->setChecked(!View3DEnabled);
  }
  SetCaption(QString());
  PageControl1->setCurrentWidget(TabSheet2);
  const QString failure = ContextFailure();
  if (failure.isEmpty()) {
    MainView = new TMainView(ViewHolder);
    MainView->ShowSkeleton = ShowSkeleton1->isChecked();
    ViewHolder->addWidget(MainView);
    ViewHolder->setCurrentWidget(MainView);
    connect(MainView, &TMainView::ViewInitialised, this, &TFrmMain::MainViewInitialised);
    connect(MainView, &TMainView::MouseDown, this, &TFrmMain::MainViewMouseDown);
    connect(MainView, &TMainView::MouseMove, this, &TFrmMain::MainViewMouseMove);
    connect(MainView, &TMainView::MouseUp, this, &TFrmMain::MainViewMouseUp);
    connect(MainView, &TMainView::MouseWheel, this, &TFrmMain::MainViewMouseWheel);
    connect(MainView, &TMainView::DoubleClick, this, &TFrmMain::MainViewDblClick);
    connect(MainView, &TMainView::SpaceKey, this, &TFrmMain::MainViewSpaceKey);
    connect(MainView, &TMainView::MouseDown, this, &TFrmMain::RequestFrame);
    connect(MainView, &TMainView::MouseMove, this, &TFrmMain::RequestFrame);
    connect(MainView, &TMainView::MouseUp, this, &TFrmMain::RequestFrame);
    connect(MainView, &TMainView::MouseWheel, this, &TFrmMain::RequestFrame);
    connect(MainView, &TMainView::DoubleClick, this, &TFrmMain::RequestFrame);
    connect(MainView, &TMainView::SpaceKey, this, &TFrmMain::RequestFrame);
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
  // The set-up gave the view its first-run colours; the last run's take their place.
  if (StartSettings.BackgroundColour) BackgroundColour = ColourToVec3(*StartSettings.BackgroundColour);
  if (StartSettings.GridColour) GridColour = ColourToVec3(*StartSettings.GridColour);
  if (StartSettings.FontColour) FontColour = ColourToVec3(*StartSettings.FontColour);
  ReportGameFolderErrors();
  // Loaded once the set-up has returned: the load may show a message box of its own.
  if (!StartModel.empty()) QTimer::singleShot(0, this, &TFrmMain::OpenStartModel);
}

void TFrmMain::ReportGameFolderErrors() {
  // An archive or a script that could not be read is reported once; the viewer runs on with
  // the rest of the game.
  std::string lines;
  for (const std::string& e : GameFolderErrors()) lines += (lines.empty() ? "" : "\r") + e;
  if (!lines.empty()) ShowMessageBox(kApplicationTitle, lines);
}

void TFrmMain::ShowGameFolder() { GameFolderLabel->setText("Game folder: " + GameNameText(EngineGameFolder())); }

void TFrmMain::OpenGameFolder1Click() {
  const QString folder = OpenGameFolderAnswer
                             ? OpenGameFolderAnswer()
                             : QFileDialog::getExistingDirectory(this, "Open Game Folder",
                                                                 QString::fromStdString(EngineGameFolder()));
  if (!folder.isEmpty()) ChangeGameFolder(folder);
}

bool TFrmMain::ChangeGameFolder(const QString& folder) {
  const std::string path = folder.toStdString();
  if (!IsDirectory(path)) {
    ShowMessageBox(kApplicationTitle, "The game folder could not be opened.\r\rFolder: " + path + "\rReason: no such folder");
    return false;
  }
  if (BrowseModels) BrowseModels->close();
  delete BrowseModels;  // its list and previews are of the old folder
  // The record's bindings name the old manager's textures: it draws nothing until it is loaded
  // again.
  const std::string reload = Model.Loaded && IsRegularFile(LoadedFile) ? LoadedFile : std::string();
  Model.Loaded = false;
  Model.Playing = false;
  UpdateIdleState();
  const bool viewUp = MainView && ViewReady && MainView->Failure().isEmpty();
  if (viewUp) MainView->makeCurrent();
  SwitchGameFolder(path);
  if (viewUp) MainView->doneCurrent();
  ModelDialogFolder = QString::fromStdString(EngineGameFolder());
  ShowGameFolder();
  // Before the view is set up, its set-up reports them, the scripts' with them.
  if (ViewReady) ReportGameFolderErrors();
  if (reload.empty()) {
    LoadedFile.clear();
    ShowNoModel();
  } else {
    OpenModelFile(reload);
  }
  emit GameFolderChanged(QString::fromStdString(EngineGameFolder()));
  return true;
}

void TFrmMain::OpenStartModel() {
  const std::string model = std::exchange(StartModel, std::string());
  const std::string found = ResolveUserModelPath(model);
  // A name that is no file and no game path is tried as a file, which says it cannot be opened.
  OpenModelFile(found.empty() ? model : found, TArrivalFraming::Always);
}

void TFrmMain::SetCaption(const QString& fileName) {
  if (fileName.isEmpty()) {
    setWindowTitle(" " + QString::fromLatin1(kVelkorTitle));
    return;
  }
  setWindowTitle(" " + QString::fromLatin1(kVelkorTitle) + " [" + QFileInfo(fileName).fileName() + "]");
}

void TFrmMain::SetIsEditable() {
  const bool loaded = Model.Loaded;
  ExportGltf1->setVisible(loaded);
  Export1->setVisible(loaded);
  ools1->menuAction()->setVisible(loaded);
  Options1->menuAction()->setVisible(loaded);
  ShowSkeleton1->setVisible(loaded && IsSkeletalFormat(Model.Format));
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), loaded);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), loaded);
  PageControl1->setTabVisible(PageControl1->indexOf(Attachments1), loaded);
  if (MainView) MainView->setCursor(loaded ? Qt::CrossCursor : Qt::ArrowCursor);
  RequestFrame();
}

bool TFrmMain::ViewCanDraw() const {
  return Model.Loaded && View3DEnabled && MainView && MainView->Failure().isEmpty() && Exposure && Exposure->Shown();
}

bool TFrmMain::SceneMoves() const { return Engine.ShaderManager && SceneMovesWithTime(Model, *Engine.ShaderManager); }

void TFrmMain::RequestFrame() {
  FramePending = true;
  UpdateIdleState();
}

void TFrmMain::UpdateIdleState() {
  const bool draw = ViewCanDraw();
  const bool limited = LimitFrameRate1->isChecked();
  const bool wanted = draw && (!limited || FramePending || SceneMoves());
  if (wanted && !RedrawTimer.isActive()) RedrawTimer.start(limited ? RedrawPacer.WaitMs(SteadySeconds()) : 0);
  if (!wanted && RedrawTimer.isActive()) {
    RedrawTimer.stop();
    // The view sleeps while a model is shown: the time until it wakes is no frame's time.
    if (Model.Loaded && View3DEnabled && Engine.Timer) Engine.Timer->Pause();
  }
}

void TFrmMain::Idle() {
  if (!ViewCanDraw()) {
    UpdateIdleState();  // nothing to draw: the loop sleeps until the next event
    return;
  }
  const bool limited = LimitFrameRate1->isChecked();
  if (limited) RedrawPacer.FrameStarted(SteadySeconds());
  FrameBar->setValue(Model.CurrentFrame);  // fires FrameBarChange only when the position changes
  if (Model.Playing) FrameBarChange();
  FramePending = false;
  // Drawn at once rather than queued: the next pass of the loop then starts the next frame.
  MainView->repaint();
  if (!limited) return;
  // Limited, the loop sleeps until the next frame is due, or until something changes when the
  // scene stands still. Qt fixes the swap interval when it makes the window's context, so
  // waiting for the display's refresh cannot be switched on here.
  if (RedrawTimer.isActive() && SceneMoves()) {
    RedrawTimer.start(RedrawPacer.WaitMs(SteadySeconds()));
  } else {
    UpdateIdleState();
  }
}

QString TFrmMain::AskModelFile() {
  if (OpenModelAnswer) return OpenModelAnswer();
  // A new dialog every time: a reused one keeps its last name in the name field and can leave
  // its completion list on screen after it has closed.
  QFileDialog dialog(this, "Load Model", ModelDialogFolder);
  dialog.setNameFilters(ModelNameFilters());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  SizeModelDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString TFrmMain::AskExportFile(const QString& title, std::optional<TOutputRoad> road) {
  if (road == TOutputRoad::Gltf && ExportGltfAnswer) return ExportGltfAnswer();
  if (!road && ExportAnswer) return ExportAnswer();
  // The folder of the last export; at first the model's own (a model from an archive has no
  // folder on disk: then where "Load Model" would open).
  const QFileInfo loaded(GameNameText(LoadedFile));
  QString folder = IsDirectory(loaded.absolutePath().toStdString()) ? loaded.absolutePath() : ModelDialogFolder;
  if (!ExportDialogFolder.isEmpty() && IsDirectory(ExportDialogFolder.toStdString())) folder = ExportDialogFolder;
  QFileDialog dialog(this, title, folder);
  QStringList filters;
  std::vector<QString> extensions;  // per filter, without the dot
  for (const TOutputKind& kind : OutputKinds()) {
    if (road && kind.Road != *road) continue;
    const QString ext = QString::fromLatin1(kind.Extension.data(), static_cast<qsizetype>(kind.Extension.size())).mid(1);
    filters << QString::fromLatin1(kind.Description.data(), static_cast<qsizetype>(kind.Description.size())) + " (*." + ext + ")";
    extensions.push_back(ext);
  }
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(extensions.front());
  dialog.selectFile(loaded.completeBaseName() + "." + extensions.front());
  SizeModelDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString file = dialog.selectedFiles().first();
  // The filter chosen decides the kind when the name ends in none of the extensions offered.
  const QString ext = QFileInfo(file).suffix().toLower();
  if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) {
    const auto chosen = static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    file += "." + extensions[std::min(chosen, extensions.size() - 1)];
  }
  return file;
}

std::vector<bool> TFrmMain::ShownSurfaces() const {
  // The main model's check marks (its blink surface comes and goes with its clock); the parts'
  // surfaces are written as shown, by their flags.
  return MainSurfaceChecks(*MDCSurfaces, Model.Loaded ? Model.Surfaces.size() : 0);
}

void TFrmMain::ExportGltf1Click() {
  if (!Model.Loaded || !Engine.ShaderManager) return;
  const QString file = AskExportFile("Export glTF", TOutputRoad::Gltf);
  if (file.isEmpty()) return;
  ExportGltfTo(file);
}

void TFrmMain::ExportGltfTo(const QString& file) {
  ExportDialogFolder = QFileInfo(file).absolutePath();
  // A skin writes every named animation: the skeletons they play are read first, within their
  // budget; past it the export is refused rather than written without them.
  if (IsSkeletalFormat(Model.Format)) {
    const TAnimationSkeletonsRead read = ReadAnimationSkeletons(Model, Engine.Files.get());
    if (!read.Ok()) {
      ShowMessageBox(kApplicationTitle,
                     "The model could not be exported.\r\rFilename: " + file.toStdString() + "\rReason: " + read.Reasons);
      return;
    }
  }
  TGltfExportRequest request = WholeModelRequest(Model, QFileInfo(GameNameText(LoadedFile)).completeBaseName().toStdString());
  const std::vector<bool> shown = ShownSurfaces();
  for (std::size_t i = 0; i < shown.size() && i < request.Surfaces.size(); ++i) request.Surfaces[i] = shown[i];
  // The shaders are the ones the view draws with: the manager holds them parsed already.
  ResolveAssemblyLooks(Model, *Engine.ShaderManager, request);  // the attached models' too
  std::string error;
  TGltfExportReport report;
  if (!ExportGltf(Model, request, file.toStdString(), &error, &report)) {
    StatusBar1->clearMessage();
    ShowMessageBox(kApplicationTitle,
                   "The model could not be exported.\r\rFilename: " + file.toStdString() + "\rReason: " + error);
    return;
  }
  SaveSettings();  // the export's folder
  ShowWholeMessage(ExportedText(file, request.LastFrame - request.FirstFrame + 1, report));
}

void TFrmMain::Export1Click() {
  if (!Model.Loaded || !Engine.ShaderManager) return;
  const QString file = AskExportFile("Export", std::nullopt);
  if (file.isEmpty()) return;
  const TOutputKind* kind = FindOutputKind(file.toStdString());
  if (kind != nullptr && kind->Road == TOutputRoad::Gltf) {
    ExportGltfTo(file);
    return;
  }
  ExportDialogFolder = QFileInfo(file).absolutePath();
  TLoadedConvertRequest request;
  request.Output = file.toStdString();
  request.From.Files = Engine.Files.get();
  request.From.Locator = LoadedFile;
  request.Shown = ShownSurfaces();
  request.Skeletal.Files = Engine.Files.get();
  TLoadedConvertOutcome outcome;
  const bool written = ConvertLoadedModel(Model, request, outcome);
  RequestFrame();  // the conversion read every frame; the view shows the one it showed
  if (!written) {
    StatusBar1->clearMessage();
    std::string reasons;
    for (const std::string& p : outcome.Problems) reasons += (reasons.empty() ? "" : "\r") + p;
    ShowMessageBox(kApplicationTitle, "The model could not be exported.\r\rFilename: " + file.toStdString() + "\rReason: " + reasons);
    return;
  }
  SaveSettings();  // the export's folder
  ShowWholeMessage(ConvertedText(file, outcome));
}

void TFrmMain::ShowWholeMessage(const QString& text) {
  StatusText = text;
  // The room beside the game folder's label, less the line's margins.
  const int room = std::max(40, StatusBar1->width() - GameFolderLabel->width() - 24);
  const QString shown = StatusBar1->fontMetrics().elidedText(text, Qt::ElideMiddle, room);
  StatusShown = shown;
  StatusBar1->setToolTip(shown == text ? QString() : text);
  StatusBar1->showMessage(shown);
}

void TFrmMain::LoadModel1Click() {
  const QString file = AskModelFile();
  if (file.isEmpty()) {
    SetIsEditable();
    return;
  }
  OpenModelFile(file);
}

void TFrmMain::BrowseGameModels1Click() {
  if (!Engine.Files) return;  // opened by FormCreate, so always there
  if (!BrowseModels) {
    BrowseModels = new TBrowseModelsDialog(
        *Engine.Files, [this](const std::string& locator) { return DrawPreview(locator); },
        [this](const std::string& locator) { OpenModelFile(locator, TArrivalFraming::Always); }, this);
  }
  BrowseModels->show();
  BrowseModels->raise();
  BrowseModels->activateWindow();
}

TPreviewAnswer TFrmMain::DrawPreview(const std::string& locator) {
  TPreviewAnswer answer;
  if (!MainView || !ViewReady || !MainView->Failure().isEmpty()) {
    answer.Note = "No preview: the 3D view is not running.";
    return answer;
  }
  MainView->makeCurrent();
  const TModelPreview drawn = PreviewModelFile(locator, Model, TBrowseModelsDialog::kPreviewSide);
  MainView->doneCurrent();
  // Messages use CR for their line breaks and are shown as Latin-1, as the message boxes show them.
  if (!drawn.Drawn) {
    answer.Note = "No preview: " + QString::fromLatin1(drawn.Failure);
  } else {
    const int side = static_cast<int>(drawn.Side);
    answer.Picture = QImage(drawn.Pixels.data(), side, side, side * 4, QImage::Format_RGBA8888).copy();
    for (const std::string& m : drawn.Messages) answer.Note += (answer.Note.isEmpty() ? "" : "\n") + QString::fromLatin1(m);
  }
  answer.Note.replace('\r', ' ');
  return answer;
}

bool TFrmMain::OpenModelFile(const std::string& file, TArrivalFraming framing) {
  // Without a view there is no OpenGL context and no shader manager to load the shaders with.
  if (!Engine.ShaderManager) {
    SetIsEditable();
    return false;
  }
  // A member of an archive has no folder on disk to open the next dialog in.
  if (IsRegularFile(file)) ModelDialogFolder = QFileInfo(QString::fromStdString(file)).absolutePath();
  TModelLoadSteps steps;
  steps.Unloaded = [this] {
    UpdateIdleState();
    FrameBar->setValue(0);
    FrameBar->setMaximum(0);
    if (MainView) MainView->makeCurrent();
  };
  steps.FileLoaded = [this, &file] { SetCaption(GameNameText(file)); };
  TModelLoadResult load;
  try {
    load = LoadModelAndShaders(Model, *Engine.ShaderManager, file, steps);
  } catch (const std::exception& e) {
    // A file that cannot be opened or read: the record is marked not loaded, so nothing draws
    // or decodes its arrays.
    Model.Loaded = false;
    load = TModelLoadResult{};
    load.Failure = e.what();
  }
  if (!load.Loaded) {
    LoadedFile.clear();
    ShowFailedLoad(file, load);
    return false;
  }
  LoadedFile = file;
  MainModelFile = load.BodyFile.empty() ? file : load.BodyFile;
  FrameBarFollowsModel();
  FillSurfaceTab(false);
  TagListBox->clear();
  FillTagList();
  Attachments1->ShowModel(file);
  Model.BlinkEnabled = BlinkCheckBox->isChecked();
  FillSkinBox(MainModelFile);  // a character wears its body's skins
  FillRankBox();
  Animation1->ShowModel(file);
  if (framing == TArrivalFraming::Always || FrameNewModels1->isChecked()) FrameModel1Click();
  SaveSettings();  // the folder of the file opened
  SetIsEditable();
  if (!load.ShaderFailure.empty()) ShowMessageBox(kApplicationTitle, load.ShaderFailure);
  if (!load.LeftOut.empty()) {
    // A character whose parts are not all in the game: one message names them; the rest is shown.
    std::string text = load.LeftOut;
    std::replace(text.begin(), text.end(), '\n', '\r');
    ShowMessageBox(kApplicationTitle, text);
  }
  return true;
}

void TFrmMain::ShowFailedLoad(const std::string& file, const TModelLoadResult& load) {
  ShowNoModel();
  // The loader shows its header error itself; every other failure is told here, once.
  if (!load.FailureShown) {
    ShowMessageBox(kApplicationTitle, "The model could not be loaded.\r\rFilename: " + file +
                                          "\rReason: " + load.Failure);
  }
}

void TFrmMain::ShowNoModel() {
  SetCaption(QString());
  MDCSurfaces->blockSignals(true);
  MDCSurfaces->clear();
  MDCSurfaces->blockSignals(false);
  TagListBox->clear();
  Attachments1->ShowModel(std::string());
  FillSkinBox(std::string());
  FillRankBox();
  Animation1->ShowModel(std::string());
  Label2->setText("Frame: 0/0");
  PageControl1->setCurrentWidget(TabSheet2);
  SetIsEditable();
  if (MainView) MainView->update();  // the plain face replaces the last frame
}

void TFrmMain::FillTagList() {
  const int row = TagListBox->currentRow();
  TagListBox->blockSignals(true);
  TagListBox->clear();
  for (std::uint32_t i = 0; i < Model.NumTags; ++i) {
    const std::string tag = MDCNameToString(Model.TagNames[i]);
    auto* item = new QListWidgetItem(StoredName(Model.TagNames[i]), TagListBox);
    const std::int32_t on = AttachmentOnTag(Model, tag);
    if (on < 0) continue;
    item->setText(item->text() + "  (" + QFileInfo(GameNameText(Model.Attachments[static_cast<std::size_t>(on)].File)).fileName() + ")");
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
  }
  if (row >= 0 && row < TagListBox->count()) TagListBox->setCurrentRow(row);
  TagListBox->blockSignals(false);
}

void TFrmMain::MarkTag(const TTagMark& mark) {
  if (MainView) MainView->Mark = mark;
}

void TFrmMain::FrameBarChange() {
  const std::uint32_t last = Model.NumFrames - 1u;  // unsigned: a model of no frames shows 4294967295
  Label2->setText("Frames: " + QString::number(FrameBar->value()) + "/" + QString::number(last));
  if (!Model.Playing) SelectFrame(Model, FrameBar->value());
  ShowTagOrigin();
}

void TFrmMain::ShowTagOrigin() {
  const int tag = TagListBox->currentRow();
  const auto frame = static_cast<std::size_t>(std::max(Model.CurrentFrame, 0));
  if (!Model.Loaded || tag < 0 || static_cast<std::size_t>(tag) >= Model.Tags.size() ||
      frame >= Model.Tags[static_cast<std::size_t>(tag)].size()) {
    TagOrigin->clear();
    return;
  }
  const TVec3& o = Model.Tags[static_cast<std::size_t>(tag)][frame].Origin;
  TagOrigin->setText(QString("Origin: %1, %2, %3 (frame %4)")
                         .arg(static_cast<double>(o.x))
                         .arg(static_cast<double>(o.y))
                         .arg(static_cast<double>(o.z))
                         .arg(frame));
}

void TFrmMain::SpeedButton1Click() { Model.Playing = true; }

void TFrmMain::SpeedButton2Click() { Model.Playing = false; }

void TFrmMain::TrackBar1Change() { CameraHeight = -static_cast<float>(TrackBar1->value()); }

void TFrmMain::MDCSurfacesClick() {
  if (!Model.Loaded) return;
  ApplySurfaceChecks(*MDCSurfaces, Model);
}

void TFrmMain::BlinkCheckBoxClick() {
  Model.BlinkEnabled = !Model.BlinkEnabled;
  BlinkCheckBox->setChecked(Model.BlinkEnabled);
}

void TFrmMain::FillSkinBox(const std::string& file) {
  SkinFiles.clear();
  if (!file.empty() && Engine.ShaderManager) SkinFiles = FindModelSkins(Engine.ShaderManager->GameFiles(), file);
  SkinBox->blockSignals(true);
  SkinBox->clear();
  SkinBox->addItem("(model's own)");
  for (const TSkinFile& skin : SkinFiles) SkinBox->addItem(QString::fromStdString(skin.Name));
  // The skin the load put on (a mesh whose surfaces name no shader), else "(model's own)".
  int worn = 0;
  for (std::size_t i = 0; !file.empty() && !Model.SkinFile.empty() && i < SkinFiles.size(); ++i)
    if (SkinFiles[i].Locator == Model.SkinFile) worn = static_cast<int>(i) + 1;
  SkinBox->setCurrentIndex(worn);
  SkinBox->setEnabled(!file.empty());
  SkinBox->blockSignals(false);
  WornSkin = worn;
}

void TFrmMain::FillRankBox(const QString& keep) {
  const bool ranked = Model.Loaded && Engine.ShaderManager && HasRankSurfaces(Model);
  Ranks = ranked ? FindRankPictures(Engine.ShaderManager->GameFiles(), Model) : std::vector<TRankPicture>{};
  const QSignalBlocker block(RankBox);
  RankBox->clear();
  RankBox->addItem("None");
  for (const TRankPicture& r : Ranks) {
    RankBox->addItem(QString::fromLatin1(r.Name));
    RankBox->setItemData(RankBox->count() - 1, GameNameText(r.Picture), Qt::ToolTipRole);
  }
  RankBox->setCurrentIndex(std::max(0, RankBox->findText(keep)));
  RankLabel->setVisible(ranked);
  RankBox->setVisible(ranked);
  SkinBox->resize(ranked ? 209 : 321, SkinBox->height());  // the Rank box takes the row's end
}

void TFrmMain::RankBoxChange(int index) {
  if (!Model.Loaded || !Engine.ShaderManager || index < 0 || index > static_cast<int>(Ranks.size())) return;
  if (MainView) MainView->makeCurrent();
  const std::string failure =
      WearRankAndRebind(Model, *Engine.ShaderManager, index > 0 ? Ranks[static_cast<std::size_t>(index - 1)].Picture : "");
  FillSurfaceTab(true);  // the rank surfaces shown or hidden, and what they draw
  if (!failure.empty()) ShowMessageBox(kApplicationTitle, failure);
}

void TFrmMain::FillSurfaceTab(bool keepMainChecks) {
  if (!Model.Loaded || !Engine.ShaderManager) return;
  FillSurfaceList(*MDCSurfaces, AssemblySurfaces(Model, MainModelFile, *Engine.ShaderManager), keepMainChecks);
}

void TFrmMain::FrameBarFollowsModel() {
  const QSignalBlocker block(FrameBar);
  FrameBar->setMaximum(std::max<std::int64_t>(0, static_cast<std::int64_t>(Model.NumFrames) - 1));
  FrameBar->setValue(Model.CurrentFrame);
  FrameBarChange();
}

void TFrmMain::SkinBoxChange(int index) {
  if (!Model.Loaded || !Engine.ShaderManager || index < 0 || index > static_cast<int>(SkinFiles.size())) return;
  TModelSkin skin;
  if (index > 0) {
    const TSkinFile& file = SkinFiles[static_cast<std::size_t>(index - 1)];
    std::string error;
    if (!ReadSkinFile(&Engine.ShaderManager->GameFiles(), file.Locator, skin, error)) {
      SkinBox->blockSignals(true);
      SkinBox->setCurrentIndex(WornSkin);
      SkinBox->blockSignals(false);
      ShowMessageBox(kApplicationTitle, "The skin could not be loaded.\r\rFilename: " + file.Locator + "\rReason: " + error);
      return;
    }
  }
  if (MainView) MainView->makeCurrent();
  const std::string failure = ApplySkin(Model, *Engine.ShaderManager, index > 0 ? &skin : nullptr);
  WornSkin = index;
  SetSurfaceLooks(*MDCSurfaces, AssemblySurfaces(Model, MainModelFile, *Engine.ShaderManager));
  if (!failure.empty()) ShowMessageBox(kApplicationTitle, failure);
}

void TFrmMain::MainViewMouseDown(Qt::MouseButton button, int x, int y) { ViewMouseDown(ViewButton(button), x, y); }

void TFrmMain::MainViewMouseMove(int x, int y) { ViewMouseMove(x, y); }

void TFrmMain::MainViewMouseUp(Qt::MouseButton, int, int) {
  ViewMouseUp();
  if (MainView) MainView->setCursor(Qt::CrossCursor);
}

void TFrmMain::MainViewMouseWheel(int delta) { ViewMouseWheel(delta); }

void TFrmMain::MainViewDblClick() {
  if (View3DEnabled) FrameModel1Click();
}

void TFrmMain::MainViewSpaceKey() {
  if (!Model.Loaded) return;
  if (Model.Playing) {
    SpeedButton2Click();
  } else {
    SpeedButton1Click();
  }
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

void TFrmMain::FrameModel1Click() {
  if (!Model.Loaded || !ViewReady) return;
  TVec3 min, max;
  TCameraPlacement at;
  PlaceAttachments(Model);  // where the next frame draws them
  if (!AssemblyBounds(Model, min, max) || !FrameBox(min, max, CameraYaw, ViewWidth, ViewHeight, at)) return;
  CameraDistance = at.Distance;
  CameraPitch = at.Pitch;
  CameraHeight = at.Height;
  CameraTarget = at.Target;
  TrackBar1->setValue(static_cast<int>(-at.Height));  // the bar runs opposite to the height
  RequestFrame();
}

void TFrmMain::LimitFrameRate1Click() {
  RedrawPacer.Reset();
  if (!LimitFrameRate1->isChecked()) RedrawTimer.setInterval(0);  // back to drawing back to back
}

void TFrmMain::ResetSettings1Click() {
  // The first run's game folder first: changing it loads the model again, which saves.
  if (QString::fromStdString(EngineGameFolder()) != FirstRunGameFolder) ChangeGameFolder(FirstRunGameFolder);
  StartSettings = TViewerSettings{};
  if (!View3DEnabled) Disable3DView1Click();
  FrameNewModels1->setChecked(false);
  LimitFrameRate1->setChecked(false);
  LimitFrameRate1Click();
  ShowSkeleton1->setChecked(false);
  ShowSkeleton1Click();
  if (ViewReady) SetDefaultViewColours();
  ModelDialogFolder = QString::fromStdString(EngineGameFolder());
  ExportDialogFolder.clear();
  ForgetViewerSettings(SettingsFile);
  RequestFrame();
}

void TFrmMain::SaveSettings() {
  if (SettingsFile.isEmpty()) return;
  TViewerSettings s;
  if (!View3DEnabled) s.Disable3DView = true;
  if (FrameNewModels1->isChecked()) s.FrameNewModels = true;
  if (LimitFrameRate1->isChecked()) s.LimitFrameRate = true;
  if (ShowSkeleton1->isChecked()) s.ShowSkeleton = true;
  // Before the view is set up its colours are not made yet: those of the last run stand.
  auto colour = [](const TVec3& now, std::uint32_t first, const std::optional<std::uint32_t>& before) {
    if (!ViewReady) return before;
    const std::uint32_t value = Vec3ToColour(now);
    return value == first ? std::optional<std::uint32_t>() : value;
  };
  s.BackgroundColour = colour(BackgroundColour, kDefaultBackgroundColour, StartSettings.BackgroundColour);
  s.GridColour = colour(GridColour, kDefaultGridColour, StartSettings.GridColour);
  s.FontColour = colour(FontColour, kDefaultFontColour, StartSettings.FontColour);
  const QString game = QString::fromStdString(EngineGameFolder());
  if (game != FirstRunGameFolder) s.GameFolder = game;
  if (ModelDialogFolder != game) s.ModelFolder = ModelDialogFolder;
  s.ExportFolder = ExportDialogFolder;
  const bool any = s.Disable3DView || s.FrameNewModels || s.LimitFrameRate || s.ShowSkeleton || s.BackgroundColour ||
                   s.GridColour || s.FontColour || !s.GameFolder.isEmpty() || !s.ModelFolder.isEmpty() ||
                   !s.ExportFolder.isEmpty();
  if (any) {
    WriteViewerSettings(SettingsFile, s);
  } else {
    ForgetViewerSettings(SettingsFile);
  }
}

void TFrmMain::ShowSkeleton1Click() {
  if (MainView) MainView->ShowSkeleton = ShowSkeleton1->isChecked();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* e) {
  if (DraggedModel(e->mimeData()).isEmpty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* e) {
  const QString file = DraggedModel(e->mimeData());
  if (file.isEmpty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  // Loaded once the drop has ended, so that a message box of the load does not hold up the
  // program the file was dragged from.
  QTimer::singleShot(0, this, [this, file] { OpenModelFile(file, TArrivalFraming::Always); });
}

void TFrmMain::About1Click() { ShowAboutBox(this, TopBarImageHolder); }

void TFrmMain::Exit1Click() { close(); }
