// The main window: menus, the settings and list tabs on the left, the OpenGL view on the right.
// The handlers carry the names of the components and events they serve; they only change the
// model record and the view state, which the next frame draws.
#pragma once

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AnimationSettings.h"
#include "app/AttachmentsTab.h"
#include "app/BrowseModelsDialog.h"
#include "app/MainView.h"
#include "app/ViewerCommandLine.h"
#include "app/ViewerSettings.h"
#include "app/WindowExposure.h"
#include "assembly/CharacterRank.h"
#include "convert/ConvertLoaded.h"
#include "engine/math3d.h"
#include "formats/NamedAnimation.h"
#include "formats/SkinFiles.h"
#include "view/FramePacer.h"

struct TModelLoadResult;

class TFrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // start names the game folder (empty: the one beside the executable, else the installed
  // one) and a model to load once the view is set up (empty: none), as `velkor [--game DIR]
  // [MODEL]` gives them.
  explicit TFrmMain(const TViewerStart& start = {}, QWidget* parent = nullptr);
  // The window's own teardown hides it: the exposure watch goes first, so that nothing reaches
  // the handlers of a window half destroyed.
  ~TFrmMain() override;

  // Seams for tests: when set, they answer in place of the file and colour dialogs (the same
  // handlers run; only the modal question is skipped). An empty file name means "cancelled".
  std::function<QString()> OpenModelAnswer;
  std::function<QString()> ExportGltfAnswer;  // the file "Export glTF…" writes
  std::function<QString()> ExportAnswer;      // the file "Export…" writes (its extension the kind)
  std::function<QString()> OpenGameFolderAnswer;  // the folder "Open Game Folder…" opens
  std::function<std::optional<QColor>(const QColor&)> ColourAnswer;

  // The folder the next "Load Model" dialog opens in: the game folder at first, then the folder
  // of the model file opened last (a model from an archive leaves it as it was).
  QString ModelDialogFolder;
  // The folder the next "Export glTF…" or "Export…" dialog opens in: the one the last export went
  // to; "" at first (the model's own folder).
  QString ExportDialogFolder;

  // How a model that arrives is framed: as "Frame New Models" says (the "Load Model" dialog), or
  // always (the command line, the model browser, a drop: the model is seen whole at once).
  enum class TArrivalFraming { AsFrameNewModels, Always };

  // Loads file as "Load Model" does; the one road for the dialog, a dropped file, the command
  // line, "Browse Game Models…" and any other way a model is named. file is a path on disk or a
  // locator of the game's files (files/GameFileLookup.h), kept byte for byte (a member's name
  // need not be UTF-8). A failed load says why in one message box and leaves the window as at
  // start (no file in the caption, empty lists, the model's menus and tabs hidden). Returns
  // whether the model loaded.
  bool OpenModelFile(const std::string& file, TArrivalFraming framing = TArrivalFraming::AsFrameNewModels);
  bool OpenModelFile(const QString& file, TArrivalFraming framing = TArrivalFraming::AsFrameNewModels) {
    return OpenModelFile(file.toStdString(), framing);
  }

  // Makes folder the game folder, by the road start-up takes: the index of its files and
  // archives and its scripts are read anew (SwitchGameFolder), the status line names it, and
  // what went wrong reading it is told once. A model loaded from a file on disk is loaded again
  // with the new folder's shaders (the "Load Model" dialog then opens in its folder); one from the
  // old folder's archives is dropped (the window as at start) and the dialog opens in the new
  // folder; the "Browse Game Models…" dialog closes. Called before the view is set up (a
  // remembered folder), it replaces the start-up folder and the set-up reports the problems. A
  // folder that does not exist says so in one message box and changes nothing. Returns whether
  // the folder changed; then GameFolderChanged is emitted with the folder in use.
  bool ChangeGameFolder(const QString& folder);

  // The open "Browse Game Models…" dialog, null while there is none.
  TBrowseModelsDialog* BrowseDialog() const { return BrowseModels; }

  void SetCaption(const QString& fileName);
  void SetIsEditable();
  // One pass of the idle loop: frame bar, frame label, redraw.
  void Idle();
  // Runs while a model is loaded, the view is on and the window can be seen: back to back, or
  // with "Limit Frame Rate" at most 60 times a second and only while the scene moves with time
  // (view/SceneMotion.h) or a frame was asked for. Stopped otherwise: the view sleeps.
  QTimer* IdleTimer() { return &RedrawTimer; }
  // Something the view shows has changed (camera, colours, lists, model, window): one frame is
  // drawn when the view can draw, also while it sleeps.
  void RequestFrame();

  // Components, as the window is laid out.
  // The panel's width at start, and the least the panel and the view keep in a narrow window.
  static constexpr int kPanelWidth = 368;
  static constexpr int kPanelMinimumWidth = 150;
  static constexpr int kViewMinimumWidth = 200;
  static constexpr int kViewMinimumHeight = 150;

  QWidget* Panel1 = nullptr;
  QSplitter* Splitter1 = nullptr;  // between the panel and the view
  QWidget* Panel3 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QLabel* Label13 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QSlider* FrameBar = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QCheckBox* BlinkCheckBox = nullptr;
  QLabel* SkinLabel = nullptr;
  QComboBox* SkinBox = nullptr;  // "(model's own)", then the skins found for the loaded model
  // Beside the Skin box for a character with a rank accessory: "None", then the game's rank pictures.
  QLabel* RankLabel = nullptr;
  QComboBox* RankBox = nullptr;
  // Animation, and for a skeletal model Skeleton, Legs, Torso and Detail: shown when the model
  // has a skeleton or a weapon config's named animations.
  TAnimationSettings* Animation1 = nullptr;
  QComboBox* AnimationBox = nullptr;  // Animation1's: the model's named animations, its whole frames first
  QWidget* TabSheet1 = nullptr;
  QTreeWidget* MDCSurfaces = nullptr;  // app/SurfaceList.h: every part's surfaces
  QWidget* TabSheet3 = nullptr;
  QListWidget* TagListBox = nullptr;  // a tag carrying a model is bold, the model named after it
  QLabel* TagOrigin = nullptr;  // the selected tag's origin in the frame shown
  TAttachmentsTab* Attachments1 = nullptr;  // the "Attachments" tab
  QStackedWidget* ViewHolder = nullptr;  // the view, or the message that replaces it
  TMainView* MainView = nullptr;
  QLabel* ViewFailure = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QColorDialog* ColorDialog = nullptr;
  QMenu* File1 = nullptr;
  QAction* LoadModel1 = nullptr;
  QAction* BrowseGameModels1 = nullptr;
  QAction* OpenGameFolder1 = nullptr;
  QLabel* GameFolderLabel = nullptr;  // on the status line: the game folder in use
  // The whole text of the last message ShowWholeMessage put on the status line, which shows it
  // elided where it is too long, the whole of it as the line's tooltip.
  QString StatusText;
  QString StatusShown;  // what of it the line shows
  QAction* ExportGltf1 = nullptr;  // shown while a model is loaded
  QAction* Export1 = nullptr;      // likewise: every kind the converter writes
  QAction* N2 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* ools1 = nullptr;
  QAction* BackgroundColour2 = nullptr;
  QAction* FontColour1 = nullptr;
  QAction* GridColour1 = nullptr;
  QMenu* Options1 = nullptr;
  QAction* Disable3DView1 = nullptr;
  QAction* FrameModel1 = nullptr;
  QAction* FrameNewModels1 = nullptr;  // checkable, off at start
  QAction* LimitFrameRate1 = nullptr;  // checkable, off at start
  QAction* ShowSkeleton1 = nullptr;    // checkable, off at start: a skeletal model's bones and tags
  QAction* ResetSettings1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QPixmap TopBarImageHolder;  // the About box's banner; never shown in this window

 public slots:
  void LoadModel1Click();
  // Opens the game model browser, or brings the open one to the front.
  void BrowseGameModels1Click();
  // Asks for a folder and makes it the game folder (ChangeGameFolder).
  void OpenGameFolder1Click();
  // Writes the loaded model as glTF (a .glb, or a .gltf with its files beside it) to a file the
  // user picks, leaving out the surfaces without a check mark in "Visible Surfaces"; a failure
  // says why in one message box.
  void ExportGltf1Click();
  // Writes the loaded model as the kind the chosen file's extension names (the dialog's filter
  // adds one when the name has none): glTF as "Export glTF…" does; MD3, MDC, MDM with its MDX,
  // MDX or MDS through the converter (ConvertLoadedModel), checked against the limits of every
  // engine (the profile "any"), the surfaces without a check mark left out. A model that breaks
  // a limit is refused with the converter's reasons in one message box and nothing is written;
  // the status line says what was written.
  void Export1Click();
  void ShowWholeMessage(const QString& text);
  void FrameBarChange();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void TrackBar1Change();
  void MDCSurfacesClick();
  void BlinkCheckBoxClick();
  // Shows the selected tag's origin in the current frame under the Tags list (nothing without one).
  void ShowTagOrigin();
  // Puts on the skin chosen in the Skin box (item 0: the model's own shaders) and binds again,
  // as "Load Model" binds. A skin that cannot be read says why in one message box and the box
  // goes back to the skin worn.
  void SkinBoxChange(int index);
  // Puts the rank chosen in the Rank box on the character's rank surfaces (item 0 "None": they
  // are hidden) and binds again (WearRankAndRebind).
  void RankBoxChange(int index);
  void MainViewMouseDown(Qt::MouseButton button, int x, int y);
  void MainViewMouseMove(int x, int y);
  void MainViewMouseUp(Qt::MouseButton button, int x, int y);
  void MainViewMouseWheel(int delta);
  void MainViewDblClick();
  void MainViewSpaceKey();
  void BackgroundColour2Click();
  void FontColour1Click();
  void GridColour1Click();
  void Disable3DView1Click();
  // Places the camera so that the current frame fills about two thirds of the view; the camera
  // height bar follows. Nothing without a loaded model or a view.
  void FrameModel1Click();
  void LimitFrameRate1Click();
  void ShowSkeleton1Click();
  // "Options" → "Reset Settings": the settings file is forgotten, and the game folder, the
  // options, the colours and the dialogs' folders go back to their first-run values (the game
  // folder by ChangeGameFolder, which loads a model from a file again).
  void ResetSettings1Click();
  // Writes the settings file (if the window has one, TViewerStart::SettingsFile) with every
  // setting that differs from its first-run value; with none left, the file is removed, so the
  // next start is the first-run start. Run after each command and each load or export.
  void SaveSettings();
  void About1Click();
  void Exit1Click();

 signals:
  // The game folder changed to folder (absolute, native separators), by "Open Game Folder…" or
  // ChangeGameFolder: for remembering it.
  void GameFolderChanged(const QString& folder);

 protected:
  // A single model file (.mdc, .md3) dragged onto the window is accepted and loaded.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void FormCreate(const TViewerStart& start);
  // The command line's model: found as a file or a game path (ResolveUserModelPath) and loaded;
  // one that names nothing fails as a missing file does in the dialog.
  void OpenStartModel();
  // The browser's preview of the model at locator, drawn in the view's context.
  TPreviewAnswer DrawPreview(const std::string& locator);
  // The file the user picks in a new "Load Model" dialog, or the test seam's answer; empty when
  // cancelled.
  QString AskModelFile();
  // The file the user picks in a new export dialog titled title offering the kinds of road
  // (every kind when none is given); empty when cancelled. The seams answer in its place.
  QString AskExportFile(const QString& title, std::optional<TOutputRoad> road);
  // The export of "Export glTF…" to file.
  void ExportGltfTo(const QString& file);
  // The surfaces' check marks in "Visible Surfaces", per surface of the record.
  std::vector<bool> ShownSurfaces() const;
  // A failed load: the window as at start, and one message unless the loader showed one.
  void ShowFailedLoad(const std::string& file, const TModelLoadResult& load);
  // The window as at start: no file in the caption, empty lists, the model's menus and tabs hidden.
  void ShowNoModel();
  // What went wrong reading the game folder, in one message box; none when all went well.
  void ReportGameFolderErrors();
  // The status line's game folder.
  void ShowGameFolder();
  void BuildMenus();
  void BuildSettingsTab();
  void MainViewInitialised();
  // Starts or stops the redraw timer to match the model, view and window state.
  void UpdateIdleState();
  // A model is loaded, the view is on and working, and the window can be seen.
  bool ViewCanDraw() const;
  // The scene changes with time alone (view/SceneMotion.h).
  bool SceneMoves() const;
  void ChooseColour(TVec3& colour);
  // Fills the Skin box with the skins found for the model at file (none for an empty file),
  // the model's own shaders chosen, without applying anything.
  void FillSkinBox(const std::string& file);
  // Shows the Rank box for a model with rank surfaces (HasRankSurfaces), listing the game's rank
  // pictures, the one named keep chosen if it is still there (else "None"); applies nothing.
  void FillRankBox(const QString& keep = QString());
  // Fills the "Visible Surfaces" list with every part's surfaces (app/SurfaceList.h), the main
  // model's check marks kept with keepMainChecks.
  void FillSurfaceTab(bool keepMainChecks);
  // The frame bar over the model's frames now (a named animation's), at the frame shown.
  void FrameBarFollowsModel();
  // Refills the Tags list, marking the tags that carry a model, keeping its selection.
  void FillTagList();
  // The view marks the tag selected in the Tags list or the Attachments tree.
  void MarkTag(const TTagMark& mark);
  QTimer RedrawTimer;
  std::string LoadedFile;  // the model file shown (a path or locator), "" without one
  std::string MainModelFile;  // the main model's own file: a character's body mesh, else LoadedFile
  std::vector<TSkinFile> SkinFiles;  // the Skin box's items after the first
  int WornSkin = 0;                  // the Skin box's item the model wears
  std::vector<TRankPicture> Ranks;   // the Rank box's items after the first
  std::string StartModel;  // the command line's MODEL, loaded once the view is set up
  QPointer<TBrowseModelsDialog> BrowseModels;
  TFramePacer RedrawPacer{1.0 / 60.0};  // "Limit Frame Rate": at most 60 frames a second
  bool FramePending = false;            // RequestFrame was called since the last frame
  QString SettingsFile;                 // "" keeps no settings
  TViewerSettings StartSettings;        // as read at start; the colours wait for the view
  QString FirstRunGameFolder;           // the game folder without --game and settings
  TWindowExposure* Exposure = nullptr;
};
