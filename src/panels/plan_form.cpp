/*
 * Draws the chosen session plan as a curve of hertz over minutes and lets the user edit, load,
 * save and step through plans. Plans holds the choice that sessions use, while Shown is the
 * working copy on the screen; edits touch Shown alone until SaveClick writes it to a file and
 * chooses that file. ShowChosen copies the choice back into Shown and drops any edit. Mouse
 * presses go through FromScreen into Shown, and DrawScreen paints it back through ToScreen, both
 * on the scale given by AxisSeconds.
 */
#include "panels/plan_form.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "mainpanel/gen_block_form.h"
#include "plans/builtin_plans.h"
#include "sessions/text_form.h"
#include "base/app_error.h"
#include "platform/platform.h"
#include "settings/user_folders.h"

namespace {

constexpr const char* kTumblerOff = "textures\\tumbler0.png";
constexpr const char* kTumblerOn = "textures\\tumbler1.png";
constexpr const char* kPlanFilter =
    "Планы сеанса|*.plan;*.gnaural;*.sbg|Планы Orvanta|*.plan|Gnaural|*.gnaural|SBaGen|*.sbg|Все файлы|*.*";
// The amber of the main panel's oscilloscope.
const QColor kTrace(255, 176, 70);
const QColor kGrid(150, 120, 70, 90);
const QColor kLabel(230, 170, 90);
constexpr double kNear = 7;  // how near a press must come to a point or the curve, in pixels

QString PlansFolder(const AppContext& ctx) { return QString::fromStdString(UserPlansFolder(ctx.appDir).string()); }

// A step for the time axis giving at most eight divisions.
double MinuteStep(double minutes) {
  // The first step that fits wins: for 29.7 minutes, 1 and 2 give over eight divisions and 5 gives
  // 5.94, so the step is 5. Beyond 960 minutes the step is 240.
  for (double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0})
    if (minutes / step <= 8) return step;
  return 240;
}

// Part of a minute counts as a whole one: 3601 seconds become 61 minutes, shown as 1 hour 1
// minute.
QString LengthText(double seconds) {
  const int minutes = static_cast<int>(std::ceil(seconds / 60));
  return minutes >= 60 ? QStringLiteral("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60)
                       : QStringLiteral("%1 мин").arg(minutes);
}

}  // namespace

TPlanForm::TPlanForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("PlanForm"), {282, 246}, "Textures\\Plan\\panel.png", "Plan_X", "Plan_Y") {
  setWindowTitle(QStringLiteral("План сеанса"));
  Screen = AddImage(QStringLiteral("Screen"), kScreen.x(), kScreen.y(), kScreen.width(), kScreen.height());
  Screen->OnMouseDown = [this](Qt::MouseButton b, int x, int y) {
    Guard(Ctx().platform, [&] { ScreenMouseDown(b, x, y); });
  };
  Screen->OnMouseMove = [this](Qt::MouseButtons buttons, int x, int y) {
    if (buttons & Qt::LeftButton) ScreenMouseMove(x, y);
  };
  Screen->OnMouseUp = [this](Qt::MouseButton, int, int) { ScreenMouseUp(); };
  // Builds one of the four picture buttons. The action runs on release, and just for the left
  // button let go inside the picture, so sliding off cancels it; the raised picture and the click
  // sound come back either way.
  const auto button = [this](const char* name, const char* picture, int x, void (TPlanForm::*action)()) {
    ImageControl* b = AddImage(QString::fromLatin1(name), x, 170, 50, 45);
    const std::string up = std::string("Textures\\Plan\\") + picture + "0.png";
    const std::string down = std::string("Textures\\Plan\\") + picture + "1.png";
    b->OnMouseDown = [b, down](Qt::MouseButton, int, int) { b->Load(down); };
    b->OnMouseUp = [this, b, up, action](Qt::MouseButton button, int x, int y) {
      b->Load(up);
      PlayClick(Ctx(), "sounds\\button1.wav");
      if (button == Qt::LeftButton && b->rect().contains(x, y)) Guard(Ctx().platform, [&] { (this->*action)(); });
    };
    return b;
  };
  PrevBut = button("PrevBut", "prev", 12, &TPlanForm::StepBack);
  NextBut = button("NextBut", "next", 64, &TPlanForm::StepOn);
  LoadBut = button("LoadBut", "load", 120, &TPlanForm::LoadClick);
  SaveBut = button("SaveBut", "save", 172, &TPlanForm::SaveClick);
  PlanSwitch = AddImage(QStringLiteral("PlanSwitch"), 226, 162, 50, 77);
  PlanSwitch->OnClick = [this] { Guard(Ctx().platform, [this] { SwitchClick(); }); };
  // The timer moves the session mark along the curve once a second. It runs between showEvent and
  // hideEvent, and a tick redraws nothing unless the text session is visible.
  sessionMark_.setInterval(1000);
  connect(&sessionMark_, &QTimer::timeout, this, [this] {
    if (forms_.TextForm && forms_.TextForm->isVisible()) DrawScreen();
  });
}

void TPlanForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  PrevBut->Load("Textures\\Plan\\prev0.png");
  NextBut->Load("Textures\\Plan\\next0.png");
  LoadBut->Load("Textures\\Plan\\load0.png");
  SaveBut->Load("Textures\\Plan\\save0.png");
  PlanSwitch->Load(kTumblerOff);
}

// Right of the main panel where the screen has room, else against its right edge.
QPoint TPlanForm::LaidOutPlace() const {
  // On a work area from 0 to 1279 a panel 282 wide lands at 998; on one 1024 wide it lands at 742.
  // The outer max keeps the left edge on the screen when the area is narrower than the panel.
  const QPoint near = forms_.GenBlockForm ? forms_.GenBlockForm->geometry().center() : QPoint(0, 0);
  const QRect work = forms_.ctx.platform.WorkArea(near);
  return {std::max(work.left(), std::min(998, work.right() + 1 - width())), 126};
}

void TPlanForm::FormCreate() {
  InstrumentPanel::FormCreate();
  Plans.Read(forms_.Ini());  // a file that cannot be read is reported; the choice stays
}

void TPlanForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  Plans.Write(forms_.Ini());
}

void TPlanForm::hideEvent(QHideEvent* e) {
  InstrumentPanel::hideEvent(e);
  sessionMark_.stop();  // nothing wakes the program at rest
}

void TPlanForm::showEvent(QShowEvent* e) {
  InstrumentPanel::showEvent(e);
  // An unsaved edit survives hiding and showing the panel, because ShowChosen, which would discard
  // it, is skipped while Edited is set.
  sessionMark_.start();
  // Made before the session that holds the choice: drawn when shown.
  if (!Edited) Guard(Ctx().platform, [this] { ShowChosen(); });
}

double TPlanForm::SessionMinutes() const {
  // The drifts are drawn for the length on the main panel; one that is no number is reported there.
  bool ok = false;
  const int minutes = forms_.GenBlockForm ? forms_.GenBlockForm->Label2->text().toInt(&ok) : 0;
  // Text that is no number, a zero or a negative length, or a main panel not yet made all fall
  // back to 27 minutes.
  return ok && minutes > 0 ? minutes : 27;
}

void TPlanForm::ShowChosen() {
  const SessionPlan& plans = Plans;
  // When the choice yields no plan, Shown gets its name and no points. DrawScreen then paints the
  // heading without a curve, and the editing and saving methods return at once on the empty list.
  Shown = plans.Current(std::max(1.0, SessionMinutes())).value_or(Plan{QFileInfo(plans.Choice()).completeBaseName(), {}});
  Edited = false;
  DrawScreen();
  ShowSwitch();
}

void TPlanForm::ShowSwitch() { PlanSwitch->Load(Plans.On() ? kTumblerOn : kTumblerOff); }

QStringList TPlanForm::Choices() const {
  QStringList choices;
  for (int i = 0; i < BuiltInPlanCount(); ++i) choices << BuiltInPlanName(i);
  const QDir folder(PlansFolder(forms_.ctx));
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.plan")}, QDir::Files, QDir::Name))
    choices << file.absoluteFilePath();
  const QString chosen = Plans.Choice();
  // Step finds its starting place by looking the choice up in this list, so a file outside the
  // plans folder has to be added.
  if (!choices.contains(chosen)) choices << chosen;
  return choices;
}

void TPlanForm::Step(int by) {
  const QStringList choices = Choices();
  const qsizetype n = choices.size();
  const qsizetype at = std::max<qsizetype>(0, choices.indexOf(Plans.Choice()));
  // A file that cannot be read is reported once and stepped over, so the
  // selector never sticks at it.
  std::optional<AppError> skipped;
  // Stops before coming round to the starting entry again. The double remainder keeps the index in
  // range when stepping back: with five choices, at 0 and by -1, the first try is -1, which
  // becomes 4, the last entry.
  for (qsizetype step = 1; step < n; ++step) {
    try {
      Plans.Choose(choices[((at + by * step) % n + n) % n]);
      break;
    } catch (const AppError& e) {
      if (!skipped) skipped = e;
    }
  }
  // The screen is brought up to date before the error is thrown, so the user sees the plan that
  // was reached behind the message.
  ShowChosen();
  if (skipped) throw *skipped;
}

void TPlanForm::StepBack() { Step(-1); }
void TPlanForm::StepOn() { Step(1); }

void TPlanForm::LoadClick() {
  Platform& platform = Ctx().platform;
  const QString choice = Plans.Choice();
  // The dialog starts from the last file; a built-in plan has none, so the name stays empty.
  const QString last = BuiltInPlanIndex(choice) ? QString() : choice;
  const std::optional<QString> file = platform.OpenFile({PlansFolder(forms_.ctx), last, QString::fromUtf8(kPlanFilter)});
  if (!file) return;
  // If Choose throws, ShowChosen is not reached and the screen keeps what it had, an unsaved edit
  // included.
  const QStringList notes = Plans.Choose(*file);
  ShowChosen();
  if (!notes.isEmpty()) platform.MessageBox(QStringLiteral("Plan \"%1\": ").arg(QFileInfo(*file).fileName()) +
                                            notes.join(u' '));
}

void TPlanForm::SaveClick() {
  if (Shown.points.empty()) return;
  Platform& platform = Ctx().platform;
  const QString folder = PlansFolder(forms_.ctx);
  QDir().mkpath(folder);
  const QString suggested = QDir(folder).filePath(Shown.name + QStringLiteral(".plan"));
  std::optional<QString> file = platform.SaveFile({folder, suggested, QStringLiteral("Планы Orvanta|*.plan")});
  if (!file) return;
  // Always in the program's own format: an imported original is never written over.
  if (!file->endsWith(QStringLiteral(".plan"), Qt::CaseInsensitive)) *file += QStringLiteral(".plan");
  Plan saved = Shown;
  // The plan takes its name from the file, so a plan saved as evening.plan is called evening
  // whatever it was called before.
  saved.name = QFileInfo(*file).completeBaseName();
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
  // an existing plan as it was.
  QSaveFile out(*file);
  if (!out.open(QIODevice::WriteOnly) || out.write(WritePlanText(saved)) < 0 || !out.commit())
    throw AppError(QStringLiteral("Unable to write to %1").arg(*file).toStdString());
  // The saved file becomes the choice for sessions, and ShowChosen then reloads it and clears
  // Edited.
  Plans.Choose(*file);
  ShowChosen();
}

void TPlanForm::SwitchClick() {
  SessionPlan& plans = Plans;
  plans.SetOn(!plans.On());
  ShowSwitch();
  PlayClick(Ctx(), "sounds\\tumbler1.wav");
}

// With kScreen at 254 by 128 this is 214 by 90 pixels. The margins hold the hertz labels on the
// left, the minutes below and the heading above; DrawScreen relies on them.
QRectF TPlanForm::PlotArea() const { return QRectF(30, 20, kScreen.width() - 40, kScreen.height() - 38); }

double TPlanForm::AxisSeconds() const {
  // During a drag the frozen scale wins. Otherwise moving the last point would change the plan's
  // length, and with it the scale under the cursor.
  if (axis_ > 0) return axis_;
  const double minutes = std::max(1.0, Shown.LengthSeconds() / 60);
  // A tenth is added as room to drag the end further, then rounded up to a whole division: 27
  // minutes give 29.7, a step of 5 and an axis of 30 minutes, or 1800 seconds.
  const double step = MinuteStep(minutes * 1.1);
  return std::ceil(minutes * 1.1 / step) * step * 60;
}

QPointF TPlanForm::ToScreen(const PlanPoint& p) const {
  const QRectF a = PlotArea();
  return {a.left() + p.seconds / AxisSeconds() * a.width(), a.bottom() - p.hz / kPlanMaxHz * a.height()};
}

// The inverse of ToScreen, limited to the plot and rounded to whole seconds and tenths of a hertz.
// On an axis of 1800 seconds, x = 137 is (137 - 30) / 214 = 0.5, so 900 seconds.
PlanPoint TPlanForm::FromScreen(QPointF at) const {
  const QRectF a = PlotArea();
  const double seconds = std::round(std::clamp((at.x() - a.left()) / a.width(), 0.0, 1.0) * AxisSeconds());
  const double hz = std::round(std::clamp((a.bottom() - at.y()) / a.height() * kPlanMaxHz, kPlanMinHz, kPlanMaxHz) * 10) / 10;
  return {seconds, hz};
}

std::optional<size_t> TPlanForm::PointNear(QPointF at) const {
  std::optional<size_t> best;
  double bestDistance = kNear;
  for (size_t i = 0; i < Shown.points.size(); ++i) {
    const QPointF d = ToScreen(Shown.points[i]) - at;
    const double distance = std::hypot(d.x(), d.y());
    // Equal distances go to the later point, the one drawn on top where two coincide.
    if (distance <= bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

std::optional<size_t> TPlanForm::SegmentNear(QPointF at) const {
  for (size_t i = 0; i + 1 < Shown.points.size(); ++i) {
    const QPointF a = ToScreen(Shown.points[i]), b = ToScreen(Shown.points[i + 1]);
    // Segments less than a pixel wide are passed over, which also keeps the division below from a
    // zero width. Nearness is measured vertically, at the x of the press.
    if (at.x() < a.x() || at.x() > b.x() || b.x() - a.x() < 1) continue;
    const double y = a.y() + (b.y() - a.y()) * (at.x() - a.x()) / (b.x() - a.x());
    if (std::abs(y - at.y()) <= kNear) return i;
  }
  return std::nullopt;
}

void TPlanForm::ScreenMouseDown(Qt::MouseButton button, int x, int y) {
  const QPointF at(x, y);
  if (Shown.points.empty()) return;
  // Points are looked for before segments, so a press on a point takes hold of it and does not add
  // another beside it.
  const std::optional<size_t> point = PointNear(at);
  if (button == Qt::RightButton) {
    // Two points stay: a plan needs a length.
    if (point && Shown.points.size() > 2) {
      Shown.points.erase(Shown.points.begin() + static_cast<std::ptrdiff_t>(*point));
      // A plan starts at second 0, so the new first point is moved there; the others keep their
      // times.
      if (*point == 0) Shown.points.front().seconds = 0;
      Edited = true;
      DrawScreen();
    }
    return;
  }
  if (button != Qt::LeftButton) return;
  // The scale is frozen before a point is added or moved, so the whole drag is measured on the
  // axis the user pressed on. A press that hits nothing releases it again.
  axis_ = AxisSeconds();
  if (point) {
    dragged_ = point;
  } else if (const std::optional<size_t> segment = SegmentNear(at)) {
    const PlanPoint added = FromScreen(at);
    Shown.points.insert(Shown.points.begin() + static_cast<std::ptrdiff_t>(*segment + 1), added);
    dragged_ = *segment + 1;
    // Marked here because ScreenMouseMove returns early when the position it computes equals the
    // point just inserted.
    Edited = true;
    ScreenMouseMove(x, y);
  } else {
    axis_ = 0;
  }
}

void TPlanForm::ScreenMouseMove(int x, int y) {
  if (!dragged_) return;
  const size_t i = *dragged_;
  PlanPoint p = FromScreen(QPointF(x, y));
  // A point stays between its neighbours; the first stays at the start.
  const double before = i > 0 ? Shown.points[i - 1].seconds : 0;
  // The last point may go as far as the end of the frozen axis. Lengthening a plan further takes
  // another drag: pulled out to 30 minutes, it gets an axis of 35 after the release.
  const double after = i + 1 < Shown.points.size() ? Shown.points[i + 1].seconds : AxisSeconds();
  p.seconds = i == 0 ? 0 : std::clamp(p.seconds, before, after);
  // The last point sets the plan's length, so it is kept at one second or later.
  if (i + 1 == Shown.points.size()) p.seconds = std::max(p.seconds, std::max(before, 1.0));
  // A press without a real move, or one held back by a limit, leaves the plan unmarked and the
  // screen undrawn.
  if (Shown.points[i] == p) return;
  Shown.points[i] = p;
  Edited = true;
  DrawScreen();
}

void TPlanForm::ScreenMouseUp() {
  dragged_.reset();
  // Released before drawing, so the redraw already uses a scale fitted to the new length.
  axis_ = 0;
  DrawScreen();
}

void TPlanForm::DrawScreen() {
  // Each drawing starts from a fresh cut of the panel's own picture, so nothing of the previous
  // curve remains.
  QImage picture = Image1->Picture().copy(kScreen);
  if (picture.isNull()) return;
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF a = PlotArea();
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(9);
  p.setFont(small);
  // Axes: hertz up the left, minutes along the bottom.
  for (const int hz : {0, 5, 10, 15}) {
    const double y = a.bottom() - hz / kPlanMaxHz * a.height();
    p.setPen(QPen(kGrid, 0.8));
    p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    p.setPen(kLabel);
    p.drawText(QRectF(2, y - 6, a.left() - 6, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(hz));
  }
  const double axisMinutes = AxisSeconds() / 60, step = MinuteStep(axisMinutes);
  // The small allowance keeps the last grid line when adding up the steps or dividing the axis
  // leaves a rounding error.
  for (double m = 0; m <= axisMinutes + 1e-9; m += step) {
    const double x = a.left() + m / axisMinutes * a.width();
    p.setPen(QPen(kGrid, 0.8));
    p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
    p.setPen(kLabel);
    p.drawText(QRectF(x - 20, a.bottom() + 2, 40, 12), Qt::AlignCenter, QString::number(m));
  }
  p.drawText(QRectF(2, a.top() - 14, 40, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Гц"));
  p.drawText(QRectF(a.right() - 40, a.bottom() - 13, 38, 12), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("мин"));
  // The plan's name and length.
  QFont title = small;
  title.setPixelSize(10);
  title.setBold(true);
  p.setFont(title);
  p.setPen(kTrace);
  const QString heading = Shown.points.empty()
                              ? Shown.name
                              : QStringLiteral("%1%2 · %3").arg(Shown.name, Edited ? QStringLiteral(" *") : QString(),
                                                                LengthText(Shown.LengthSeconds()));
  p.drawText(QRectF(a.left(), 3, a.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(title).elidedText(heading, Qt::ElideRight, static_cast<int>(a.width())));
  if (!Shown.points.empty()) {
    QPainterPath path;
    for (size_t i = 0; i < Shown.points.size(); ++i) {
      const QPointF at = ToScreen(Shown.points[i]);
      i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    p.setBrush(Qt::NoBrush);
    // Three strokes over the same path, from wide and faint to thin and bright, give the trace its
    // glow.
    p.setPen(QPen(QColor(255, 150, 40, 60), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 176, 70, 150), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 236, 190), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // The points one can take hold of; fewer than one per three pixels.
    if (Shown.points.size() <= static_cast<size_t>(a.width() / 3)) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 220, 150));
      for (const PlanPoint& point : Shown.points) p.drawEllipse(ToScreen(point), 2.2, 2.2);
    }
    // Where a session on this plan is now.
    const TTextForm& text = *forms_.TextForm;
    // The mark is drawn if the session follows exactly the plan on the screen; over an edited or
    // different curve it would show a false place. Past the plan's end it rests on the last point.
    if (text.isVisible() && text.FollowedPlan() && !Edited && *text.FollowedPlan() == Shown) {
      const double seconds = std::min(text.PlanSeconds(), Shown.LengthSeconds());
      const QPointF at = ToScreen({seconds, Shown.FrequencyAt(seconds)});
      p.setBrush(QColor(255, 90, 40, 90));
      p.drawEllipse(at, 7, 7);
      p.setBrush(QColor(255, 250, 230));
      p.drawEllipse(at, 3, 3);
    }
  }
  p.end();
  Screen->SetPicture(picture);
}
