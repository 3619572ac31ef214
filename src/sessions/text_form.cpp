#include "sessions/text_form.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/plan_form.h"
#include "panels/gipn_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/text_rules.h"
#include "base/app_error.h"
#include "skin/convert.h"
#include "platform/platform.h"
#include "sound/media_player.h"
#include "sound/sound_system.h"
#include "texts/reading_text.h"

namespace {

constexpr const char* kTitles[] = {"ПСИХОЛОГИИ", "ФИЛОСОФИИ",  "ФИЗИКИ",     "БИОЛОГИИ",
                                   "АСТРОНОМИИ", "ХИМИИ",      "МАТЕМАТИКИ", "ЛИНГВИСТИКИ"};

}  // namespace

// The mask keeps any index within the eight titles: 9 gives title 1, and -1 gives title 7.
QString TTextForm::BuiltInText(int index) {
  return QStringLiteral("Важнейшие понятия из %1.txt").arg(QString::fromUtf8(kTitles[index & 7]));
}

TTextForm::TTextForm(Forms& forms) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), forms_(forms) {
  setObjectName(QStringLiteral("TextForm"));
  setWindowTitle(QStringLiteral("Сеанс"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);

  DXDraw1 = new SessionSurface(this);
  // A frame is drawn when something it shows changes, not polled for: a
  // session runs for an hour, on laptops too.
  DXDraw1->SetTimerInterval(20);
  DXDraw1->SetFramesOnDemand(true);
  Platform& platform = forms.ctx.platform;
  DXDraw1->OnTimer = [this, &platform] { ticks_.Run(platform, [this] { DXTimer1Timer(); }); };
  clockFrame_.setSingleShot(true);
  clockFrame_.setTimerType(Qt::PreciseTimer);
  connect(&clockFrame_, &QTimer::timeout, this, [this] { DXDraw1->RequestFrame(); });
  DXDraw1->OnInitialize = [this, &platform] { Guard(platform, [this] { DXDraw1Initialize(); }); };
  DXDraw1->OnFinalize = [this, &platform] { Guard(platform, [this] { DXDraw1Finalize(); }); };
  DXDraw1->OnMouseDown = [this, &platform](Qt::MouseButton b, int x, int y) {
    ticks_.Run(platform, [&] { DXDraw1MouseDown(b, x, y); });
    DXDraw1->RequestFrame();
  };
  DXDraw1->OnMouseUp = [this, &platform](Qt::MouseButton b, int x, int y) {
    ticks_.Run(platform, [&] { DXDraw1MouseUp(b, x, y); });
    DXDraw1->RequestFrame();
  };
  // Minimised by the window manager ("show desktop", a taskbar, the
  // compositor): the same steps as Esc, so the tray and the window manager
  // bring it back alike.
  DXDraw1->OnMinimised = [this, &platform] {
    if (!Minimised && DXDraw1->Initialized() && isVisible()) Guard(platform, [this] { Minimise(); });
  };
  // Restored by the window manager (a taskbar, a dock): the same resume as the tray's.
  DXDraw1->OnRestored = [this, &platform] {
    if (Minimised) Guard(platform, [this] { forms_.LogoForm->TrayCallback(); });
  };

  const auto wire = [this, &platform](auto& timer, int interval, void (TTextForm::*handler)()) {
    timer.setInterval(interval);
    connect(&timer, &std::remove_reference_t<decltype(timer)>::timeout, this,
            [this, &platform, handler] {
              ticks_.Run(platform, [&] { (this->*handler)(); });
              DXDraw1->RequestFrame();
            });
  };
  wire(TextTimer, 1000, &TTextForm::TextTimerTimer);
  wire(LampTimer, 143, &TTextForm::LampTick);
  connect(&LampTimer, &DeadlineTimer::started, this, [this] { LampStarted(); });
  wire(PsychoTimer, 10000, &TTextForm::PsychoTimerTimer);
  wire(MarkTimer, 15000, &TTextForm::MarkTimerTimer);
  wire(Time, 1000, &TTextForm::TimeTimer);
  // The session clock must not drift either, nor the pictures come early:
  // a coarse timer fires up to 5 % off.
  for (QTimer* timer : {&Time, &TextTimer, &MarkTimer, &PsychoTimer}) timer->setTimerType(Qt::PreciseTimer);
}

void TTextForm::FormCreate() {
  const AppContext& ctx = forms_.ctx;

  ClosePic = DrawReady(LoadPicture(ctx, "Textures\\close.png"));
  MinPic = DrawReady(LoadPicture(ctx, "Textures\\min.png"));
  FreqPic = DrawReady(LoadPicture(ctx, "Textures\\f0.png"));
  PausePic = DrawReady(LoadPicture(ctx, "Textures\\pause.png"));
  StopPic = DrawReady(LoadPicture(ctx, "Textures\\stop.png"));
  LampOnPic = DrawReady(LoadPicture(ctx, "Textures\\LampOn.png"));
  LampOffPic = DrawReady(LoadPicture(ctx, "Textures\\LampOff.png"));
  // Slots 0 to 2 of decoding_ hold pictures 1 to 3, slots 3 and 4 hold Mark1 and Mark2;
  // TakeSessionPictures relies on this order. The pictures above are loaded at once, these are
  // just started.
  for (int i = 0; i < 3; ++i)
    decoding_[static_cast<size_t>(i)].Start(ctx, "Textures\\Images\\" + std::to_string(i + 1) + ".png");
  for (int i = 0; i < 2; ++i)
    decoding_[static_cast<size_t>(3 + i)].Start(ctx, "Textures\\Images\\Mark" + std::to_string(i + 1) + ".png");
}

void TTextForm::FormDestroy() {
  ShowPlanLength(false);  // before the main panel keeps its length
}

void TTextForm::DecodeAhead() {
  for (BackgroundPicture& picture : decoding_) picture.DecodeAhead();
}

void TTextForm::TakeSessionPictures() {
  std::optional<std::string> error;
  // Slots with nothing pending are passed over and keep the picture they have. An error is thrown
  // after the loop, so one bad file does not keep the other pictures from being taken.
  for (size_t i = 0; i < decoding_.size(); ++i) {
    if (!decoding_[i].Pending()) continue;
    QImage image = decoding_[i].Take(error);
    (i < 3 ? PsychoPics[i] : MarkPics[i - 3]) = std::move(image);
  }
  if (error) throw AppError(*error);
}

void TTextForm::PrepareSurface() {
  DXDraw1->SetSurfaceSize(SessionSurface::kWidth, SessionSurface::kHeight);
  raise();
  // The monitor the main panel is on, whatever its size; the display mode stays.
  const QRect monitor = forms_.ctx.platform.MonitorRect(forms_.GenBlockForm->geometry().center());
  // The geometry comes before Initialize, which parks the pointer at a place worked out from the
  // window. The frame timer is switched on after it, because a surface still initialised is
  // finalised first, and DXDraw1Finalize switches that timer off.
  setGeometry(monitor);
  DXDraw1->Initialize();
  DXDraw1->SetTimerEnabled(true);
  // A window once minimised keeps that state in Qt after it is hidden, and
  // would be mapped iconic by the window manager at the next start.
  setWindowState(Qt::WindowNoState);
  showFullScreen();
  raise();
  activateWindow();
  setFocus();
}

void TTextForm::ReadText(const QString& path) {
  TextLines.clear();  // not the last session's text
  bool book = false;
  TextLines = ReadTextFile(path, &book);
  TextIsBook = book;
}

namespace {
constexpr int kPulseFadeInMs = 3000;
constexpr int kPulseFadeOutMs = 10000;
}  // namespace

void TTextForm::StartTextSession() {
  TGenBlockForm& gen = *forms_.GenBlockForm;
  Platform& platform = forms_.ctx.platform;
  SessionTime = 0;
  Minimised = false;
  platform.SetCursorPos(DXDraw1->ParkingPoint());

  ShowPlanLength(false);
  followed_.reset();
  if (gen.AutoDrift()) {
    const SessionPlan& plans = forms_.PlanForm->Plans;
    if (plans.On()) followed_ = plans.Current(StrToInt(gen.Label2->text()));
    SessionFrequency = followed_ ? followed_->FrequencyAt(0) : 7.0;
    if (followed_) ShowPlanLength(true);
  } else if (gen.ModeManual())
    SessionFrequency = forms_.FreqEqForm->Frequency / 2.0;

  // A text, a pulse file or a picture that cannot be read is reported once
  // the session runs, its buttons and clock drawn, and takes nothing else away.
  DeferredError failed;
  if (gen.radio[10]->Tag == 1) {
    const QString name = BuiltInText(platform.Random(0, 7));
    const std::string path = ResourcePath(forms_.ctx, "to read\\" + name.toStdString()).string();
    failed.Run([&] { ReadText(QString::fromStdString(path)); });
    CurrentLine = name;
  } else if (gen.radio[11]->Tag == 1 || gen.radio[13]->Tag == 1 || gen.radio[12]->Tag == 1) {
    const QString file = gen.radio[11]->Tag == 1 ? gen.OpenDialog2FileName : gen.OpenDialog1FileName;
    CurrentLine = QFileInfo(file).fileName();
    failed.Run([&] { ReadText(file); });
  }

  const int volume = LineVolumeForAmplitude(forms_.AmpForm->Amplitude);
  forms_.ctx.sound.SetLineVolume(0, 0, volume, volume, 0);
  BackgroundColour = gen.Shape1->Fill();
  TextFont = gen.Label1Font;
  framesDue_ = true;
  shown_.reset();

  TextTimer.setInterval(std::max(1, StrToInt(gen.Label3->text())));
  StartTimers();

  TPulsForm& puls = *forms_.PulsForm;
  // The pulses rise from silence rather than start at full loudness.
  puls.Mp1.FadeTo(0, 0);
  puls.Mp1.FadeTo(1, kPulseFadeInMs);
  if (Effects().pulseFiles) {
    // On a plan the first beats are the plan's.
    const long long first = followed_ ? std::clamp<long long>(RoundHalfEven(2 * SessionFrequency), 1, 30)
                                      : forms_.FreqEqForm->Frequency;
    failed.Run([&] {
      puls.Mp1.SetFileName(puls.PulseSoundPath(static_cast<int>(first)));
      puls.Mp1.Open();
      puls.Mp1.Play();
    });
  }
  failed.Run([this] { TakeSessionPictures(); });
  failed.Finish();
}

void TTextForm::TextTimerTimer() {
  if (TextLines.isEmpty()) {
    LineIndex = 0;
    return;
  }
  ++LineIndex;
  if (LineIndex >= TextLines.size() || LineIndex < 0) LineIndex = 0;
  if (TextIsBook) {
    // Split when first reached, in the font of this session: a whole book
    // measured at the start would keep the user waiting. A unit takes no more
    // pieces than the screen shows whole below the line's top.
    const QFontMetrics metrics(TextFont.ToQFont());
    const std::vector<QString> units =
        SplitIntoUnits(TextLines[LineIndex], [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); },
                       900, PiecesOnScreen(metrics.height()));
    if (units.size() > 1) {
      TextLines.insert(LineIndex + 1, qsizetype(units.size() - 1), QString());
      for (size_t i = 0; i < units.size(); ++i) TextLines[LineIndex + qsizetype(i)] = units[i];
    }
  }
  CurrentLine = TextLines[LineIndex];
}

const std::vector<QString>& TTextForm::Pieces() {
  // Breaking, measuring and shaping are redone when the line or the font has changed; other frames
  // reuse the results. pieces_, pieceWidths_ and, where filled, shaped_ run in step by index.
  if (!piecesValid_ || piecesLine_ != CurrentLine || !(piecesFont_ == TextFont)) {
    const QFont font = TextFont.ToQFont();
    const QFontMetrics metrics(font);
    pieces_ = BreakLine(CurrentLine, [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
    pieceWidths_.clear();
    for (const QString& piece : pieces_) pieceWidths_.push_back(metrics.horizontalAdvance(piece));
    shaped_.clear();
    // Underlined or struck-out text is left unshaped, and ComposePiece then falls back on
    // drawText.
    if (!font.underline() && !font.strikeOut()) {
      for (const QString& piece : pieces_) {
        QTextLayout layout(piece, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);  // one line, never wrapped
        layout.endLayout();
        shaped_.push_back({layout.glyphRuns(), line.ascent()});
      }
    }
    pieceHeight_ = metrics.height();
    piecesLine_ = CurrentLine;
    piecesFont_ = TextFont;
    piecesValid_ = true;
  }
  return pieces_;
}

void TTextForm::DXTimer1Timer() {
  if (!DXDraw1->CanDraw() || !framesDue_) return;
  ShowLampRate();  // before drawing: the read-out in the frame shows the rate of now
  Platform& platform = forms_.ctx.platform;
  // 0 means not chosen yet: the picture is picked at random in the first frame of a phase and kept
  // to its end, when the timer's handler sets it back to 0.
  if (PsychoPhase && PsychoPicture == 0) PsychoPicture = platform.Random(1, 3);
  if (MarkPhase && MarkPicture == 0) MarkPicture = platform.Random(1, 2);
  const TextFrameState now = FrameState();
  // A frame that shows nothing new is neither drawn nor presented: a session
  // runs for an hour, on laptops too.
  // Drawn in place on the picture on screen, which holds the frame shown last.
  QImage& canvas = DXDraw1->Canvas();
  const QRegion dirty = shown_ ? Changed(*shown_, now) : QRegion(canvas.rect());
  // The clock's next second is a change of its own.
  if (!now.clock.isEmpty()) clockFrame_.start(1001 - platform.Now().time().msec());
  // The clock's timer is started before this return, so the clock keeps going after a frame that
  // changed nothing. It aims 1 ms past the next full second: at 250 ms into a second it waits 751
  // ms.
  if (dirty.isEmpty()) return;
  Compose(canvas, now, dirty);
  shown_ = now;
  // Kept because Pieces forgets the old line's layout once the line changes, and Changed must
  // still clear the place it had.
  shownText_ = TextRegion();
  DXDraw1->PresentCanvas(dirty);
}

TextFrameState TTextForm::FrameState() {
  Platform& platform = forms_.ctx.platform;
  TextFrameState s;
  s.line = CurrentLine;
  s.font = TextFont;
  s.background = BackgroundColour;
  s.lamps = Effects().lamps;
  s.lampLit = s.lamps && LampLit;
  if (s.lamps) s.lampPicture = (LampLit ? LampOnPic : LampOffPic).cacheKey();
  s.psycho = PsychoPicture >= 1 && PsychoPicture <= 3 ? PsychoPicture : 0;
  s.mark = MarkPicture >= 1 && MarkPicture <= 2 ? MarkPicture : 0;
  if (forms_.LogoForm->DebugMode) s.debug = QLocale().toString(SessionFrequency, 'g', 5);
  const QPoint pointer = DXDraw1->ToSurface(platform.CursorPos());
  if (pointer.x() < 100 && pointer.y() < 50) s.clock = ClockText(platform.Now().time(), QLocale::system());
  s.buttons = pointer.x() > 809 && pointer.y() < 50;
  if (s.buttons)
    for (size_t i = 0; i < kTextButtons.size(); ++i)
      s.buttonPictures[i] = ButtonPicture(kTextButtons[i].button).cacheKey();
  s.readOut = FreqPanelShown;
  if (FreqPanelShown) {
    const TFreqForm& freq = *forms_.FreqForm;
    s.readOutPictures = {freq.Image1->Picture().cacheKey(), freq.Image4->Picture().cacheKey(),
                         freq.Image2->Picture().cacheKey(), freq.Image5->Picture().cacheKey(),
                         freq.Image3->Picture().cacheKey()};
  }
  return s;
}

void TTextForm::ComposeFrame(QImage& into) { Compose(into, FrameState(), QRegion(into.rect())); }

QFont TTextForm::ClockFont() const {
  SampleFont clockFont = TextFont;
  clockFont.name = QStringLiteral("Times new roman");
  clockFont.size = 18;
  clockFont.style = {true, false, false, false};
  return clockFont.ToQFont();
}

QRegion TTextForm::TextRegion() {
  const std::vector<QString>& pieces = Pieces();
  // Glyphs may reach past their advance by about their height.
  QRegion r;
  for (size_t j = 0; j < pieces.size(); ++j) {
    const int w = pieceWidths_[j];
    // Must give the same rows that ComposePiece draws at. With a height of 30 the first two pieces
    // start at 307 and 337.
    const int y = static_cast<int>(RoundHalfEven(static_cast<double>(j) * pieceHeight_ + 307.2));
    r += QRect((SessionSurface::kWidth - w) / 2, y, w, pieceHeight_).adjusted(-pieceHeight_, -2, pieceHeight_, 2);
  }
  return r;
}

QRegion TTextForm::Changed(const TextFrameState& before, const TextFrameState& now) {
  const QRect all(0, 0, SessionSurface::kWidth, SessionSurface::kHeight);
  if (!(before.font == now.font) || before.background != now.background || before.psycho != now.psycho ||
      before.mark != now.mark || before.debug != now.debug)
    return all;
  QRegion dirty;
  // A new line: where the old one was drawn and where the new one goes.
  if (before.line != now.line) dirty += shownText_ + TextRegion();
  if (before.lamps != now.lamps || before.lampLit != now.lampLit || before.lampPicture != now.lampPicture) {
    for (const QImage* lamp : {&LampOnPic, &LampOffPic}) {
      const int top = (SessionSurface::kHeight - lamp->height()) / 2;
      dirty += QRect(QPoint(15, top), lamp->size());
      dirty += QRect(QPoint(1009 - lamp->width(), top), lamp->size());
    }
  }
  if (before.clock != now.clock) {
    const QFontMetrics m(ClockFont());
    for (const QString* text : {&before.clock, &now.clock})
      if (!text->isEmpty()) dirty += QRect(5, 3, m.horizontalAdvance(*text), m.height()).adjusted(-4, -4, 4, 4);
  }
  if (before.buttons != now.buttons || before.buttonPictures != now.buttonPictures)
    for (const ButtonPlace& b : kTextButtons) dirty += QRect(b.at, ButtonPicture(b.button).size());
  if (before.readOut != now.readOut || before.readOutPictures != now.readOutPictures)
    dirty += QRect(QPoint(100, 100), forms_.FreqForm->size());
  return dirty & all;
}

void TTextForm::Compose(QImage& into, const TextFrameState& state, const QRegion& clip) {
  // Piece by piece, each one rectangle of at most 64 rows: Qt's drawing
  // spreads a fill or a picture of more spans (rows, times the rectangles side
  // by side in a clip) over helper threads, whose wake-ups cost more here than
  // the drawing they share.
  QPainter p(&into);
  for (const QRect& r : clip) {
    // A rectangle 150 rows high becomes pieces of 64, 64 and 22; bottom() is the last row itself,
    // hence the 1 added.
    for (int top = r.top(); top <= r.bottom(); top += 64) {
      const QRect piece(r.left(), top, r.width(), std::min(64, r.bottom() + 1 - top));
      p.setClipRect(piece);
      ComposePiece(p, into, state, piece);
    }
  }
}

void TTextForm::ComposePiece(QPainter& p, const QImage& into, const TextFrameState& state, const QRect& clip) {
  p.fillRect(into.rect(), ColorFromStored(state.background));

  const QFont font = state.font.ToQFont();
  p.setFont(font);
  p.setPen(ColorFromStored(state.font.color));
  const QFontMetrics metrics(font);
  const std::vector<QString>& pieces = Pieces();
  for (size_t j = 0; j < pieces.size(); ++j) {
    const int w = pieceWidths_[j];
    const int x = (SessionSurface::kWidth - w) / 2;
    const int y = static_cast<int>(RoundHalfEven(static_cast<double>(j) * pieceHeight_ + 307.2));
    // A lamp's change leaves the text alone; glyphs may reach past their advance.
    const QRect reach = QRect(x, y, w, metrics.height()).adjusted(-metrics.height(), 0, metrics.height(), 0);
    if (!clip.intersects(reach)) continue;
    if (j < shaped_.size() && state.font == piecesFont_) {
      // The same pixels as drawText, without shaping the piece again.
      for (const QGlyphRun& run : shaped_[j].runs)
        p.drawGlyphRun(QPointF(x, y + metrics.ascent() - shaped_[j].ascent), run);
    } else {
      p.drawText(x, y + metrics.ascent(), pieces[j]);
    }
  }

  if (state.lamps) {
    const QImage& lamp = state.lampLit ? LampOnPic : LampOffPic;
    const int top = (SessionSurface::kHeight - lamp.height()) / 2;
    p.drawImage(15, top, lamp);
    p.drawImage(1009 - lamp.width(), top, lamp);
  }
  if (state.psycho) p.drawImage(0, 0, PsychoPics[static_cast<size_t>(state.psycho - 1)]);
  if (state.mark) p.drawImage(0, 0, MarkPics[static_cast<size_t>(state.mark - 1)]);

  if (!state.debug.isEmpty()) p.drawText(50, 70 + metrics.ascent(), state.debug);

  if (!state.clock.isEmpty()) {
    const QFont f = ClockFont();
    p.setFont(f);
    p.drawText(5, 3 + QFontMetrics(f).ascent(), state.clock);
  }
  if (state.buttons)
    for (const ButtonPlace& b : kTextButtons) p.drawImage(b.at, ButtonPicture(b.button));
  if (state.readOut) forms_.FreqForm->PaintInto(p, {100, 100});
}

long long TTextForm::SessionLength() const {
  if (followed_) return static_cast<long long>(std::ceil(followed_->LengthSeconds())) * 1000;
  return static_cast<long long>(StrToInt(forms_.GenBlockForm->Label2->text())) * 60000;
}

const QImage& TTextForm::ButtonPicture(SessionButton button) const {
  switch (button) {
    case SessionButton::Minimise: return MinPic;
    case SessionButton::Close: return ClosePic;
    case SessionButton::Frequency: return FreqPic;
    case SessionButton::Pause: return PausePic;
    case SessionButton::Stop: break;
  }
  return StopPic;
}

SessionEffects TTextForm::Effects() const {
  const TGenBlockForm& gen = *forms_.GenBlockForm;
  const auto on = [&](int box) { return gen.check[static_cast<size_t>(box)]->Tag == 1; };
  return EffectsFor({.modeOff = gen.ModeOff(),
                     .autoDrift = gen.AutoDrift(),
                     .audial = on(1),
                     .visual = on(2),
                     .markers = on(3),
                     .contrast = on(4),
                     .pulseType = forms_.PulsForm->PulseType});
}

void TTextForm::StartTimers() {
  const SessionEffects effects = Effects();
  TextTimer.start();
  if (effects.lampTicks) LampTimer.start();
  if (effects.marks) MarkTimer.start();
  if (effects.pictures) PsychoTimer.start();
  Time.start();
}

void TTextForm::LampTimerTimer() {
  LampLit = !LampLit;
  DXDraw1->RequestFrame();
  DriftStep();
}

double TTextForm::PlanSeconds() const {
  // The clock's second under way counts too: a ramp moves between its ticks.
  const int into = Time.isActive() ? std::clamp(Time.interval() - Time.remainingTime(), 0, Time.interval()) : 0;
  return static_cast<double>(SessionTime + into) / 1000.0;
}

void TTextForm::ShowPlanLength(bool during) {
  TGenBlockForm& gen = *forms_.GenBlockForm;
  if (during) {
    if (userMinutes_ < 0) userMinutes_ = StrToInt(gen.Label2->text());
    const int minutes = static_cast<int>(std::ceil(followed_->LengthSeconds() / 60));
    // Two digits on the panels: a longer plan shows 99 there.
    const int shown = std::clamp(minutes, 1, 99);
    gen.SetLabel2(MinutesText(shown));
    forms_.TimerForm->ShowMinutesDigits(shown);
  } else if (userMinutes_ >= 0) {
    gen.SetLabel2(MinutesText(userMinutes_));
    forms_.TimerForm->ShowMinutesDigits(userMinutes_);
    userMinutes_ = -1;
  }
}

void TTextForm::DriftStep() {
  const TGenBlockForm& gen = *forms_.GenBlockForm;
  if (followed_) {
    SessionFrequency = followed_->FrequencyAt(PlanSeconds());
  } else if (gen.AutoDrift()) {
    const int r = forms_.ctx.platform.Random(0, 9);
    SessionFrequency = DriftFrequency(SessionFrequency, gen.radio[4]->Tag == 1,
                                      static_cast<double>(std::max(1LL, SessionLength())), r);
  }
  if (SessionFrequency > 0) LampTimer.setInterval(LampInterval(SessionFrequency));
  ShowLampRate();
}

TTextForm::LampClock TTextForm::HearPulses(HeardPulse& heard, qint64& atNs) const {
  const TPulsForm& puls = *forms_.PulsForm;
  if (!Effects().pulseFiles || !puls.Mp1.IsOpen()) return LampClock::Own;
  const std::optional<MediaPlayer::Heard> h = puls.Mp1.HeardNow();
  if (!h) return LampClock::Starting;
  heard.beats = PulseFileBeats(h->file);
  if (!h->playing || heard.beats == 0) return LampClock::Own;
  heard.frame = h->frame;
  heard.length = h->length;
  heard.previousBeats = PulseFileBeats(h->previous);
  heard.previousLength = h->previousLength;
  atNs = h->atNs;
  return LampClock::Beats;
}

// The lamps and the pulses keep one rhythm, and the sound card's clock sets
// it: it is the steadier one, and it already carries the beats gaplessly.
void TTextForm::LampTick() {
  HeardPulse heard;
  qint64 heardAt = 0;
  const LampClock clock = HearPulses(heard, heardAt);
  LampTickAt(SteadyNs(), clock, heard, heardAt);
}

void TTextForm::LampTickAt(qint64 now, LampClock clock, const HeardPulse& heard, qint64 heardAt) {
  const int rate = forms_.ctx.sound.SampleRate();
  if (clock == LampClock::Beats) {
    // Looking 2 ms past the heard frame: the change this tick made is not found again.
    if (const std::optional<LampChange> next = NextLampChange(heard, rate, rate / 500)) {
      // The previous tick noted what this moment should show. Without such a note the lamps take
      // the opposite of the next change, so that the change will be visible.
      LampLit = scheduledLit_.value_or(!next->lit);
      scheduledLit_ = next->lit;
      DXDraw1->RequestFrame();
      // The drift keeps the schedule of the lamps' own rhythm.
      for (int i = 0; driftDue_ <= now && i < 1000; ++i) {
        // Several drift steps may have fallen due since the last tick, or none; the limit of 1000
        // bounds the catching up after a long gap.
        DriftStep();
        driftDue_ += static_cast<qint64>(LampTimer.interval()) * 1000000;
      }
      // Frames become nanoseconds: a change 4800 frames ahead at a rate of 48000 comes 100 ms
      // after heardAt, counted from when the position was measured, not from now.
      LampTimer.SetNextDeadline(heardAt + next->inFrames * 1000000000 / rate);
      return;
    }
  }
  // Without beats to follow, the noted state is void; the next beats found start afresh.
  scheduledLit_.reset();
  // Early by the lamps' own rhythm (a start, a resume): a pulse stream still
  // connecting tells its clock in a moment.
  if (now < driftDue_ - 1000000) {
    // While the pulses are starting, the timer looks again after 5 ms, or at the lamps' own due
    // time if that comes sooner.
    LampTimer.SetNextDeadline(clock == LampClock::Starting ? std::min(now + 5000000, driftDue_) : driftDue_);
    return;
  }
  LampTimerTimer();
  driftDue_ = LampTimer.Deadline() + static_cast<qint64>(LampTimer.interval()) * 1000000;
}

void TTextForm::LampStarted() {
  scheduledLit_.reset();
  driftDue_ = LampTimer.Deadline();
  // Pulse sounds about to play with the lamps lead them from their first beat.
  if (Effects().pulseFiles) LampTimer.SetNextDeadline(SteadyNs() + 5000000);
}

void TTextForm::ShowLampRate() {
  // The read-out is only reloaded when its number changes.
  const int digits = DigitsForInterval(LampTimer.interval());
  if (digits == lastDigits_) return;
  lastDigits_ = digits;
  forms_.FreqForm->ShowDigits(digits);
}

void TTextForm::MarkTimerTimer() {
  Platform& platform = forms_.ctx.platform;
  // The interval follows the phase that is ending: after a flash comes a wait of 15 to 120
  // seconds, after the wait a flash of 150 to 999 ms. Clearing the picture has the next flash
  // choose anew.
  MarkTimer.setInterval(MarkPhase ? platform.Random(15000, 119999) : platform.Random(150, 999));
  if (MarkPhase) MarkPicture = 0;
  MarkPhase = !MarkPhase;
}

void TTextForm::PsychoTimerTimer() {
  Platform& platform = forms_.ctx.platform;
  // Works as MarkTimerTimer does, with waits of 10 to 150 seconds and flashes of 70 to 699 ms.
  PsychoTimer.setInterval(PsychoPhase ? platform.Random(10000, 149999) : platform.Random(70, 699));
  if (PsychoPhase) PsychoPicture = 0;
  PsychoPhase = !PsychoPhase;
}

void TTextForm::TimeTimer() {
  SessionTime += 1000;
  // At the first second of the last ten the pulses start to fall silent, so
  // the session does not end with a hard stop at full loudness.
  const long long left = SessionLength() - SessionTime;
  if (left > 0 && left <= kPulseFadeOutMs && left + 1000 > kPulseFadeOutMs)
    forms_.PulsForm->Mp1.FadeTo(0, static_cast<int>(left));
  if (SessionTime < SessionLength()) return;
  Minimised = false;
  DXDraw1->Finalize();
  hide();
  TGipnForm& gipn = *forms_.GipnForm;
  const QString quit = QString::fromStdString(ResourcePath(forms_.ctx, "Sounds\\Quit_of_Trance.wav").string());
  if (gipn.HypnosisOn && gipn.RelaxSwitch && gipn.Mp1.FileName() != quit) {
    // The closing recording plays first; its end decides about the power.
    gipn.Mp1.SetFileName(quit);
    gipn.Mp1.Open();
    gipn.Mp1.Play();
    return;
  }
  if (forms_.GenBlockForm->check[5]->Tag == 1) ShutDown(8);
}

void TTextForm::StopEffects() {
  for (QTimer* timer : {&TextTimer, &PsychoTimer, &MarkTimer, &Time}) timer->stop();
  LampTimer.stop();
  MediaPlayer& pulse = forms_.PulsForm->Mp1;
  if (!pulse.FileName().isEmpty() && pulse.IsOpen()) pulse.Stop();
}

void TTextForm::FormKeyDown(int key) {
  if (key != 27) return;
  // In debug mode Esc ends the program once this handler is done.
  if (forms_.LogoForm->DebugMode) forms_.LogoForm->close();
  Minimise();
}

void TTextForm::Minimise() {
  StopEffects();
  DXDraw1->SetTimerEnabled(false);
  // Set before the window goes, so that the surface's OnMinimised finds it true and does not run
  // these steps again.
  Minimised = true;
  forms_.ctx.platform.MinimizeApp();
}

void TTextForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) Guard(forms_.ctx.platform, [this] { FormKeyDown(27); });
}

void TTextForm::DXDraw1MouseDown(Qt::MouseButton, int x, int y) {
  const SessionButtonHits hit = HitSessionButtons(x, y);
  if (hit.minimise) {
    Minimise();
  } else if (hit.close) {
    forms_.LogoForm->close();
  }
  if (hit.frequency) {
    FreqPic = DrawReady(LoadPicture(forms_.ctx, "Textures\\f1.png"));
    FreqPanelShown = true;
  } else {
    FreqPic = DrawReady(LoadPicture(forms_.ctx, "Textures\\f0.png"));
  }
  if (hit.pause) {
    const SessionEffects effects = Effects();
    const auto toggle = [](auto& t) { t.isActive() ? t.stop() : t.start(); };
    toggle(TextTimer);
    if (effects.lampTicks) toggle(LampTimer);
    if (effects.pictures) toggle(PsychoTimer);
    if (effects.marks) toggle(MarkTimer);
    toggle(Time);
    MediaPlayer& pulse = forms_.PulsForm->Mp1;
    if (!pulse.FileName().isEmpty() && pulse.IsOpen()) {
      if (Time.isActive() && effects.pulses)
        pulse.Play();
      else
        pulse.Stop();
    }
    PausePic = DrawReady(LoadPicture(forms_.ctx, Time.isActive() ? "Textures\\pause.png" : "Textures\\play.png"));
  }
  if (hit.stop) {
    StopEffects();
    Minimised = false;
    DXDraw1->Finalize();
    hide();
  }
}

void TTextForm::DXDraw1MouseUp(Qt::MouseButton, int, int) {
  FreqPanelShown = false;
  FreqPic = DrawReady(LoadPicture(forms_.ctx, "Textures\\f0.png"));
}

void TTextForm::DXDraw1Initialize() {
  shown_.reset();  // a surface made anew shows nothing yet
  forms_.ctx.platform.SetCursorPos(DXDraw1->ParkingPoint());
}

void TTextForm::DXDraw1Finalize() {
  DXDraw1->SetTimerEnabled(false);
  ShowPlanLength(false);
  for (QTimer* timer : {&TextTimer, &PsychoTimer, &MarkTimer, &Time}) timer->stop();
  LampTimer.stop();
  MediaPlayer& pulse = forms_.PulsForm->Mp1;
  if (Effects().pulseFiles && pulse.IsOpen()) pulse.Stop();
  // The session is over: the pulse panel's own test plays at full loudness. A pause keeps its fade.
  pulse.FadeTo(1, 0);
  lower();
}

bool TTextForm::ShutDown(int mode) {
  // 8 is the one mode the program asks for: switch the computer off.
  if (mode != 8) return false;
  // Announced, with time to keep the computer on: the user may be awake, or
  // have work open.
  Platform& platform = forms_.ctx.platform;
  const bool ranOut = platform.CountDown(QString::fromUtf8("Выключение компьютера"),
                                         QString::fromUtf8("Компьютер будет выключен через %1 с"),
                                         QString::fromUtf8("Не выключать"), 30);
  if (!ranOut) return false;
  return platform.PowerOff();
}
