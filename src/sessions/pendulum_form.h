#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/forms.h"
#include "present/frame_cache.h"
#include "present/session_surface.h"
#include "sessions/session_buttons.h"
#include "skin/context.h"

// The full-screen pendulum session: an object swinging from 101 still
// frames, before the text session.
class TPendulumForm : public QWidget, public FormLife {
  Q_OBJECT
 public:
  explicit TPendulumForm(Forms& forms);
  void FormCreate() override;

  // The start command's set-up of the phase.
  void StartPhase();
  void DXTimer1Timer();
  void Timer1Timer();
  void EndPendulumPhase();
  void FormKeyDown(int key);
  void DXDraw1MouseDown(Qt::MouseButton button, int x, int y);
  void DXDraw1Initialize();
  void DXDraw1Finalize();

  SessionSurface* DXDraw1 = nullptr;
  QTimer Timer1;
  FrameCache Cache;  // the frame pictures, loaded as each frame first comes due

  QString PendulumObject = QStringLiteral("Pocket_watch");
  int InductionTime = 180000;  // ms; -1 swings without a set length
  bool DampedSwing = true;
  int FrameIndex = -50;
  int FrameStep = 1;
  int SwingAmplitude = 50;
  bool Loading = true;
  long long PendulumTime = 1;
  bool Minimised = false;  // by Esc or the minimise button, until the tray brings it back

  QImage ClosePic, MinPic, StopPic;
  const QImage& ButtonPicture(SessionButton button) const;
  // The frame on screen drawn whole, as a redraw of only what changed must match.
  QImage ComposeWhole();
  // Frames that could not be read this phase: reported once, then shown black.
  std::vector<bool> FrameFailed;
  bool FrameErrorShown = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool EndTest();
  void Turn();
  void Step() { FrameIndex += FrameStep; }
  void Minimise();
  void LoadFrame(std::optional<std::string>& frameError);
  // What goes over the swing, and where it goes.
  void DrawOverlays(QImage& into, QPoint pointer);
  QRegion OverlayRegion(QPoint pointer) const;
  static constexpr int kNoFrame = FrameCache::kFirst - 1;
  int shownFrame_ = kNoFrame;  // the cached frame on screen, if any
  int canvasFrame_ = kNoFrame;  // the one the surface's canvas holds while it is behind the screen
  QRegion shownOverlays_;
  Forms& forms_;
  TickGuard ticks_;  // the frame timer, phase timer and buttons: one box at a time
};

// "-007.jpg" for frame -7, "012.jpg" for 12.
QString FrameFileName(int n);
// The damped rule at a phase time: the turning frame and the frame interval at a frame.
int DampedAmplitude(long long pendulumTimeMs);
int DampedInterval(long long pendulumTimeMs, int frameIndex, int amplitude);
