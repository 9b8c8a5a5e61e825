// Tells whether a top-level window can be seen at all, from the window system's expose events:
// a window that is hidden, minimised or reported as not exposed (unmapped; on window systems
// that report it, fully covered) is not shown, and the view in it need not draw.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

class TWindowExposure : public QObject {
  Q_OBJECT

 public:
  // Watches window (a top-level widget that outlives this object) from now on.
  explicit TWindowExposure(QWidget* window);

  // True while the window is visible, not minimised and exposed.
  bool Shown() const;

 signals:
  // The window was shown, hidden, minimised, restored, exposed or covered: Shown may differ.
  void Changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Watches the window's native window once it has one.
  void WatchHandle();
  QWidget* Window;
  QPointer<QWindow> Handle;
};
