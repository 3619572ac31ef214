#include "present/raster_view.h"
#include "present/frame_view.h"
#include "present/shm_presenter.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cstdint>
#include <memory>

namespace {

class RasterView final : public ViewWidget<QWidget>, public FrameView {
 public:
  RasterView(SessionSurface* surface, bool direct) : ViewWidget(surface), direct_(direct) {
    if (direct_) {
      // A window of its own that the toolkit leaves alone.
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
    }
  }

  // `region` scaled from `rows` and put on screen at once, where it can be
  // staged; false, with nothing sent, where it has to be shown from the frame.
  bool ShowRows(const QRegion& region, FrameScaler::RowSource& rows) override {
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

  QWidget* Widget() override { return this; }

  // Puts `region` on screen at once where the view presents frames itself;
  // false where the toolkit paints them, on its next update.
  bool Show(const QRegion& region) override {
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

  void Paint(const QRegion& region) override { update(region); }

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

}  // namespace

FrameView* MakeRasterView(SessionSurface* surface, bool direct) { return new RasterView(surface, direct); }
