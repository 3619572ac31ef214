#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "app/forms.h"
#include "present/deadline_timer.h"
#include "plans/plan.h"
#include "present/session_surface.h"
#include "sessions/session_buttons.h"
#include "sessions/session_effects.h"
#include "sessions/text_rules.h"
#include "skin/background_picture.h"
#include "skin/context.h"
#include "settings/text_font.h"

// What one frame of the text session shows: a frame is drawn only when this
// changes, and only where it changed.
struct TextFrameState {
  QString line;
  SampleFont font;
  int background = 0;
  bool lamps = false, lampLit = false;
  qint64 lampPicture = 0;
  int psycho = 0, mark = 0;
  QString debug;  // the frequency, in debug mode
  QString clock;  // empty while the pointer is away from its corner
  bool buttons = false;
  std::array<qint64, kTextButtons.size()> buttonPictures{};
  bool readOut = false;
  std::array<qint64, 5> readOutPictures{};
  bool operator==(const TextFrameState&) const = default;
};

// The full-screen text session: the lines of a text flashed one after another,
// lamps flickering at the stimulation frequency, marks and contrast pictures
// now and then, pulse sounds at the same rate.
class TTextForm : public QWidget, public FormLife {
  Q_OBJECT
 public:
  explicit TTextForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  // Surface set up by the caller first (size, front, screen, initialise, frame timer, show).
  void StartTextSession();
  // The start command's preparation, shared with the pendulum's hand-over.
  void PrepareSurface();

  void DXTimer1Timer();
  void TextTimerTimer();
  // The described tick: the lamps change, the frequency drifts, the interval
  // follows it.
  void LampTimerTimer();
  // The effects the main panel's mode and options, and the pulse panel's
  // choice, ask for now.
  SessionEffects Effects() const;
  // TextTimer, Time and the effect timers the options allow: a start, a resume.
  void StartTimers();
  // Where the lamps take their rhythm from at a lamp tick: their own timer,
  // a pulse stream still starting, or the beats as heard.
  enum class LampClock { Own, Starting, Beats };
  // A lamp tick at `now` (steady clock, ns); with the beats, `heard` is where
  // the listener was at `heardAt`.
  void LampTickAt(qint64 now, LampClock clock, const HeardPulse& heard, qint64 heardAt);
  void MarkTimerTimer();
  void PsychoTimerTimer();
  void TimeTimer();
  void FormKeyDown(int key);
  void DXDraw1MouseDown(Qt::MouseButton button, int x, int y);
  void DXDraw1MouseUp(Qt::MouseButton button, int x, int y);
  void DXDraw1Initialize();
  void DXDraw1Finalize();
  // Mode 8: power off. Whether the system took the request.
  bool ShutDown(int mode);

  // What the frame shows now, and the whole frame drawn from it.
  TextFrameState FrameState();
  void ComposeFrame(QImage& into);

  // The pieces the current line is drawn in, measured in the session font.
  const std::vector<QString>& Pieces();
  // Session length in ms: the plan's where the session follows one, else
  // read afresh from the main panel.
  long long SessionLength() const;

  // The plan this session follows: set at its start from the plan panel's
  // choice, in the modes where the frequency drifts by itself.
  const std::optional<Plan>& FollowedPlan() const { return followed_; }
  // Where the session is on its plan: its own time, without pauses and
  // minimised time, to the millisecond.
  double PlanSeconds() const;

  SessionSurface* DXDraw1 = nullptr;
  QTimer TextTimer, PsychoTimer, MarkTimer, Time;
  // The flicker: on the beats as heard while pulse sounds play with the lamps,
  // else on a rhythm of its own that keeps to the millisecond.
  DeadlineTimer LampTimer;

  QString CurrentLine;
  QStringList TextLines;
  bool TextIsBook = false;  // its lines are paragraphs, split where they are too long to show
  int LineIndex = 0;
  double SessionFrequency = 0;
  long long SessionTime = 0;
  int BackgroundColour = 0;
  SampleFont TextFont;
  bool LampLit = false;
  bool MarkPhase = false;
  int MarkPicture = 0;
  bool PsychoPhase = false;
  int PsychoPicture = 0;
  bool FreqPanelShown = false;
  bool Minimised = false;  // by Esc or the minimise button, until the tray brings it back
  bool framesDue_ = false;  // from the session's start: a frame before it has nothing to show

  // Loaded at creation; the five full-frame pictures are checked then and
  // decoded in the background, ready by the first session.
  QImage ClosePic, MinPic, FreqPic, PausePic, StopPic, LampOnPic, LampOffPic;
  const QImage& ButtonPicture(SessionButton button) const;
  std::array<QImage, 3> PsychoPics;
  std::array<QImage, 2> MarkPics;
  // The session's large pictures start decoding on a worker thread; called
  // once the splash is up, so they do not compete with it.
  void DecodeAhead();
  // Waits for the background decodes; a picture that broke is reported once.
  void TakeSessionPictures();

  // The eight built-in texts, in their fixed order.
  static QString BuiltInText(int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Compose(QImage& into, const TextFrameState& state, const QRegion& clip);
  void ComposePiece(QPainter& p, const QImage& into, const TextFrameState& state, const QRect& clip);
  QRegion Changed(const TextFrameState& before, const TextFrameState& now);
  // Where the current line's pieces are drawn.
  QRegion TextRegion();
  QFont ClockFont() const;
  void StopEffects();
  LampClock HearPulses(HeardPulse& heard, qint64& atNs) const;
  void LampTick();
  void LampStarted();
  void DriftStep();
  void ShowLampRate();
  void ShowPlanLength(bool during);
  void ReadText(const QString& path);
  void Minimise();
  Forms& forms_;
  TickGuard ticks_;  // every timer and button of the session: one box at a time
  // The breaking of the line is kept until the line or the font changes.
  QString piecesLine_;
  SampleFont piecesFont_;
  bool piecesValid_ = false;
  std::vector<QString> pieces_;
  std::vector<int> pieceWidths_;  // measured once per line: shaping is the dearest part of a frame
  // Each piece shaped once, for every frame that draws it; none where the
  // font is underlined or struck out, whose lines glyph runs draw otherwise.
  struct ShapedPiece {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
  };
  std::vector<ShapedPiece> shaped_;
  int pieceHeight_ = 0;
  int lastDigits_ = -1;
  std::array<BackgroundPicture, 5> decoding_;  // the contrast pictures, then the marks
  std::optional<TextFrameState> shown_;  // what the screen shows; none: draw it all
  QRegion shownText_;                    // where its line is drawn
  // Following the beats: the change the lamp tick was set for, and the
  // drift's own next tick, which keeps the rhythm the lamps would have alone.
  std::optional<bool> scheduledLit_;
  QTimer clockFrame_;  // while the clock shows: a frame at its next second
  qint64 driftDue_ = 0;
  std::optional<Plan> followed_;
  int userMinutes_ = -1;  // the length panels' value while they show the plan's
};
