#include "present/session_surface.h"
#include "present/deadline_timer.h"
#include "present/frame_view.h"
#include "present/gl_view.h"
#include "present/large_image.h"
#include "present/raster_view.h"
#include "present/shm_presenter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

SessionSurface::SessionSurface(QWidget* window) : QObject(window), window_(window) {
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { RunFrame(); });
  pointerFrame_.setSingleShot(true);
  connect(&pointerFrame_, &QTimer::timeout, this, [this] { RequestFrame(); });
  clock_.start();
  window->installEventFilter(this);
  stateSettled_.setSingleShot(true);
  stateSettled_.setInterval(250);
  connect(&stateSettled_, &QTimer::timeout, this, [this] {
    const auto& handler = window_->isMinimized() ? OnMinimised : OnRestored;
    if (handler) handler();
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
    refreshMs_ = std::max(1, static_cast<int>(1000.0 / screen->refreshRate()));
}

SessionSurface::~SessionSurface() = default;

void SessionSurface::EnsureView() {
  if (view_) return;
  openGL_ = OpenGLWorks();
  // The toolkit's backing store can be asked for, to compare against.
  const bool direct = qEnvironmentVariable("ORVANTA_SURFACE") != QLatin1String("toolkit") && ShmPresenter::Available();
  view_ = openGL_ ? MakeGlView(this) : MakeRasterView(this, direct);
  QWidget* widget = view_->Widget();
  widget->setObjectName(QStringLiteral("DXDraw1"));
  window_->layout()->addWidget(widget);
  widget->setGeometry(window_->rect());
  widget->show();  // a child added to a window already shown stays hidden otherwise
}

QWidget* SessionSurface::Area() const { return view_ ? view_->Widget() : window_; }

bool SessionSurface::CanDraw() const { return initialized_ && !window_->isMinimized(); }

bool SessionSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange) {
    if (window_->isMinimized())
      timer_.stop();  // nothing is stepped or composed unseen
    else
      Schedule();
    // Qt reads the state back from the window manager's properties, late and
    // out of order: just after a restore it can report the minimise before it
    // as new, and the event's old state need not be the state reported last.
    // Only a state that lasts is the user's minimise or restore, told after
    // every change, also one that ends where it began.
    stateSettled_.start();
  }
  return QObject::eventFilter(watched, event);
}

void SessionSurface::SetSurfaceSize(int width, int height) { size_ = QSize(width, height); }

void SessionSurface::Initialize() {
  Finalize();
  EnsureView();
  initialized_ = true;
  if (OnInitialize) OnInitialize();
}

void SessionSurface::Finalize() {
  if (!initialized_) return;
  initialized_ = false;
  if (OnFinalize) OnFinalize();
}

QImage& SessionSurface::Canvas() {
  CatchUp();
  if (frame_.size() != size_ || frame_.format() != QImage::Format_RGB32) {
    frame_ = LargeImage(size_);
    frame_.fill(Qt::black);
  }
  return frame_;
}

void SessionSurface::PresentCanvas(const QRegion& dirty) {
  ++presents_;
  UpdateView(dirty);
}

const QImage& SessionSurface::Presented() {
  CatchUp();
  return frame_;
}

void SessionSurface::CatchUp() {
  if (!behind_) return;
  behind_ = false;
  if (OnCanvasBehind) OnCanvasBehind();
}

bool SessionSurface::PresentRows(const QRegion& dirty, FrameScaler::RowSource& rows) {
  if (!view_ || frame_.size() != size_) return false;
  if (!view_->ShowRows(OnView(dirty), rows)) return false;
  ++presents_;
  behind_ = true;
  return true;
}

void SessionSurface::UpdateView(const QRegion& dirty) {
  if (!view_ || Letterbox(size_, view_->Widget()->size()).isEmpty()) return;
  const QRegion region = OnView(dirty);
  if (!view_->Show(region)) view_->Paint(region);
}

QRegion SessionSurface::OnView(const QRegion& dirty) const {
  // The dirty parts as the view shows them, widened by the smoothing's reach:
  // a target pixel mixes the two source pixels around its centre, so a source
  // pixel reaches half a pixel of the scale beyond its own place, and half a
  // target pixel more.
  const QRect target = Letterbox(size_, view_->Widget()->size());
  if (target.isEmpty()) return {};
  const double factor = std::max(static_cast<double>(target.width()) / size_.width(),
                                 static_cast<double>(target.height()) / size_.height());
  const int reach = static_cast<int>(std::ceil(0.5 * factor + 0.5));
  const auto scale = [](int v, int from, int to) { return static_cast<int>(static_cast<long long>(v) * to / from); };
  // Every rectangle drawn costs the toolkit, the scaling and the display
  // server a fixed amount beyond its pixels, so neighbours become one box
  // where that wastes only a little area. Dirty rectangles come in rows, top
  // to bottom.
  constexpr long long kWasteAllowed = 1024;
  const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
  std::vector<QRect> boxes;
  boxes.reserve(16);
  for (const QRect& r : dirty) {
    const QRect onView = QRect(QPoint(target.left() + scale(r.left(), size_.width(), target.width()) - reach,
                                      target.top() + scale(r.top(), size_.height(), target.height()) - reach),
                               QPoint(target.left() + scale(r.right() + 1, size_.width(), target.width()) + reach - 1,
                                      target.top() + scale(r.bottom() + 1, size_.height(), target.height()) + reach - 1)) &
                         target;
    if (onView.isEmpty()) continue;
    if (!boxes.empty()) {
      QRect& last = boxes.back();
      const QRect both = last | onView;
      if (area(both) - area(last) - area(onView) + area(last & onView) <= kWasteAllowed) {
        last = both;
        continue;
      }
    }
    boxes.push_back(onView);
  }
  QRegion region;
  for (const QRect& box : boxes) region |= box;
  return region;
}

QRect SessionSurface::FrameRect() const { return Letterbox(size_, Area()->size()); }

QPoint SessionSurface::ToSurface(QPoint globalPoint) const {
  const QRect r = FrameRect();
  if (r.isEmpty()) return {};
  const QPoint local = Area()->mapFromGlobal(globalPoint) - r.topLeft();
  const auto scale = [](int v, int from, int to) {
    // Floor, also left of or above the frame.
    const long long n = static_cast<long long>(v) * to;
    return static_cast<int>(n >= 0 ? n / from : -((-n + from - 1) / from));
  };
  return {scale(local.x(), r.width(), size_.width()), scale(local.y(), r.height(), size_.height())};
}

QPoint SessionSurface::ToGlobal(QPoint surfacePoint) const {
  const QRect r = FrameRect();
  const QPoint local(r.left() + surfacePoint.x() * r.width() / size_.width(),
                     r.top() + surfacePoint.y() * r.height() / size_.height());
  return Area()->mapToGlobal(local);
}

QPoint SessionSurface::ParkingPoint() const { return Area()->mapToGlobal(FrameRect().bottomRight()); }

void SessionSurface::ViewMouse(bool press, Qt::MouseButton button, QPoint viewPoint) {
  const QPoint at = ToSurface(Area()->mapToGlobal(viewPoint));
  const auto& handler = press ? OnMouseDown : OnMouseUp;
  if (handler) handler(button, at.x(), at.y());
}

void SessionSurface::ViewShown() {
  if (OnShown) OnShown(SteadyNs());
}

void SessionSurface::SetTimerInterval(int ms) {
  interval_ = std::max(0, ms);
  Schedule();
}

void SessionSurface::SetTimerEnabled(bool enabled) {
  enabled_ = enabled;
  Schedule();
}

void SessionSurface::SetFramesOnDemand(bool onDemand) {
  onDemand_ = onDemand;
  Schedule();
}

void SessionSurface::ViewPointerMoved() {
  if (!onDemand_ || pointerFrame_.isActive()) return;
  pointerFrame_.start(static_cast<int>(std::clamp<qint64>(lastFrameMs_ + interval_ - clock_.elapsed(), 0, interval_)));
}

void SessionSurface::Schedule() {
  if (!enabled_ || window_->isMinimized()) {
    timer_.stop();
    return;
  }
  if (onDemand_) {
    // Enabled or back from minimised: what shows now is drawn once.
    timer_.stop();
    RequestFrame();
    return;
  }
  // A frame waits for the display's refresh, so no interval is shorter than
  // one refresh: interval 0 runs once per presented frame.
  timer_.start(std::max(interval_, refreshMs_));
}

void SessionSurface::RequestFrame() {
  if (framePending_ || !enabled_) return;
  framePending_ = true;
  QTimer::singleShot(0, this, [this] {
    framePending_ = false;
    if (enabled_ && !window_->isMinimized()) RunFrame();
  });
}

void SessionSurface::RunFrame() {
  const qint64 now = clock_.elapsed();
  lastFrameMs_ = now;
  if (now - secondStart_ >= 1000) {
    fps_ = framesThisSecond_;
    framesThisSecond_ = 0;
    secondStart_ = now;
  }
  ++framesThisSecond_;
  if (OnTimer) OnTimer();
}
