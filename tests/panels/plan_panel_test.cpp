// The plan panel: the selector, loading and saving through the dialogs, the
// editing on the plotter, its switch, and its tumbler and reset on the
// manual-mode switchboard.
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "panels/man_mode_form.h"
#include "panels/plan_form.h"
#include "plans/builtin_plans.h"
#include "support/program_fixture.h"

namespace {

class PlanPanelTest : public ProgramFixture {
 protected:
  QString Folder() const { return QString::fromStdString((program.dir.path() / "Plans").string()); }
  QString Write(const QString& name, const std::string& text) {
    std::filesystem::create_directories(Folder().toStdString());
    const QString path = Folder() + u'/' + name;
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
  }
  static std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Where a plan point is drawn, in the screen control's pixels.
  QPoint At(double seconds, double hz) {
    const QRectF a(30, 20, TPlanForm::kScreen.width() - 40, TPlanForm::kScreen.height() - 38);
    const double axis = 60.0 * 50;  // the 37-minute built-in's axis: 0 to 50 minutes
    return QPointF(a.left() + seconds / axis * a.width(), a.bottom() - hz / 15 * a.height()).toPoint();
  }
  TPlanForm& panel = *f.PlanForm;
  SessionPlan& plans = f.PlanForm->Plans;
};

TEST_F(PlanPanelTest, TheSelectorStepsThroughTheBuiltInsAndTheUsersPlans) {
  const QString mine = Write("Мой.plan", "0:00 8\n10:00 4\n");
  Write("broken.plan", "0:00 x\n");
  panel.show();
  EXPECT_EQ(plans.Choice(), BuiltInPlanName(0));
  EXPECT_EQ(panel.Shown, BuiltInPlan(0, 27));
  const QStringList choices = panel.Choices();
  ASSERT_EQ(choices.size(), BuiltInPlanCount() + 2);
  EXPECT_EQ(choices.mid(BuiltInPlanCount()), QStringList({Folder() + "/broken.plan", mine}));
  panel.Step(-1);
  EXPECT_EQ(plans.Choice(), mine);
  EXPECT_EQ(panel.Shown.name, QStringLiteral("Мой"));
  EXPECT_EQ(panel.Shown.LengthSeconds(), 600);
  // The broken one is reported with its line and stepped over.
  panel.PrevBut->ReplayPress(Qt::LeftButton, 10, 10);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "Plan \"broken.plan\", line 1: \"x\" is no frequency.");
  EXPECT_EQ(plans.Choice(), BuiltInPlanName(BuiltInPlanCount() - 1));
  panel.NextBut->ReplayPress(Qt::LeftButton, 10, 10);
  EXPECT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(plans.Choice(), mine);
  panel.Step(1);
  EXPECT_EQ(plans.Choice(), BuiltInPlanName(0)) << "round to the first again";
}

TEST_F(PlanPanelTest, AnImportIsShownWithItsNotesAndSavedAsTheUsersOwnOriginalUntouched) {
  const std::string gnaural =
      "<?xml version=\"1.0\"?>\n<schedule><loops>1</loops>"
      "<voice><type>1</type><entries><entry duration=\"60\" beatfreq=\"0\"/></entries></voice>"
      "<voice><type>0</type><entries><entry duration=\"600\" beatfreq=\"10\"/>"
      "<entry duration=\"1200\" beatfreq=\"4\"/></entries></voice></schedule>\n";
  const QString imported = Write("night.gnaural", gnaural);
  platform.fileAnswers.push_back(imported);
  panel.LoadClick();
  ASSERT_EQ(platform.fileRequests.size(), 1u);
  EXPECT_EQ(platform.fileRequests[0].initialDir, Folder());
  for (const char* pattern : {"*.plan", "*.gnaural", "*.sbg"})
    EXPECT_TRUE(platform.fileRequests[0].filter.contains(QLatin1String(pattern))) << pattern;
  EXPECT_EQ(plans.Choice(), imported);
  EXPECT_EQ(panel.Shown.points, (std::vector<PlanPoint>{{0, 10}, {600, 4}, {1800, 10}}));
  ASSERT_EQ(platform.messages.size(), 1u) << "the noise voice left out, said once";
  EXPECT_TRUE(platform.messages[0].startsWith("Plan \"night.gnaural\": Only its first beat voice")) << platform.messages[0].toStdString();

  // Saved under a name without an ending: the own format, beside the others.
  platform.saveAnswers.push_back(Folder() + "/Ночь");
  panel.SaveClick();
  ASSERT_EQ(platform.saveRequests.size(), 1u);
  EXPECT_EQ(platform.saveRequests[0].fileName, Folder() + "/night.plan");
  const QString saved = Folder() + "/Ночь.plan";
  const PlanRead again = ReadPlanFile(saved);
  EXPECT_EQ(again.plan.points, panel.Shown.points);
  EXPECT_EQ(again.plan.name, QStringLiteral("Ночь"));
  EXPECT_EQ(plans.Choice(), saved);
  EXPECT_EQ(Slurp(imported), gnaural) << "the original is never written";
  // A cancelled dialog changes nothing.
  panel.LoadClick();
  EXPECT_EQ(plans.Choice(), saved);
}

TEST_F(PlanPanelTest, PointsAreDraggedAddedAndRemovedOnThePlotter) {
  plans.Choose(QStringLiteral("Погружение с пробуждением"));  // 0 10, 10 6, 15 4.5, 30 4.5, 35 10, 37 12
  panel.show();
  const Plan original = panel.Shown;
  // The 10-minute point dragged up to 8 Hz.
  const QPoint from = At(600, 6);
  panel.ScreenMouseDown(Qt::LeftButton, from.x(), from.y());
  const QPoint to = At(600, 8);
  panel.ScreenMouseMove(to.x(), to.y());
  panel.ScreenMouseUp();
  ASSERT_EQ(panel.Shown.points.size(), original.points.size());
  EXPECT_NEAR(panel.Shown.points[1].hz, 8, 0.2);
  EXPECT_NEAR(panel.Shown.points[1].seconds, 600, 20);
  EXPECT_TRUE(panel.Edited);
  // A click on the curve between 15 and 30 minutes adds a point there.
  const QPoint on = At(1320, 4.5);
  panel.ScreenMouseDown(Qt::LeftButton, on.x(), on.y());
  panel.ScreenMouseUp();
  ASSERT_EQ(panel.Shown.points.size(), original.points.size() + 1);
  EXPECT_NEAR(panel.Shown.points[3].seconds, 1320, 20);
  // A click away from the curve adds nothing; a right click removes a point.
  const QPoint away = At(1320, 13);
  panel.ScreenMouseDown(Qt::LeftButton, away.x(), away.y());
  panel.ScreenMouseUp();
  EXPECT_EQ(panel.Shown.points.size(), original.points.size() + 1);
  const QPoint last = At(2220, 12);
  panel.ScreenMouseDown(Qt::RightButton, last.x(), last.y());
  ASSERT_EQ(panel.Shown.points.size(), original.points.size());
  EXPECT_EQ(panel.Shown.LengthSeconds(), 2100) << "the last point gone, the plan ends at the one before";
  // Points keep their order while dragged: the 15-minute one cannot pass the 10-minute one.
  const QPoint third = At(900, 4.5);
  panel.ScreenMouseDown(Qt::LeftButton, third.x(), third.y());
  const QPoint past = At(100, 4.5);
  panel.ScreenMouseMove(past.x(), past.y());
  panel.ScreenMouseUp();
  for (size_t i = 1; i < panel.Shown.points.size(); ++i)
    EXPECT_LE(panel.Shown.points[i - 1].seconds, panel.Shown.points[i].seconds);
  // Another choice drops the edit; the built-in itself never changed.
  panel.Step(1);
  panel.Step(-1);
  EXPECT_EQ(panel.Shown, original);
  EXPECT_FALSE(panel.Edited);
}

TEST_F(PlanPanelTest, TheSwitchTheNinthTumblerAndTheReset) {
  TManModeForm& board = *f.ManModeForm;
  EXPECT_FALSE(plans.On());
  panel.PlanSwitch->ReplayPress(Qt::LeftButton, 20, 20);
  EXPECT_TRUE(plans.On());
  EXPECT_TRUE(Shows(panel.PlanSwitch, "textures\\tumbler1.png"));
  board.SwitchClick(8);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(Shows(board.Switches[8], "textures\\tumbler1.png"));
  board.Reset();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(plans.On()) << "the reset turns the plan off";
  EXPECT_TRUE(Shows(panel.PlanSwitch, "textures\\tumbler0.png"));
  EXPECT_TRUE(Shows(board.Switches[8], "textures\\tumbler0.png"));
  EXPECT_EQ(panel.pos().y(), 126);
  board.SwitchClick(8);
  EXPECT_TRUE(panel.isVisible());
}

}  // namespace
