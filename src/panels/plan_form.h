#pragma once

#include <QTimer>

#include <optional>

#include "panels/instrument_panel.h"
#include "plans/plan.h"
#include "sessions/session_plan.h"

// The plan panel: a plotter screen with the chosen plan's curve, a selector
// through the built-in and the user's plans, loading and saving, and the
// switch that makes sessions follow the plan. The curve is edited on the
// screen: a point dragged, a click on the curve adds one, a right click
// removes one; «сохранить» keeps the result as the user's own plan.
class TPlanForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TPlanForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;
  QPoint LaidOutPlace() const override;
  void FormDestroy() override;

  // The plan chosen for sessions; kept here, read and written with the panel.
  SessionPlan Plans;

  // The plans the selector steps through: the built-ins' names, then the
  // user's files, then the chosen file if it lies elsewhere.
  QStringList Choices() const;
  void Step(int by);
  void StepBack();
  void StepOn();
  void LoadClick();
  void SaveClick();
  void SwitchClick();
  // Shows the chosen plan afresh, dropping an edit that was not saved.
  void ShowChosen();
  void ShowSwitch();

  // The plotter, in the screen's pixels.
  void ScreenMouseDown(Qt::MouseButton button, int x, int y);
  void ScreenMouseMove(int x, int y);
  void ScreenMouseUp();
  void DrawScreen();

  // What the screen shows; edited, until saved or another plan is chosen.
  Plan Shown;
  bool Edited = false;

  ImageControl* Screen = nullptr;
  ImageControl* PrevBut = nullptr;
  ImageControl* NextBut = nullptr;
  ImageControl* LoadBut = nullptr;
  ImageControl* SaveBut = nullptr;
  ImageControl* PlanSwitch = nullptr;

  static constexpr QRect kScreen{14, 14, 254, 128};

 private:
  void Press(ImageControl* button, void (TPlanForm::*action)());
  QRectF PlotArea() const;
  double AxisSeconds() const;
  QPointF ToScreen(const PlanPoint& p) const;
  PlanPoint FromScreen(QPointF at) const;
  std::optional<size_t> PointNear(QPointF at) const;
  std::optional<size_t> SegmentNear(QPointF at) const;
  double SessionMinutes() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::optional<size_t> dragged_;
  double axis_ = 0;  // the time axis, fixed while a point is dragged
  QTimer sessionMark_;  // the session's point on the curve, while one runs
};
