/*
 * Paints a picture by its layout flags and turns Qt's mouse events into optional callbacks, run
 * under Guard so that an exception ends in a message box. PaintedRect computes where the picture
 * goes and paintEvent draws it there. Real and replayed releases meet in Up, which uses
 * leftPressed_ to tell a click from a mere release.
 */
#include "skin/image_control.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/context.h"

ImageControl::ImageControl(AppContext& ctx, QWidget* parent, const QString& name, int x, int y,
                           int w, int h)
    : QWidget(parent), ctx_(ctx) {
  setObjectName(name);
  setGeometry(x, y, w, h);
  setMouseTracking(true);  // hover pictures need moves without a button
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageControl::Load(const std::string& relative) { SetPicture(LoadPicture(ctx_, relative)); }

void ImageControl::SetPicture(const QImage& image) {
  picture_ = image;
  if (AutoSize && !picture_.isNull()) resize(picture_.size());
  update();
  emit PictureChanged();
}

// QWidget's own enabled state is not touched; only the delivery of mouse events changes.
void ImageControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect ImageControl::PaintedRect() const {
  if (picture_.isNull()) return {};
  QSize size = picture_.size();
  const QSize box = this->size();
  // In a 100x100 box, a 200x100 picture becomes 100x100 with Stretch alone and 100x50 with
  // Proportional added.
  if (Stretch) {
    size = Proportional ? size.scaled(box, Qt::KeepAspectRatio) : box;
  } else if (Proportional && (size.width() > box.width() || size.height() > box.height())) {
    // Without Stretch, Proportional only shrinks: a 50x50 picture in that box keeps its size.
    size = size.scaled(box, Qt::KeepAspectRatio);
  }
  QPoint at(0, 0);
  // A 100x50 picture in a 100x100 box lands at (0, 25). One larger than the box gets a negative
  // offset, so it is cropped on both sides.
  if (Center) at = QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
  return QRect(at, size);
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  const QRect target = PaintedRect();
  // Smoothing matters only when the picture is scaled; at its own size the pixels are copied one
  // to one.
  if (target.size() != picture_.size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, picture_);
}

void ImageControl::Run(const std::function<void()>& handler) { Guard(ctx_.platform, handler); }

void ImageControl::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // Recorded before the handler and whether or not one is set, so OnClick works without
  // OnMouseDown.
  if (e->button() == Qt::LeftButton) leftPressed_ = true;
  if (OnMouseDown) Run([&] { OnMouseDown(e->button(), at.x(), at.y()); });
}

void ImageControl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // A move has no button of its own, so the handler gets the set of buttons held down.
  if (OnMouseMove) Run([&] { OnMouseMove(e->buttons(), at.x(), at.y()); });
}

void ImageControl::Up(Qt::MouseButton button, int x, int y) {
  // Settled before OnMouseUp runs, so a handler that resizes the control cannot change the
  // outcome. The two callbacks are guarded separately: an error in OnMouseUp does not suppress
  // OnClick.
  const bool click = button == Qt::LeftButton && leftPressed_ && rect().contains(x, y);
  if (button == Qt::LeftButton) leftPressed_ = false;
  if (OnMouseUp) Run([&] { OnMouseUp(button, x, y); });
  if (click && OnClick) Run([&] { OnClick(); });
}

void ImageControl::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  Up(e->button(), at.x(), at.y());
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click: a press, then the double click; its
  // release is no new click.
  const QPoint at = e->position().toPoint();
  // leftPressed_ stays false here, which is what keeps the coming release from counting. A full
  // left double click thus gives two OnMouseDown, two OnMouseUp, one OnClick and one OnDblClick.
  if (OnMouseDown) Run([&] { OnMouseDown(e->button(), at.x(), at.y()); });
  if (e->button() == Qt::LeftButton && OnDblClick) Run([&] { OnDblClick(); });
}

// Calls the handlers directly, without Qt's event delivery, so it works on a disabled control too.
// A left press at a point outside the control still gives down and up, but no click.
void ImageControl::ReplayPress(Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton) leftPressed_ = true;
  if (OnMouseDown) Run([&] { OnMouseDown(button, x, y); });
  Up(button, x, y);
}
