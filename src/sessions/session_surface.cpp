#include "sessions/session_surface.h"
#include "sessions/deadline_timer.h"
#include "sessions/frame_scaler.h"
#include "sessions/large_image.h"
#include "sessions/shm_presenter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

QRect Letterbox(QSize frame, QSize view) {
  const QSize fitted = frame.scaled(view, Qt::KeepAspectRatio);
  return QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

// Scaled pictures are drawn in strips of fewer rows than the toolkit hands to
// its worker threads: waking them for each small change of a frame costs more
// than the drawing they share.
constexpr int kStripRows = 48;

// The picture the painter draws into, where it is one this program can write
// itself: opaque pixels laid out as 0xffRRGGBB are right in it, it is not
// shared, and the painter only moves points.
QImage* WritableDevice(QPainter& p) {
  QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  if (!image->isDetached() || image->devicePixelRatio() != 1.0) return nullptr;
  if (p.deviceTransform().type() > QTransform::TxTranslate) return nullptr;
  return image;
}

void PaintFrame(QPainter& p, QSize view, const QImage& frame, QSize surface, const QRegion& region,
                FrameScaler* scaler = nullptr) {
  const QRect target = Letterbox(surface, view);
  // Only the bars: the frame itself is opaque and covers the rest.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(0, 0, view.width(), target.top()), Qt::black);
  p.fillRect(QRect(0, target.bottom() + 1, view.width(), view.height() - target.bottom() - 1), Qt::black);
  p.fillRect(QRect(0, target.top(), target.left(), target.height()), Qt::black);
  p.fillRect(QRect(target.right() + 1, target.top(), view.width() - target.right() - 1, target.height()), Qt::black);
  if (frame.isNull()) {
    p.fillRect(target, Qt::black);
    return;
  }
  const bool scaled = target.size() != frame.size();
  p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
  if (!scaled || p.paintEngine()->type() != QPaintEngine::Raster) {
    p.drawImage(target, frame);
    return;
  }
  // Scaled straight into the window's own picture, only where it is asked for.
  if (QImage* device = scaler && frame.format() == QImage::Format_RGB32 ? WritableDevice(p) : nullptr) {
    const QRect onDevice = p.deviceTransform().mapRect(target);
    scaler->Prepare(frame.size(), target.size());
    if (scaler->Usable() && device->rect().contains(onDevice)) {
      const QPoint shift = onDevice.topLeft() - target.topLeft();
      for (const QRect& r : region & target)
        scaler->Scale(frame, r.translated(-target.topLeft()),
                      reinterpret_cast<std::uint32_t*>(device->bits() + (r.top() + shift.y()) * device->bytesPerLine()) +
                          r.left() + shift.x(),
                      device->bytesPerLine());
      return;
    }
  }
  // The region's rectangles gathered into strips: each clip is cut against
  // the whole paint region, so a few strips cost far less than one a rectangle.
  const auto paint = [&](const QRect& strip) {
    for (int top = strip.top(); top <= strip.bottom(); top += kStripRows) {
      p.setClipRect(QRect(strip.left(), top, strip.width(), std::min(kStripRows, strip.bottom() + 1 - top)));
      p.drawImage(target, frame);
    }
  };
  QRect strip;
  for (const QRect& r : region & target) {
    if (!strip.isEmpty() && r.bottom() - strip.top() >= kStripRows) {
      paint(strip);
      strip = QRect();
    }
    strip |= r;
  }
  if (!strip.isEmpty()) paint(strip);
  p.setClipping(false);
}

template <typename Base>
class View : public Base {
 public:
  explicit View(SessionSurface* surface) : surface_(surface) {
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

class RasterView : public View<QWidget> {
 public:
  RasterView(SessionSurface* surface, bool direct) : View(surface), direct_(direct) {
    if (direct_) {
      // A window of its own that the toolkit leaves alone.
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
    }
  }

  // `region` scaled from `rows` and put on screen at once, where it can be
  // staged; false, with nothing sent, where it has to be shown from the frame.
  bool ShowRows(const QRegion& region, FrameScaler::RowSource& rows) {
    if (!direct_ || !presenter_ || presenter_->Window() != winId()) return false;
    const QWindow* window = windowHandle();
    if (!window || window->devicePixelRatio() != 1.0) return false;
    // Unseen, nothing is sent: the window's next expose shows it whole.
    if (!window->isExposed()) return true;
    // A new picture is drawn whole, from the frame.
    bool fresh = false;
    if (!presenter_->Holds(size()) || !presenter_->Begin(size(), fresh)) return false;
    if (!StageScaled(region & rect(), &rows)) {
      presenter_->Whole();  // what was staged is dropped, and the parts start over
      return false;
    }
    presenter_->PutStaged();
    surface_->ViewShown();
    return true;
  }

  // Puts `region` on screen at once where the view presents frames itself;
  // false where the toolkit paints them, on its next update.
  bool Show(const QRegion& region) {
    if (!direct_) return false;
    // Unseen, nothing is sent: the window's next expose shows it whole.
    const QWindow* window = windowHandle();
    if (!window || !window->isExposed()) return true;
    // A scaled desktop's window has more pixels than the view has points.
    if (window->devicePixelRatio() != 1.0) {
      LeaveToToolkit();
      return false;
    }
    if (!presenter_ || presenter_->Window() != winId()) presenter_ = ShmPresenter::Create(this);
    bool fresh = false;
    if (!presenter_ || !presenter_->Begin(size(), fresh)) {
      LeaveToToolkit();
      return false;
    }
    const QRegion todo = fresh ? QRegion(rect()) : region & rect();
    if (!fresh && StageScaled(todo)) {
      presenter_->PutStaged();
    } else {
      {
        QPainter p(presenter_->Whole());
        p.setClipRegion(todo);
        PaintFrame(p, size(), surface_->Presented(), surface_->SurfaceSize(), todo, &scaler_);
      }
      presenter_->Put(todo);
    }
    surface_->ViewShown();
    return true;
  }

  QPaintEngine* paintEngine() const override { return direct_ ? nullptr : QWidget::paintEngine(); }

 protected:
  // The program waits in the tray between sessions: the picture goes with
  // the window, and the next show draws a new one whole.
  void hideEvent(QHideEvent*) override { presenter_.reset(); }
  void paintEvent(QPaintEvent* e) override {
    // Where the window turns out not to take shared pictures, the toolkit
    // paints it from the next update on; this paint has nothing to draw with.
    if (direct_) {
      Show(e->region());
      return;
    }
    QPainter p(this);
    PaintFrame(p, size(), surface_->Presented(), surface_->SurfaceSize(), e->region(), &scaler_);
    p.end();
    surface_->ViewShown();
  }

 private:
  // A change inside the frame's place, scaled part by part into the shared
  // memory packed; false where it has to be painted.
  // From `rows` where given, else from the frame.
  bool StageScaled(const QRegion& todo, FrameScaler::RowSource* rows = nullptr) {
    const QImage* frame = rows ? nullptr : &surface_->Presented();
    const QSize source = surface_->SurfaceSize();
    const QRect target = Letterbox(source, size());
    if ((frame && (frame->format() != QImage::Format_RGB32 || frame->size() != source)) || source == target.size() ||
        !(todo - target).isEmpty())
      return false;
    scaler_.Prepare(source, target.size());
    if (!scaler_.Usable()) return false;
    for (const QRect& r : todo) {
      std::uint32_t* at = presenter_->Stage(r);
      if (!at) return false;
      if (rows)
        scaler_.Scale(*rows, r.translated(-target.topLeft()), at, r.width() * 4);
      else
        scaler_.Scale(*frame, r.translated(-target.topLeft()), at, r.width() * 4);
    }
    return true;
  }

  // No shared picture for this window: the toolkit's backing store paints it.
  void LeaveToToolkit() {
    direct_ = false;
    presenter_.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
  }

  bool direct_;
  std::unique_ptr<ShmPresenter> presenter_;
  FrameScaler scaler_;
};

class GlView : public View<QOpenGLWidget> {
 public:
  explicit GlView(SessionSurface* surface) : View(surface) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(1);  // present on the vertical blank: no tearing
    setFormat(format);
    QObject::connect(this, &QOpenGLWidget::frameSwapped, [this] { surface_->ViewShown(); });
  }

 protected:
  void paintGL() override {
    QPainter p(this);
    PaintFrame(p, size(), surface_->Presented(), surface_->SurfaceSize(), QRegion(rect()));
  }
};

bool OpenGLWorks() {
  const QString forced = qEnvironmentVariable("ORVANTA_SURFACE");
  if (forced == QLatin1String("raster") || forced == QLatin1String("toolkit")) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface probe;
  probe.create();
  if (!context.makeCurrent(&probe)) return false;
  // A renderer in software (a virtual machine, a headless server) paints on the
  // GUI thread and blocks it for tens of milliseconds a frame, which would make
  // the lamps late; there the raster view on a precise timer does better.
  const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  const QString name = QString::fromLatin1(renderer ? renderer : "").toLower();
  context.doneCurrent();
  if (qEnvironmentVariable("ORVANTA_SURFACE") == QLatin1String("opengl")) return true;
  return !(name.contains(QLatin1String("llvmpipe")) || name.contains(QLatin1String("softpipe")) ||
           name.contains(QLatin1String("software")) || name.contains(QLatin1String("swrast")));
}

}  // namespace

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
  view_ = openGL_ ? static_cast<QWidget*>(new GlView(this)) : new RasterView(this, direct);
  view_->setObjectName(QStringLiteral("DXDraw1"));
  window_->layout()->addWidget(view_);
  view_->setGeometry(window_->rect());
  view_->show();  // a child added to a window already shown stays hidden otherwise
}

QWidget* SessionSurface::Area() const { return view_ ? view_ : window_; }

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
  if (!view_ || openGL_ || frame_.size() != size_) return false;
  if (!static_cast<RasterView*>(view_)->ShowRows(OnView(dirty), rows)) return false;
  ++presents_;
  behind_ = true;
  return true;
}

void SessionSurface::UpdateView(const QRegion& dirty) {
  if (!view_) return;
  if (openGL_) {
    view_->update();
    return;
  }
  if (Letterbox(size_, view_->size()).isEmpty()) return;
  const QRegion region = OnView(dirty);
  if (!static_cast<RasterView*>(view_)->Show(region)) view_->update(region);
}

QRegion SessionSurface::OnView(const QRegion& dirty) const {
  // The dirty parts as the view shows them, widened by the smoothing's reach:
  // a target pixel mixes the two source pixels around its centre, so a source
  // pixel reaches half a pixel of the scale beyond its own place, and half a
  // target pixel more.
  const QRect target = Letterbox(size_, view_->size());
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
