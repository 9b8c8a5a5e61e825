/*
 * Installs itself as event filter on a widget and on its native window, and emits Changed when an
 * event may alter what Shown returns. WatchHandle moves the second filter when the widget has a
 * different native window.
 */
#include "app/WindowExposure.h"

#include <QEvent>
#include <QWidget>

TWindowExposure::TWindowExposure(QWidget* window) : QObject(window), Window(window) {
  Window->installEventFilter(this);
  WatchHandle();
}

bool TWindowExposure::Shown() const {
  return Window->isVisible() && !Window->isMinimized() && Handle && Handle->isExposed();
}

void TWindowExposure::WatchHandle() {
  QWindow* handle = Window->windowHandle();
  if (handle == Handle) return;
  if (Handle) Handle->removeEventFilter(this);
  Handle = handle;
  if (Handle) Handle->installEventFilter(this);
}

bool TWindowExposure::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:  // the native window's; its isExposed is already up to date
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
      if (watched == Window) WatchHandle();
      emit Changed();
      break;
    default:
      break;
  }
  // The events are only observed: the base filter returns false, so they still reach their target.
  return QObject::eventFilter(watched, event);
}
