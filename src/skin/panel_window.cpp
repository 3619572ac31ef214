/*
 * Gives a borderless window its size, shape, place and input from the pictures it holds. A changed
 * picture leads to FitToPictures, which resizes the window and, once a see-through colour is set,
 * has UpdateShape rebuild the mask. Drags and stored positions both end in MoveTo, which snaps to
 * the work area and then calls Moved. Snapping uses the current width and height, so the window
 * needs its size before it is placed. Key and wheel events are turned into system key codes and
 * whole notches for the overridable KeyDown and WheelNotch.
 */
#include "skin/panel_window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "settings/ini_file.h"
#include "platform/platform.h"

QRect SnapToWorkArea(const QRect& window, const QRect& workArea, int distance) {
  QRect r = window;
  // One past the last pixel, because QRect::right() would be one less than x + width.
  const int right = r.x() + r.width();
  const int bottom = r.y() + r.height();
  const int areaRight = workArea.x() + workArea.width();
  const int areaBottom = workArea.y() + workArea.height();
  // The left edge wins when both are near. With an area 0 to 1920 and a window 300 wide, x = 7
  // gives 0 and x = 1615 (right edge 1915) gives 1620; a gap of exactly `distance` does not snap.
  if (std::abs(r.x() - workArea.x()) < distance)
    r.moveLeft(workArea.x());
  else if (std::abs(right - areaRight) < distance)
    r.moveLeft(areaRight - r.width());
  if (std::abs(r.y() - workArea.y()) < distance)
    r.moveTop(workArea.y());
  else if (std::abs(bottom - areaBottom) < distance)
    r.moveTop(areaBottom - r.height());
  return r;
}

void DrawHotZone(QImage& picture, const QRect& zone) {
  // QPainter cannot paint on indexed pictures, so other formats are converted first, replacing the
  // caller's image.
  if (picture.format() != QImage::Format_ARGB32_Premultiplied &&
      picture.format() != QImage::Format_RGB32)
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&picture);
  p.setClipRect(zone);
  p.setPen(QPen(QColor(0x80, 0, 0), 1));
  // Lines rising to the right, 8 pixels apart, as a diagonal hatch brush draws them.
  for (int k = zone.left() + zone.top(); k <= zone.right() + zone.bottom() + 8; k += 8) {
    // Rounds down to a multiple of 8, so each line lies on x + y = c and the hatches of separate
    // zones line up. For a zone starting at (10, 5), k = 15 gives c = 8. The extra 8 in the loop's
    // bound makes up for this rounding.
    const int c = k - (k % 8);
    p.drawLine(QPoint(c - zone.bottom(), zone.bottom()), QPoint(c - zone.top(), zone.top()));
  }
  p.setClipping(false);
  p.setPen(QPen(Qt::red, 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the inset
  // keeps it on the zone's inclusive bounds.
  p.drawRect(zone.adjusted(0, 0, -1, -1));
}

bool ArrowKeyStep(int& value, int key, int min, int max) {
  switch (key) {
    case 37:
    case 40:
      // At the bound the value stays, yet the key still counts as handled.
      if (value > min) --value;
      return true;
    case 38:
    case 39:
      if (value < max) ++value;
      return true;
    default:
      return false;
  }
}

void WheelStep(int& value, bool forward, int min, int max) {
  if (forward && value < max) ++value;
  if (!forward && value > min) --value;
}

PanelWindow::PanelWindow(AppContext& ctx, const QString& name)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(ctx) {
  setObjectName(name);
  setWindowTitle(QStringLiteral("Orvanta"));
  setFocusPolicy(Qt::StrongFocus);
  // What shows where no picture covers the window (a picture shrunk to fit
  // a scaled control): the panels' own graphite.
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(24, 25, 28));
  setPalette(face);
}

ImageControl* PanelWindow::AddImage(const QString& name, int x, int y, int w, int h) {
  auto* image = new ImageControl(ctx_, this, name, x, y, w, h);
  connect(image, &ImageControl::PictureChanged, this, [this] { FitToPictures(); });
  return image;
}

// Qt keeps children in stacking order, lowest first, and UpdateShape relies on that to layer the
// pictures.
std::vector<ImageControl*> PanelWindow::Images() const {
  std::vector<ImageControl*> out;
  for (QObject* child : children())
    if (auto* image = qobject_cast<ImageControl*>(child)) out.push_back(image);
  return out;
}

// Null when no direct child picture has that name.
ImageControl* PanelWindow::Image(const QString& name) const {
  return findChild<ImageControl*>(name, Qt::FindDirectChildrenOnly);
}

void PanelWindow::BeginDrag(const ImageControl* picture, int x, int y) {
  Dragging = true;
  // The press comes in picture coordinates. A picture at (20, 10) pressed at (5, 5) gives a grab
  // of (25, 15), and a cursor at (500, 300) then asks for the window at (475, 285).
  GrabX = x + picture->x();
  GrabY = y + picture->y();
}

void PanelWindow::DragTo(QPoint screenPoint) {
  if (!Dragging) return;
  MoveTo(screenPoint.x() - GrabX, screenPoint.y() - GrabY);
}

void PanelWindow::BindDrag(ImageControl* picture) {
  picture->OnMouseDown = [this, picture](Qt::MouseButton, int x, int y) { BeginDrag(picture, x, y); };
  picture->OnMouseMove = [this](Qt::MouseButtons, int, int) {
    // Reads the cursor on the screen because the window moves under the pointer, which shifts the
    // event's own coordinates.
    if (Dragging) DragTo(ctx_.platform.CursorPos());
  };
  picture->OnMouseUp = [this](Qt::MouseButton, int, int) { EndDrag(); };
}

void PanelWindow::MoveTo(int left, int top) {
  // A stored position can be any number; far off every screen they all snap
  // alike, and the rectangle's arithmetic stays in range.
  constexpr int kFar = 1 << 24;
  left = std::clamp(left, -kFar, kFar);
  top = std::clamp(top, -kFar, kFar);
  const QRect wanted(left, top, width(), height());
  // On several screens, the centre of the wanted place decides whose work area counts.
  const QRect area = ctx_.platform.WorkArea(wanted.center());
  const QRect snapped = SnapToWorkArea(wanted, area);
  move(snapped.topLeft());
  Moved();
}

void PanelWindow::SetTransparentColor(const QColor& colour) {
  transparent_ = colour;
  UpdateShape();
}

void PanelWindow::FitToPictures() {
  QRect extent;
  // isHidden() is false for a picture merely waiting for its window to be shown, so fitting also
  // works before the first show.
  for (ImageControl* image : Images())
    if (!image->isHidden()) extent = extent.united(image->geometry());
  // The origin stays at (0, 0), so a margin left of the pictures is kept: x = 10 and width 100
  // make the window 110 wide.
  if (!extent.isEmpty()) resize(extent.right() + 1, extent.bottom() + 1);
  if (transparent_.isValid()) UpdateShape();
}

namespace {
// The pixels of `picture` (drawn unscaled at `at`) that cover what lies beneath
// it, split into those of the see-through colour and the rest. False when a
// pixel is partly transparent: only blending can tell what shows there.
bool CoveringPixels(const QImage& picture, QPoint at, QRgb key, QRegion& solid, QRegion& clear) {
  const QImage argb = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                          ? picture
                          : picture.convertToFormat(QImage::Format_ARGB32);
  const bool opaque = !argb.hasAlphaChannel();
  enum Kind : unsigned char { kBeneath, kSolid, kClear };
  // Rectangles band by band, rows alike in one band, as QRegion::setRects wants.
  struct Bands {
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> row, last;
    std::size_t bandStart = 0;
    void EndRow(int y) {
      // A row with the same runs stretches the current band down. Two rows of 0 to 4 make one
      // rectangle; a third of 0 to 3 starts a new band, and an empty row ends one.
      if (!row.empty() && row == last) {
        for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
      } else {
        bandStart = rects.size();
        for (const auto& [from, to] : row) rects.emplace_back(QPoint(from, y), QPoint(to, y));
      }
      last.swap(row);
      row.clear();
    }
    QRegion Region(QPoint at) {
      QRegion r;
      r.setRects(rects.data(), static_cast<int>(rects.size()));
      return r.translated(at);
    }
  } solidBands, clearBands;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    Kind run = kBeneath;
    int runStart = 0;
    const auto close = [&](int end) {
      if (run == kSolid) solidBands.row.emplace_back(runStart, end - 1);
      if (run == kClear) clearBands.row.emplace_back(runStart, end - 1);
    };
    for (int x = 0; x < argb.width(); ++x) {
      // The top byte of an RGB32 pixel is undefined, so it is set before the comparison with the
      // key, whose alpha is 255.
      const QRgb pixel = opaque ? (line[x] | 0xff000000u) : line[x];
      const int alpha = qAlpha(pixel);
      if (alpha != 0 && alpha != 255) return false;
      const Kind kind = alpha == 0 ? kBeneath : (pixel == key ? kClear : kSolid);
      if (kind != run) {
        close(x);
        run = kind;
        runStart = x;
      }
    }
    close(argb.width());
    solidBands.EndRow(y);
    clearBands.EndRow(y);
  }
  solid = solidBands.Region(at);
  clear = clearBands.Region(at);
  return true;
}
}  // namespace

void PanelWindow::UpdateShape() {
  if (!transparent_.isValid() || width() <= 0 || height() <= 0) return;
  // Picture over picture, as paintEvent draws them; whatever shows the
  // see-through colour is cut out.
  const QRgb key = transparent_.rgb();
  QRegion shape;
  bool exact = true;
  for (ImageControl* image : Images()) {
    if (image->isHidden() || image->Picture().isNull()) continue;
    const QRect painted = image->PaintedRect();
    QRegion solid, clear;
    if (painted.size() != image->Picture().size() ||
        !CoveringPixels(image->Picture(), image->geometry().topLeft() + painted.topLeft(), key, solid, clear)) {
      exact = false;
      break;
    }
    // The key colour in an upper picture cuts through those below it, while its fully transparent
    // pixels leave them as they were.
    shape = shape.subtracted(clear).united(solid);
  }
  if (!exact) {
    // Scaled or blended pictures: paint the face and read it back.
    QImage face(size(), QImage::Format_RGB32);
    face.fill(transparent_);
    QPainter p(&face);
    for (ImageControl* image : Images()) {
      if (image->isHidden() || image->Picture().isNull()) continue;
      p.drawImage(image->geometry().topLeft() + image->PaintedRect().topLeft(),
                  image->Picture().scaled(image->PaintedRect().size()));
    }
    p.end();
    QRegion unused;
    // An RGB32 face has no alpha, so this call cannot fail, and it replaces the partly built
    // shape.
    CoveringPixels(face, QPoint(0, 0), key, shape, unused);
  }
  setMask(shape & rect());
}

void PanelWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), transparent_.isValid() ? transparent_ : palette().window().color());
}

void PanelWindow::ReadPosition(IniFile& ini, const char* keyX, const char* keyY, int defaultX,
                               int defaultY) {
  const int left = ini.ReadInteger("FORMPOS", keyX, defaultX);
  const int top = ini.ReadInteger("FORMPOS", keyY, defaultY);
  // Goes through MoveTo, so a restored window snaps and reports Moved like a dragged one.
  MoveTo(left, top);
}

void PanelWindow::WritePosition(IniFile& ini, const char* keyX, const char* keyY) {
  ini.WriteInteger("FORMPOS", keyX, Left());
  ini.WriteInteger("FORMPOS", keyY, Top());
}

int VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    // Qt's codes of other keys overlap the system's: '%' to '(' are 37 to 40.
    default: return 0;
  }
}

void PanelWindow::keyPressEvent(QKeyEvent* e) {
  const int key = VirtualKey(e->key());
  // Keys without a mapping arrive too, as 0.
  Guard(ctx_.platform, [&] { KeyDown(key); });
}

void PanelWindow::wheelEvent(QWheelEvent* e) {
  // A notch is 120; fine-grained devices send less. Three events of 50 make one notch and leave 30
  // for the next.
  wheelRemainder_ += e->angleDelta().y();
  while (wheelRemainder_ >= 120) {
    wheelRemainder_ -= 120;
    Guard(ctx_.platform, [&] { WheelNotch(true); });
  }
  while (wheelRemainder_ <= -120) {
    wheelRemainder_ += 120;
    Guard(ctx_.platform, [&] { WheelNotch(false); });
  }
}
