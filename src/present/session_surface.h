#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <functional>

#include "present/scale/frame_scaler.h"

class FrameView;
class QWidget;

// Where a session's frames appear: a 1024 x 768 picture shown over the whole
// window, scaled to fit with its aspect kept and black bars around it. Every
// coordinate the sessions use stays in 1024 x 768 surface pixels; the display
// mode is never touched. Frames are presented through OpenGL with a swap
// interval of 1, so they follow the display's refresh and never tear; without
// OpenGL a raster view paced by a precise timer stands in.
//
// Its frame timer calls OnTimer at most once per interval; an interval of 0
// means once per presented frame, never a busy loop.
//
// The view (a FrameView: frame_view.h), and with it any OpenGL context, is
// made when the surface is first initialised: creating a context loads the
// driver, which a start-up must not wait for.
//
// The canvas protocol, in short:
// - The canvas (Canvas) is the picture of what the screen shows, at the
//   surface's size. A session draws into it in place; PresentCanvas shows the
//   parts it changed.
// - PresentRows shows a change scaled straight from other rows (the
//   pendulum's frame cache), past the canvas, where the view can: the canvas
//   is then behind the screen.
// - Before the canvas is next read or drawn on (Canvas, Presented, and so any
//   paint of the view), CatchUp runs OnCanvasBehind once, in which the
//   session brings the canvas up to the screen.
// - The pendulum's marks: shownFrame_ is the cached frame on screen,
//   canvasFrame_ the one the canvas holds (behind shownFrame_ only from a
//   PresentRows to the next CatchUp), shownOverlays_ what is drawn over the
//   swing. The cache's rows hold no overlays, so rows are shown only while it
//   and the step's own overlays are both empty.
class SessionSurface : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit SessionSurface(QWidget* window);
  ~SessionSurface() override;

  void SetSurfaceSize(int width, int height);
  QSize SurfaceSize() const { return size_; }

  // A surface already initialised is finalised first; then OnInitialize runs.
  void Initialize();
  // If initialised: OnFinalize runs. Otherwise nothing.
  void Finalize();
  bool Initialized() const { return initialized_; }
  // Like a full-screen surface whose pages are lost, a minimised one cannot draw.
  bool CanDraw() const;

  // The picture on screen, the surface's size, which a frame is drawn into in
  // place; PresentCanvas then shows its `dirty` parts at the display's next
  // refresh, and the rest of the screen keeps what it showed.
  QImage& Canvas();
  void PresentCanvas(const QRegion& dirty);
  const QImage& Presented();
  // Shows `dirty` scaled straight from `rows`, where the view puts frames on
  // screen itself; false where it cannot, and the frame must be drawn on the
  // canvas and presented. After a true return the canvas is behind the
  // screen: OnCanvasBehind brings it up before it is next read or drawn on.
  bool PresentRows(const QRegion& dirty, FrameScaler::RowSource& rows);
  std::function<void()> OnCanvasBehind;
  qint64 PresentCount() const { return presents_; }

  // The letterboxed place of the frame in the window, and the mapping of
  // points between the surface and the screen.
  QRect FrameRect() const;
  QPoint ToSurface(QPoint globalPoint) const;
  QPoint ToGlobal(QPoint surfacePoint) const;
  // Where the pointer is parked out of the way: the frame's bottom-right pixel.
  QPoint ParkingPoint() const;
  bool UsesOpenGL() const { return openGL_; }
  bool HasView() const { return view_ != nullptr; }

  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;
  std::function<void(Qt::MouseButton, int, int)> OnMouseDown;  // surface coordinates
  std::function<void(Qt::MouseButton, int, int)> OnMouseUp;

  // The frame timer.
  void SetTimerInterval(int ms);
  int TimerInterval() const { return interval_; }
  void SetTimerEnabled(bool enabled);
  bool TimerEnabled() const { return enabled_; }
  std::function<void()> OnTimer;
  // Frames the timer ran during the last whole second.
  int FramesPerSecond() const { return fps_; }
  // One more frame as soon as possible, also between two timer ticks: a lamp
  // change must reach the screen on the next refresh, not a tick later.
  void RequestFrame();
  // Frames only when asked for, and when the pointer moves over the surface
  // or leaves it (at most one per timer interval): the timer does not run.
  void SetFramesOnDemand(bool onDemand);
  // Called with the steady clock (ns) each time a presented frame reached the screen.
  std::function<void(qint64)> OnShown;

  // Once the window's state has lasted a moment after any change: minimised
  // (by the program or by the window manager), or on screen. Either may come
  // again for a state already told.
  std::function<void()> OnMinimised;
  std::function<void()> OnRestored;

  // Forwarded by the view.
  void ViewMouse(bool press, Qt::MouseButton button, QPoint viewPoint);
  void ViewShown();
  void ViewPointerMoved();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnsureView();
  QWidget* Area() const;  // the view, or before it exists the window it will fill
  // The dirty parts as the view shows them.
  QRegion OnView(const QRegion& dirty) const;
  void UpdateView(const QRegion& dirty);
  void CatchUp();
  void Schedule();
  void RunFrame();

  QWidget* window_ = nullptr;
  FrameView* view_ = nullptr;  // a child of the window, which owns it
  bool openGL_ = false;
  QSize size_{kWidth, kHeight};
  bool initialized_ = false;
  QImage frame_;
  bool behind_ = false;
  qint64 presents_ = 0;

  QTimer timer_;
  QTimer stateSettled_;
  QElapsedTimer clock_;
  int interval_ = 20;
  bool enabled_ = false;
  bool framePending_ = false;
  bool onDemand_ = false;
  QTimer pointerFrame_;  // a frame for the pointer, no sooner than an interval after the last
  qint64 lastFrameMs_ = -1000000;
  int framesThisSecond_ = 0;
  qint64 secondStart_ = 0;
  int fps_ = 0;
  int refreshMs_ = 16;
};
