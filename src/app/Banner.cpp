#include "app/Banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The emblem: a faceted gem seen from the front, a nod to the meshes the viewer shows.
void DrawEmblem(QPainter& p, QPointF centre, qreal radius) {
  const QPointF top(centre.x(), centre.y() - radius);
  const QPointF bottom(centre.x(), centre.y() + radius);
  const QPointF left(centre.x() - radius * 0.8, centre.y() - radius * 0.15);
  const QPointF right(centre.x() + radius * 0.8, centre.y() - radius * 0.15);
  const QPointF innerLeft(centre.x() - radius * 0.3, centre.y() - radius * 0.15);
  const QPointF innerRight(centre.x() + radius * 0.3, centre.y() - radius * 0.15);

  // Lit facets on the left, shaded ones on the right.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 215, 240, 200));
  p.drawPolygon(QPolygonF({top, left, innerLeft}));
  p.setBrush(QColor(120, 185, 225, 200));
  p.drawPolygon(QPolygonF({top, innerLeft, innerRight}));
  p.setBrush(QColor(80, 150, 205, 200));
  p.drawPolygon(QPolygonF({top, innerRight, right}));
  p.setBrush(QColor(110, 170, 215, 200));
  p.drawPolygon(QPolygonF({left, bottom, innerLeft}));
  p.setBrush(QColor(70, 130, 190, 200));
  p.drawPolygon(QPolygonF({innerLeft, bottom, innerRight}));
  p.setBrush(QColor(45, 100, 160, 200));
  p.drawPolygon(QPolygonF({innerRight, bottom, right}));

  // The wire edges, as a model viewer would show them.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(235, 245, 255, 220), 1.0));
  p.drawPolygon(QPolygonF({top, right, bottom, left}));
  p.drawLine(left, right);
  p.drawLine(top, innerLeft);
  p.drawLine(top, innerRight);
  p.drawLine(innerLeft, bottom);
  p.drawLine(innerRight, bottom);
}

}  // namespace

QPixmap MakeBanner() {
  QPixmap banner(kBannerWidth, kBannerHeight);
  banner.fill(Qt::black);
  QPainter p(&banner);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, kBannerWidth, 0);
  sky.setColorAt(0.0, QColor(14, 28, 58));
  sky.setColorAt(0.6, QColor(28, 66, 112));
  sky.setColorAt(1.0, QColor(42, 104, 150));
  p.fillRect(banner.rect(), sky);

  // A soft sheen over the upper half gives the flat gradient some depth.
  QLinearGradient sheen(0, 0, 0, kBannerHeight);
  sheen.setColorAt(0.0, QColor(255, 255, 255, 40));
  sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
  p.fillRect(banner.rect(), sheen);

  // A thin bright rule along the bottom edge.
  p.fillRect(0, kBannerHeight - 2, kBannerWidth, 2, QColor(110, 180, 230));

  DrawEmblem(p, QPointF(kBannerWidth - 40, kBannerHeight / 2.0 - 1), 21);
  p.end();
  return banner;
}
