// The view panel: a QOpenGLWidget with a compatibility-profile context on which the view's own
// code draws. Qt's OpenGL headers stay in this file's side; the drawing lives in src/view.
#pragma once

#include <QOpenGLWidget>
#include <QString>

#include "view/AssemblyDraw.h"

class TMainView : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit TMainView(QWidget* parent = nullptr);

  // The format every view context asks for: compatibility profile, double buffered, depth 24,
  // stencil 8, no wait for the display's refresh.
  static QSurfaceFormat ViewFormat();

  // Empty once the context is set up; else the reason no view could be made.
  QString Failure() const { return FailureText; }

  // The tag each frame marks with its axes and name (none at first).
  TTagMark Mark;
  // Each frame draws a skeletal model's bones and tags over it ("Show Skeleton"; off at first).
  bool ShowSkeleton = false;

 signals:
  // The view set-up has run (successfully or not).
  void ViewInitialised();
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, int x, int y);
  // The wheel turned by delta (120 a notch, positive away from the user).
  void MouseWheel(int delta);
  void DoubleClick();
  // Space while the view has the keyboard focus: play or pause.
  void SpaceKey();

 protected:
  void initializeGL() override;
  void paintGL() override;
  void resizeGL(int w, int h) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString FailureText;
};
