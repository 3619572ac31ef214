/*
 * Steps a swinging object through numbered still frames on a full-screen surface until its time is
 * up, then hands over to the text form. StartPhase resets the cache and brings up the surface,
 * whose callbacks start the one-second phase timer and park the pointer. The surface's frame timer
 * then drives DXTimer1Timer, which turns, steps, loads a frame when it is first needed and
 * presents it. PendulumTime, advanced by Timer1Timer, decides the damping, the recordings and the
 * end. shownFrame_ and canvasFrame_ track what the screen and the canvas hold, and every way of
 * presenting must keep them right.
 */
#include "sessions/pendulum_form.h"

#include <QKeyEvent>
#include <QPainter>

#include <cstdlib>

#include "app/logo_form.h"
#include "app/restore_options.h"
#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "sessions/text_form.h"
#include "sessions/text_rules.h"
#include "base/app_error.h"
#include "platform/platform.h"
#include "sound/media_player.h"

namespace {
constexpr long long kLongestPhase = 1200000;  // 20 minutes
}  // namespace

QString FrameFileName(int n) {
  // The sign is written apart from the digits because Qt puts zero padding before a minus sign: -7
  // padded to three places would come out as "0-7".
  return QStringLiteral("%1%2.jpg").arg(n < 0 ? QStringLiteral("-") : QString()).arg(std::abs(n), 3, 10, QLatin1Char('0'));
}

int DampedAmplitude(long long pendulumTimeMs) {
  // Falls evenly from 50 to 0 over the longest phase: at 600000 ms it is 50 - 25 = 25.
  return 50 - static_cast<int>(RoundHalfEven(static_cast<double>(pendulumTimeMs) * 50 / kLongestPhase));
}

int DampedInterval(long long pendulumTimeMs, int frameIndex, int amplitude) {
  // Grows from 15 to 25 over the longest phase. At 600000 ms it is 20, so with amplitude 25 the
  // middle frame gets 20 * 25 / 41, about 12 ms, and turning frame 25 gets 20 * 50 / 41, about 24
  // ms: the swing is slowest where it turns.
  const double factor = 15 + static_cast<double>(pendulumTimeMs) * 10 / kLongestPhase;
  return static_cast<int>(RoundHalfEven(factor * (std::abs(frameIndex) + 50 - amplitude) / 41));
}

TPendulumForm::TPendulumForm(Forms& forms)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), forms_(forms) {
  setObjectName(QStringLiteral("PendulumForm"));
  setWindowTitle(QStringLiteral("Маятник"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);

  Platform& platform = forms.ctx.platform;
  DXDraw1 = new SessionSurface(this);
  // The surface raises this to one display refresh. A damped swing sets its own interval after
  // each step.
  DXDraw1->SetTimerInterval(0);
  DXDraw1->OnTimer = [this, &platform] { ticks_.Run(platform, [this] { DXTimer1Timer(); }); };
  DXDraw1->OnInitialize = [this, &platform] { Guard(platform, [this] { DXDraw1Initialize(); }); };
  DXDraw1->OnFinalize = [this, &platform] { Guard(platform, [this] { DXDraw1Finalize(); }); };
  DXDraw1->OnMouseDown = [this, &platform](Qt::MouseButton b, int x, int y) {
    ticks_.Run(platform, [&] { DXDraw1MouseDown(b, x, y); });
  };
  // Frames scaled straight from the cache leave the canvas behind; it is
  // brought up only when it is read or drawn on.
  DXDraw1->OnCanvasBehind = [this] {
    // Calling Canvas() here does not recurse: the surface clears its behind mark before it runs
    // this handler.
    Cache.ComposeChange(canvasFrame_, shownFrame_, DXDraw1->Canvas(), QRegion());
    canvasFrame_ = shownFrame_;
  };
  // Minimised by the window manager ("show desktop", a taskbar, the
  // compositor): the same steps as Esc, so the tray and the window manager
  // bring it back alike.
  DXDraw1->OnMinimised = [this, &platform] {
    // Minimise sets Minimised itself, so the state change that follows Esc or the button does not
    // run the steps twice.
    if (!Minimised && DXDraw1->Initialized() && isVisible()) Guard(platform, [this] { Minimise(); });
  };
  // Restored by the window manager (a taskbar, a dock): the same resume as the tray's.
  DXDraw1->OnRestored = [this, &platform] {
    // The surface also reports a state that ended where it began, so only a phase marked as
    // minimised is resumed.
    if (Minimised) Guard(platform, [this] { forms_.LogoForm->TrayCallback(); });
  };
  Timer1.setInterval(1000);
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, [this, &platform] { ticks_.Run(platform, [this] { Timer1Timer(); }); });
}

void TPendulumForm::FormCreate() {
  DeferredError pictures;
  pictures.Run([this] {
    ClosePic = DrawReady(LoadPicture(forms_.ctx, "Textures\\close.png"));
    MinPic = DrawReady(LoadPicture(forms_.ctx, "Textures\\min.png"));
    StopPic = DrawReady(LoadPicture(forms_.ctx, "Textures\\stop.png"));
  });
  Loading = true;
  // Defaults go in before RestoreOptions, so that what it restores wins over them.
  PendulumObject = QStringLiteral("Pocket_watch");
  InductionTime = 180000;
  FrameIndex = -50;
  SwingAmplitude = 50;
  PendulumTime = 1;
  DampedSwing = true;
  FrameStep = 1;
  RestoreOptions(forms_);
  pictures.Finish();
}

void TPendulumForm::StartPhase() {
  Cache.Reset();
  // One flag for each frame the cache can hold, cleared so that a new phase tries failed files
  // again.
  FrameFailed.assign(FrameCache::kLast - FrameCache::kFirst + 1, false);
  FrameErrorShown = false;
  // Must come before Initialize, whose callback already fills a canvas of this size.
  DXDraw1->SetSurfaceSize(SessionSurface::kWidth, SessionSurface::kHeight);
  raise();
  setGeometry(forms_.ctx.platform.MonitorRect(forms_.GenBlockForm->geometry().center()));
  Minimised = false;
  // Finalizes a phase still running first, then runs DXDraw1Initialize.
  DXDraw1->Initialize();
  Loading = true;
  FrameIndex = -50;
  FrameStep = 1;
  // A window once minimised keeps that state in Qt after it is hidden, and
  // would be mapped iconic by the window manager at the next start.
  setWindowState(Qt::WindowNoState);
  showFullScreen();
  raise();
  activateWindow();
  setFocus();
  // Frames start last, once the window, the cache and the swing's start position are in place.
  DXDraw1->SetTimerEnabled(true);
}

// On true the phase has already been closed and the text session started, so the caller must
// return without touching the frame. An InductionTime of -1 would end the phase at once here,
// which is why callers rule it out first.
bool TPendulumForm::EndTest() {
  if (PendulumTime >= InductionTime || PendulumTime >= kLongestPhase) {
    EndPendulumPhase();
    return true;
  }
  return false;
}

void TPendulumForm::Turn() {
  // Compared with >= because the amplitude can shrink below the current frame: at frame 25 with
  // the amplitude now 24, the swing still turns back. Between the two turning points the direction
  // is kept.
  if (FrameIndex >= SwingAmplitude)
    FrameStep = -1;
  else if (FrameIndex <= -SwingAmplitude)
    FrameStep = 1;
}

void TPendulumForm::DXTimer1Timer() {
  if (!DXDraw1->CanDraw()) return;
  if (DampedSwing) {
    // Without a set length the damped swing runs its full 20 minutes.
    if (InductionTime != -1 ? EndTest() : (PendulumTime >= kLongestPhase && (EndPendulumPhase(), true))) return;
    // The order matters: the new amplitude decides the turn, the turn decides the step, and the
    // interval is worked out for the frame just reached.
    SwingAmplitude = DampedAmplitude(PendulumTime);
    Turn();
    Step();
    DXDraw1->SetTimerInterval(DampedInterval(PendulumTime, FrameIndex, SwingAmplitude));
  } else if (InductionTime != -1) {
    if (EndTest()) return;
    Turn();
    Step();
  } else {
    if (PendulumTime >= kLongestPhase) {
      EndPendulumPhase();
      return;
    }
    Turn();
    Step();
  }

  std::optional<std::string> frameError;
  LoadFrame(frameError);
  // The first pass upwards is the loading pass. It ends at frame 49, or sooner if a smaller
  // amplitude has already turned the swing back.
  if (FrameIndex > 48 || FrameStep == -1) Loading = false;

  // Read once per step, so that the overlay region and the drawing agree on where the pointer is.
  const QPoint pointer = DXDraw1->ToSurface(forms_.ctx.platform.CursorPos());
  const QRegion overlays = OverlayRegion(pointer);
  // Only the object and its shadow change from one step to the next. With
  // nothing drawn over the swing, now or a step ago, they are scaled to the
  // screen straight from the cache: writing them into the canvas first cost
  // more than working out the scaled pixels.
  if (!Loading && Cache.Has(FrameIndex) && Cache.Has(shownFrame_) && overlays.isEmpty() && shownOverlays_.isEmpty()) {
    FrameCache::Rows rows(Cache, FrameIndex);
    if (DXDraw1->PresentRows(Cache.Change(shownFrame_, FrameIndex, QRegion()), rows)) {
      // canvasFrame_ stays as it was: OnCanvasBehind needs it to bring the canvas from that frame
      // to this one.
      shownFrame_ = FrameIndex;
      if (frameError) throw AppError(*frameError);
      return;
    }
  }
  // Else drawn in place over the frame on screen, and only where it changes
  // or something was or is drawn over it.
  QImage& canvas = DXDraw1->Canvas();
  QRegion dirty(0, 0, SessionSurface::kWidth, SessionSurface::kHeight);
  if (!Loading && Cache.Has(FrameIndex)) {
    // The old overlays are included so that they are wiped, the new ones so that they are drawn on
    // a clean frame.
    dirty = Cache.ComposeChange(shownFrame_, FrameIndex, canvas, overlays + shownOverlays_);
    shownFrame_ = FrameIndex;
  } else {
    if (Cache.Has(FrameIndex))
      Cache.Compose(FrameIndex, canvas);
    else
      canvas.fill(Qt::black);
    // A loading screen or a black frame is no cached picture to work out a change from.
    shownFrame_ = kNoFrame;
  }
  canvasFrame_ = shownFrame_;
  shownOverlays_ = overlays;
  DrawOverlays(canvas, pointer);
  DXDraw1->PresentCanvas(dirty);
  // Reported after the frame is up, so the phase shows what it can behind the box.
  if (frameError) throw AppError(*frameError);
}

// Must cover everything DrawOverlays paints under the same conditions, since this region decides
// what is redrawn and later wiped.
QRegion TPendulumForm::OverlayRegion(QPoint pointer) const {
  QRegion r;
  if (Loading) r += QRect(0, 0, SessionSurface::kWidth, SessionSurface::kHeight);
  if (forms_.LogoForm->DebugMode) r += QRect(0, 0, SessionSurface::kWidth, 160);
  if (pointer.x() < 100 && pointer.y() < 50) r += QRect(0, 0, 420, 60);
  if (pointer.x() > 889 && pointer.y() < 50) r += QRect(889, 0, SessionSurface::kWidth - 889, 60);
  return r;
}

void TPendulumForm::DrawOverlays(QImage& into, QPoint pointer) {
  if (OverlayRegion(pointer).isEmpty()) return;  // most frames: no painter at all
  QPainter p(&into);
  const int W = SessionSurface::kWidth, H = SessionSurface::kHeight;
  if (Loading) {
    p.fillRect(0, 0, W, H, Qt::black);
    p.setPen(QPen(QColor(192, 192, 192), 3));
    p.setBrush(QColor(128, 128, 128));
    // The bar runs with the frame number: frame 0 fills half of the width and reads 50%.
    p.drawRect(QRect(QPoint(5, 2 * H / 3 - 5), QPoint((W - 10) * (FrameIndex + 50) / 100 + 5, 2 * H / 3 + 30)));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(PointsToPixels(14));
    p.setFont(font);
    const QString text = QStringLiteral("ЗАГРУЗКА: %1%").arg(FrameIndex + 50);
    const QFontMetrics m(font);
    const QRect box(QPoint((W - m.horizontalAdvance(text)) / 2, 2 * H / 3), QSize(m.horizontalAdvance(text), m.height()));
    p.fillRect(box, QColor(128, 128, 128));
    p.setPen(Qt::black);
    p.drawText(box.left(), box.top() + m.ascent(), text);
  }
  if (forms_.LogoForm->DebugMode) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(PointsToPixels(36));
    p.setFont(font);
    p.setPen(Qt::red);
    const QFontMetrics m(font);
    const QString fps = QStringLiteral("FPS: %1").arg(DXDraw1->FramesPerSecond());
    p.drawText(10, 10 + m.ascent(), fps);
    p.drawText(m.horizontalAdvance(fps) + 40, 10 + m.ascent(), QStringLiteral("Frame: %1").arg(FrameIndex));
    p.drawText(10, 50 + m.ascent(), QStringLiteral("time gone: %1").arg(PendulumTime / 1000));
    p.drawText(10, 90 + m.ascent(), QStringLiteral("amplitude: %1").arg(SwingAmplitude));
  }
  if (pointer.x() < 100 && pointer.y() < 50) {
    // A copy, so the main panel's label keeps its font; only the colour is taken over.
    SampleFont clock = forms_.GenBlockForm->Label1Font;
    clock.name = QStringLiteral("Times new roman");
    clock.size = 18;
    clock.style = {true, false, false, false};
    const QFont f = clock.ToQFont();
    p.setFont(f);
    p.setPen(ColorFromStored(clock.color));
    // drawText places the baseline, so the ascent is added to set the text's top at row 3.
    p.drawText(5, 3 + QFontMetrics(f).ascent(), ClockText(forms_.ctx.platform.Now().time(), QLocale::system()));
  }
  if (pointer.x() > 889 && pointer.y() < 50)
    for (const ButtonPlace& b : kPendulumButtons) p.drawImage(b.at, ButtonPicture(b.button));
}

QImage TPendulumForm::ComposeWhole() {
  // A new QImage holds undefined pixels, so both branches below must fill all of it.
  QImage whole(SessionSurface::kWidth, SessionSurface::kHeight, QImage::Format_RGB32);
  if (Cache.Has(FrameIndex))
    Cache.Compose(FrameIndex, whole);
  else
    whole.fill(Qt::black);
  DrawOverlays(whole, DXDraw1->ToSurface(forms_.ctx.platform.CursorPos()));
  return whole;
}

void TPendulumForm::LoadFrame(std::optional<std::string>& frameError) {
  // A frame below the cache's range wraps to a huge slot, which the size check then rejects.
  const auto slot = static_cast<size_t>(FrameIndex - FrameCache::kFirst);
  const bool known = slot < FrameFailed.size();
  if (!Cache.Has(FrameIndex) && !(known && FrameFailed[slot])) {
    const std::string file =
        "Textures\\Pendulum\\" + PendulumObject.toStdString() + "\\" + FrameFileName(FrameIndex).toStdString();
    try {
      Cache.Store(FrameIndex, LoadPicture(forms_.ctx, file));
    } catch (const AppError& e) {
      // One box per phase: a missing folder must not cost the user a hundred answers.
      if (known) FrameFailed[slot] = true;
      if (!FrameErrorShown) frameError = e.Text();
      FrameErrorShown = true;
    }
  }
}

void TPendulumForm::Timer1Timer() {
  // Counts ticks, not clock time, so time spent minimised, with the timer stopped, is not part of
  // the phase.
  PendulumTime += 1000;
  TGipnForm& gipn = *forms_.GipnForm;
  const auto play = [&](const char* relative) {
    gipn.Mp1.SetFileName(QString::fromStdString(ResourcePath(forms_.ctx, relative).string()));
    gipn.Mp1.Open();
    gipn.Mp1.Play();
  };
  // The empty file name makes this happen once, as play sets it. Counted from 1, the 60th tick
  // gives 60001 and starts the sound.
  if (PendulumTime > 60000 && gipn.Mp1.FileName().isEmpty() && gipn.HypnosisOn && !gipn.RelaxSwitch) {
    play("Sounds\\light trance.wav");
    return;
  }
  if (PendulumTime > 230000 && gipn.Mp1.FileName().isEmpty() && gipn.HypnosisOn && gipn.RelaxSwitch)
    play("Sounds\\Enter_to_Trance.wav");
}

// Finalize stops the phase timer and empties the player's file name before the text form takes
// over.
void TPendulumForm::EndPendulumPhase() {
  PendulumTime = 0;
  Loading = true;
  DXDraw1->SetTimerEnabled(false);
  DXDraw1->Finalize();
  Cache.Clear();
  hide();
  forms_.TextForm->PrepareSurface();
  forms_.TextForm->StartTextSession();
}

void TPendulumForm::Minimise() {
  Timer1.stop();
  DXDraw1->SetTimerEnabled(false);
  // Set before the window goes, so that OnMinimised finds the work done.
  Minimised = true;
  forms_.ctx.platform.MinimizeApp();
  MediaPlayer& player = forms_.GipnForm->Mp1;
  if (!player.FileName().isEmpty() && player.IsOpen()) player.PauseOnly();
}

void TPendulumForm::FormKeyDown(int key) {
  if (key != 27) return;
  if (forms_.LogoForm->DebugMode) forms_.LogoForm->close();
  Minimise();
}

void TPendulumForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) Guard(forms_.ctx.platform, [this] { FormKeyDown(27); });
}

const QImage& TPendulumForm::ButtonPicture(SessionButton button) const {
  return button == SessionButton::Minimise ? MinPic : button == SessionButton::Close ? ClosePic : StopPic;
}

void TPendulumForm::DXDraw1MouseDown(Qt::MouseButton, int x, int y) {
  const std::optional<SessionButton> hit = FirstButtonAt(kPendulumButtons, x, y);
  if (hit == SessionButton::Minimise) {
    Minimise();
  } else if (hit == SessionButton::Close) {
    forms_.LogoForm->close();
  } else if (hit == SessionButton::Stop) {
    MediaPlayer& player = forms_.GipnForm->Mp1;
    // Read before Finalize, which empties the file name.
    const bool held = !player.FileName().isEmpty();
    Timer1.stop();
    DXDraw1->Finalize();
    DXDraw1->SetTimerEnabled(false);
    hide();
    Cache.Clear();
    if (held && player.IsOpen()) player.Stop();
  }
}

void TPendulumForm::DXDraw1Initialize() {
  DXDraw1->Canvas().fill(Qt::black);
  // Keeps the first step from working out a change against a frame of the last phase.
  shownFrame_ = canvasFrame_ = kNoFrame;
  Timer1.start();
  // The bottom right corner is away from the top zones that bring up the clock and the buttons.
  forms_.ctx.platform.SetCursorPos(DXDraw1->ParkingPoint());
}

void TPendulumForm::DXDraw1Finalize() {
  Timer1.stop();
  // The recording that is playing goes on into the text session.
  forms_.GipnForm->Mp1.SetFileName(QString());
}
