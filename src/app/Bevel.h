// A bevel: a sunken line or box drawn with the palette's shadow and light colours, for
// separating parts of a dialog. It takes no input and holds no state beyond its shape.
#pragma once

#include <QWidget>

class TBevel : public QWidget {
 public:
  enum class TShape { TopLine, BottomLine, Box };

  // Makes a bevel of the given shape; parent may be null.
  explicit TBevel(TShape shape, QWidget* parent = nullptr);

  TShape Shape() const { return ShapeKind; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TShape ShapeKind;
};
