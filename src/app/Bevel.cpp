/*
 * Paints two one-pixel lines or outlines in palette colours, working out their place from the
 * widget's current size at each paint, so a resize needs no extra code.
 */
#include "app/Bevel.h"

#include <QPainter>
#include <QPalette>

TBevel::TBevel(TShape shape, QWidget* parent) : QWidget(parent), ShapeKind(shape) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const int w = width();
  const int h = height();
  // A sunken edge: the shadow line first, the light line one pixel further in.
  switch (ShapeKind) {
    case TShape::TopLine:
      p.setPen(shadow);
      p.drawLine(0, 0, w - 1, 0);
      p.setPen(light);
      p.drawLine(0, 1, w - 1, 1);
      break;
    case TShape::BottomLine:
      p.setPen(shadow);
      p.drawLine(0, h - 2, w - 1, h - 2);
      p.setPen(light);
      p.drawLine(0, h - 1, w - 1, h - 1);
      break;
    // drawRect covers one pixel more than the width given: at w = 100 the shadow spans columns 0
    // to 98 and the light 1 to 99.
    case TShape::Box:
      p.setPen(shadow);
      p.drawRect(0, 0, w - 2, h - 2);
      p.setPen(light);
      p.drawRect(1, 1, w - 2, h - 2);
      break;
  }
}
