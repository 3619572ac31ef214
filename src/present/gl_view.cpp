#include "present/gl_view.h"
#include "present/frame_view.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>

namespace {

class GlView final : public ViewWidget<QOpenGLWidget>, public FrameView {
 public:
  explicit GlView(SessionSurface* surface) : ViewWidget(surface) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(1);  // present on the vertical blank: no tearing
    setFormat(format);
    QObject::connect(this, &QOpenGLWidget::frameSwapped, [this] { surface_->ViewShown(); });
  }

  QWidget* Widget() override { return this; }
  // Frames reach the screen only through the toolkit's paint, each whole, on
  // the display's refresh.
  bool Show(const QRegion&) override { return false; }
  bool ShowRows(const QRegion&, FrameScaler::RowSource&) override { return false; }
  void Paint(const QRegion&) override { update(); }

 protected:
  void paintGL() override {
    QPainter p(this);
    PaintFrame(p, size(), surface_->Presented(), surface_->SurfaceSize(), QRegion(rect()));
  }
};

}  // namespace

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


FrameView* MakeGlView(SessionSurface* surface) { return new GlView(surface); }
