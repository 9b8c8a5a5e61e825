#include "app/MainView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPalette>
#include <QWheelEvent>

#include "model/UnitMDC.h"
#include "view/ThreeDView_Engine.h"

TMainView::TMainView(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(ViewFormat());
  setMouseTracking(false);
  // A click or Tab gives the view the keyboard, so Space can play and pause.
  setFocusPolicy(Qt::StrongFocus);
}

QSurfaceFormat TMainView::ViewFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  f.setDepthBufferSize(24);
  f.setStencilBufferSize(8);
  f.setSwapInterval(0);
  return f;
}

void TMainView::initializeGL() {
  if (!context() || !context()->isValid()) {
    FailureText = "No OpenGL context could be made for the view.";
  } else {
    const std::string problem = CheckViewContext();
    if (!problem.empty()) FailureText = QString::fromStdString("The 3D view cannot start: " + problem + ".");
  }
  if (FailureText.isEmpty()) {
    // The view's size is known now; the set-up then runs exactly once, on this first context.
    ViewWidth = width();
    ViewHeight = height();
    InitView();
  }
  emit ViewInitialised();
}

void TMainView::paintGL() {
  if (!FailureText.isEmpty()) return;
  if (Model.Loaded && View3DEnabled) {
    RenderFrame(Mark, TSceneParts{.Skeleton = ShowSkeleton});
    return;
  }
  // Nothing is drawn: the panel shows its plain face colour.
  const QColor face = palette().color(QPalette::Window);
  ClearView(static_cast<float>(face.redF()), static_cast<float>(face.greenF()), static_cast<float>(face.blueF()));
}

void TMainView::resizeGL(int w, int h) {
  if (ViewReady) ResizeView(w, h);
}

void TMainView::mousePressEvent(QMouseEvent* e) {
  emit MouseDown(e->button(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TMainView::mouseMoveEvent(QMouseEvent* e) {
  emit MouseMove(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TMainView::mouseReleaseEvent(QMouseEvent* e) {
  emit MouseUp(e->button(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TMainView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    emit DoubleClick();
    return;
  }
  // The second press of another button counts as a press, as the first one did.
  mousePressEvent(e);
}

void TMainView::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (delta == 0) {
    e->ignore();  // a sideways wheel does not zoom
    return;
  }
  emit MouseWheel(delta);
  e->accept();
}

void TMainView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
    if (!e->isAutoRepeat()) emit SpaceKey();
    e->accept();
    return;
  }
  QOpenGLWidget::keyPressEvent(e);
}
