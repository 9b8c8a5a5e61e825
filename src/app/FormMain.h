// The main window: menus, the settings and list tabs on the left, the OpenGL view on the right.
// The handlers carry the names of the components and events they serve; they only change the
// model record and the view state, which the next frame draws.
#pragma once

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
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

#include "app/MainView.h"
#include "engine/math3d.h"

class TFrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFrmMain(QWidget* parent = nullptr);

  // Seams for tests: when set, they answer in place of the file and colour dialogs (the same
  // handlers run; only the modal question is skipped). An empty file name means "cancelled".
  std::function<QString()> OpenModelAnswer;
  std::function<std::optional<QColor>(const QColor&)> ColourAnswer;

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
  QWidget* TabSheet1 = nullptr;
  QListWidget* MDCSurfaces = nullptr;
  QWidget* TabSheet3 = nullptr;
  QListWidget* TagListBox = nullptr;
  QStackedWidget* ViewHolder = nullptr;  // the view, or the message that replaces it
  TMainView* MainView = nullptr;
  QLabel* ViewFailure = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QColorDialog* ColorDialog = nullptr;
  QFileDialog* OpenModelDialog = nullptr;
  QMenu* File1 = nullptr;
  QAction* LoadModel1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* ools1 = nullptr;
  QAction* BackgroundColour2 = nullptr;
  QAction* FontColour1 = nullptr;
  QAction* GridColour1 = nullptr;
  QMenu* Options1 = nullptr;
  QAction* Disable3DView1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QPixmap TopBarImageHolder;  // the About box's banner; never shown in this window

 public slots:
  void LoadModel1Click();
  void FrameBarChange();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void TrackBar1Change();
  void MDCSurfacesClick();
  void BlinkCheckBoxClick();
  void MainViewMouseDown(Qt::MouseButton button, int x, int y);
  void MainViewMouseMove(int x, int y);
  void MainViewMouseUp(Qt::MouseButton button, int x, int y);
  void BackgroundColour2Click();
  void FontColour1Click();
  void GridColour1Click();
  void Disable3DView1Click();
  void About1Click();
  void Exit1Click();

 private:
  void FormCreate();
  void BuildMenus();
  void BuildSettingsTab();
  void MainViewInitialised();
  // Starts or stops the redraw timer to match the model and view state.
  void UpdateIdleState();
  void ChooseColour(TVec3& colour);
  QTimer RedrawTimer;
};
