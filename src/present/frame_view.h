#pragma once

#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include "present/scale/frame_scaler.h"
#include "present/session_surface.h"

class QPainter;

// A view that puts a session surface's frames on screen: a widget over the
// whole window, showing the surface's presented frame letterboxed, and
// telling the surface of the pointer and of each frame that reached the
// screen (ViewMouse, ViewPointerMoved, ViewShown). Regions are in view pixels.
class FrameView {
 public:
  virtual QWidget* Widget() = 0;
  // Puts `region` of the presented frame on screen at once where the view
  // presents frames itself; false where it has to be painted (Paint).
  virtual bool Show(const QRegion& region) = 0;
  // `region` scaled straight from `rows` and put on screen at once; false,
  // with nothing sent, where the view cannot, and the frame has to be drawn
  // on the canvas and shown.
  virtual bool ShowRows(const QRegion& region, FrameScaler::RowSource& rows) = 0;
  // The toolkit paints `region` from the presented frame on its next update.
  virtual void Paint(const QRegion& region) = 0;

 protected:
  ~FrameView() = default;
};

// The place of a frame of size `frame` in a view: fitted with its aspect
// kept, and centred.
QRect Letterbox(QSize frame, QSize view);

// `frame` (of the surface's size, or null for black) letterboxed into a view
// of size `view`, with black bars, where `region` asks for it; scaled by
// `scaler` straight into the painter's picture where it is one this program
// can write itself.
void PaintFrame(QPainter& p, QSize view, const QImage& frame, QSize surface, const QRegion& region,
                FrameScaler* scaler = nullptr);

// A view widget on `Base`, forwarding the pointer to its surface.
template <typename Base>
class ViewWidget : public Base {
 public:
  explicit ViewWidget(SessionSurface* surface) : surface_(surface) {
    this->setAttribute(Qt::WA_OpaquePaintEvent);
    this->setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { surface_->ViewMouse(true, e->button(), e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    surface_->ViewMouse(false, e->button(), e->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    surface_->ViewMouse(true, e->button(), e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent*) override { surface_->ViewPointerMoved(); }
  void leaveEvent(QEvent*) override { surface_->ViewPointerMoved(); }
  SessionSurface* surface_;
};
