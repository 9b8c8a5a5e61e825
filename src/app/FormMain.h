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
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

#include "app/MainView.h"
#include "engine/math3d.h"
#include "model/SkinFiles.h"
#include "view/FramePacer.h"

struct TModelLoadResult;

class TFrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFrmMain(QWidget* parent = nullptr);

  // Seams for tests: when set, they answer in place of the file and colour dialogs (the same
  // handlers run; only the modal question is skipped). An empty file name means "cancelled".
  std::function<QString()> OpenModelAnswer;
  std::function<QString()> ExportGltfAnswer;  // the file "Export glTF…" writes
  std::function<std::optional<QColor>(const QColor&)> ColourAnswer;

  // The folder the next "Load Model" dialog opens in: the game folder at first, then the folder
  // of the model opened last. Whoever picks another game folder sets it.
  QString ModelDialogFolder;

  // Loads file as "Load Model" does; the one road for the dialog, a dropped file and any other
  // way a model is named. A failed load says why in one message box and leaves the window as
  // at start (no file in the caption, empty lists, the model's menus and tabs hidden). Returns
  // whether the model loaded.
  bool OpenModelFile(const QString& file);

  void SetCaption(const QString& fileName);
  void SetIsEditable();
  // One pass of the idle loop: frame bar, frame label, redraw.
  void Idle();
  // Runs while a model is loaded and the view is on; stopped otherwise.
  QTimer* IdleTimer() { return &RedrawTimer; }

  // Components, as the window is laid out.
  QWidget* Panel1 = nullptr;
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
  QWidget* TabSheet1 = nullptr;
  QListWidget* MDCSurfaces = nullptr;
  QWidget* TabSheet3 = nullptr;
  QListWidget* TagListBox = nullptr;
  QStackedWidget* ViewHolder = nullptr;  // the view, or the message that replaces it
  TMainView* MainView = nullptr;
  QLabel* ViewFailure = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QColorDialog* ColorDialog = nullptr;
  QMenu* File1 = nullptr;
  QAction* LoadModel1 = nullptr;
  QAction* ExportGltf1 = nullptr;  // shown while a model is loaded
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
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QPixmap TopBarImageHolder;  // the About box's banner; never shown in this window

 public slots:
  void LoadModel1Click();
  // Writes the loaded model as glTF (a .glb, or a .gltf with its files beside it) to a file the
  // user picks, leaving out the surfaces without a check mark in "Visible Surfaces"; a failure
  // says why in one message box.
  void ExportGltf1Click();
  void FrameBarChange();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void TrackBar1Change();
  void MDCSurfacesClick();
  void BlinkCheckBoxClick();
  // Puts on the skin chosen in the Skin box (item 0: the model's own shaders) and binds again,
  // as "Load Model" binds. A skin that cannot be read says why in one message box and the box
  // goes back to the skin worn.
  void SkinBoxChange(int index);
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
  void About1Click();
  void Exit1Click();

 protected:
  // A single model file (.mdc, .md3) dragged onto the window is accepted and loaded.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void FormCreate();
  // The file the user picks in a new "Load Model" dialog, or the test seam's answer; empty when
  // cancelled.
  QString AskModelFile();
  // The file the user picks in a new "Export glTF…" dialog, or the seam's answer; empty when
  // cancelled.
  QString AskExportFile();
  // A failed load: the window as at start, and one message unless the loader showed one.
  void ShowFailedLoad(const QString& file, const TModelLoadResult& load);
  void BuildMenus();
  void BuildSettingsTab();
  void MainViewInitialised();
  // Starts or stops the redraw timer to match the model and view state.
  void UpdateIdleState();
  void ChooseColour(TVec3& colour);
  // Fills the Skin box with the skins found for the model at file (none for an empty file),
  // the model's own shaders chosen, without applying anything.
  void FillSkinBox(const QString& file);
  QTimer RedrawTimer;
  QString LoadedFile;  // the model file shown, "" without one
  std::vector<TSkinFile> SkinFiles;  // the Skin box's items after the first
  int WornSkin = 0;                  // the Skin box's item the model wears
  TFramePacer RedrawPacer{1.0 / 60.0};  // "Limit Frame Rate": at most 60 frames a second
};
