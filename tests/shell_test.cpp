// Panel windows, picture controls and the error guard.
#include <QTest>
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPushButton>

#include "shell/app_error.h"
#include "shell/font_chooser.h"
#include "shell/qt_platform.h"
#include "shell/panel_window.h"
#include "shell/toggles.h"
#include "support/test_env.h"

namespace {

struct SnapCase {
  QRect window;
  QRect area;
  QPoint expected;
};

// The pull works on both sides of an edge and ends before ten pixels: x 9 and x -9 both go to 0,
// while x 10 stays. Right and bottom are measured from the window's far edge, so at x 1171 a 100
// wide window ends at 1271, 9 short of 1280, and moves to 1180.
TEST(Snap, EdgesWithinTenPixelsLandOnTheWorkArea) {
  const QRect area(0, 0, 1280, 994);  // a task bar of 30 pixels at the bottom
  const SnapCase cases[] = {
      {{9, 50, 100, 100}, area, {0, 50}},       // left edge 9 away: snaps
      {{10, 50, 100, 100}, area, {10, 50}},     // 10 away: stays
      {{-9, 50, 100, 100}, area, {0, 50}},      // just beyond the edge snaps back
      {{1171, 50, 100, 100}, area, {1180, 50}}, // right edge 9 away
      {{1170, 50, 100, 100}, area, {1170, 50}},
      {{300, 5, 100, 100}, area, {300, 0}},     // top
      {{300, 885, 100, 100}, area, {300, 894}}, // bottom edge 9 above the task bar
      {{1285, 3, 100, 100}, {1280, 0, 1024, 768}, {1280, 0}},  // second monitor
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapToWorkArea(c.window, c.area).topLeft(), c.expected) << c.window.x() << "," << c.window.y();
}

// ArrowKeyStep changes its first argument in place and returns whether the key is one it handles.
// 37 and 40 take one off, 38 and 39 add one. A key that meets the end of the range still counts as
// handled: 1 with key 37 stays 1 and returns true, whereas key 65 returns false.
TEST(ValueKeys, ArrowsMoveByOneWithinTheRange) {
  struct Case {
    int value, key, expected;
    bool handled;
  };
  // The rows with 0 and 31 start outside 1 to 30. A step towards the range is taken (0 becomes 1,
  // 31 becomes 30), while a step away changes nothing: 0 with key 37 stays 0 and is not pulled up
  // to 1.
  const Case cases[] = {
      {14, 37, 13, true}, {14, 40, 13, true}, {14, 38, 15, true}, {14, 39, 15, true},
      {1, 37, 1, true},   {30, 38, 30, true}, {14, 65, 14, false},
      {0, 39, 1, true},   {0, 37, 0, true},   {31, 40, 30, true},  // stored out of range: towards it
  };
  for (const auto& c : cases) {
    int value = c.value;
    EXPECT_EQ(ArrowKeyStep(value, c.key, 1, 30), c.handled);
    EXPECT_EQ(value, c.expected) << c.value << " key " << c.key;
  }
  int v = 30;
  WheelStep(v, true, 1, 30);
  EXPECT_EQ(v, 30);
  WheelStep(v, false, 1, 30);
  EXPECT_EQ(v, 29);
}

class PanelTest : public ::testing::Test {
 protected:
  // Built anew for each test, since the fixture is. It must stay above ctx: members are
  // initialised in the order they are declared, and ctx is a reference into it.
  TestProgram program;
  AppContext& ctx = program.ctx;
};

TEST_F(PanelTest, DragKeepsThePressedPointUnderThePointer) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* face = window.AddImage("Image1", 0, 0, 186, 358);
  ImageControl* display = window.AddImage("nums", 23, 5, 133, 69);
  face->Load("Textures\\FreqEq\\panel.png");
  window.BindDrag(face);
  window.BindDrag(display);
  window.MoveTo(200, 100);
  window.show();

  // The display sits at (23, 5), so its point (10, 10) is (33, 15) in the window. Without the
  // control's offset the window would jump by that much at the first move.
  QTest::mousePress(display, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(window.Dragging);
  EXPECT_EQ(window.GrabX, 33);
  EXPECT_EQ(window.GrabY, 15);
  // The move takes the pointer from the platform, not from the event: (533, 415) minus (33, 15) is
  // (500, 400), while the event's own point (20, 20) would have shifted the window by only 10 each
  // way.
  program.platform.cursor = QPoint(533, 415);
  QTest::mouseMove(display, QPoint(20, 20));
  EXPECT_EQ(window.pos(), QPoint(500, 400));
  QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(window.Dragging);

  // Near the left edge the window snaps onto it.
  QTest::mousePress(face, Qt::RightButton, {}, QPoint(40, 40));
  EXPECT_TRUE(window.Dragging) << "any button starts a drag";
  program.platform.cursor = QPoint(47, 300);
  QTest::mouseMove(face, QPoint(41, 41));
  EXPECT_EQ(window.pos(), QPoint(0, 260));
  QTest::mouseRelease(face, Qt::RightButton, {}, QPoint(41, 41));
  EXPECT_FALSE(window.Dragging);
}

TEST_F(PanelTest, WindowTakesTheSizeOfItsPictures) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* face = window.AddImage("Image1", 0, 0, 10, 10);
  face->AutoSize = true;
  face->Load("Textures\\Amp\\3.png");
  EXPECT_EQ(window.size(), QSize(186, 391));
}

// Hint names the group and Tag holds the state. Selecting b clears a, which shares Hint "1", and
// must leave the control in group "2" and the check box as they were.
TEST_F(PanelTest, RadioSelectionTouchesOnlyItsGroup) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* a = window.AddImage("radio1", 0, 0, 18, 18);
  ImageControl* b = window.AddImage("radio2", 0, 20, 18, 18);
  ImageControl* other = window.AddImage("radio3", 0, 40, 18, 18);
  ImageControl* box = window.AddImage("check1", 0, 60, 36, 36);
  a->Hint = b->Hint = "1";
  other->Hint = "2";
  a->Tag = other->Tag = box->Tag = 1;
  SelectRadio(window, *b);
  EXPECT_EQ(a->Tag, 0);
  EXPECT_EQ(b->Tag, 1);
  EXPECT_EQ(other->Tag, 1);
  EXPECT_EQ(box->Tag, 1);
  EXPECT_EQ(b->Picture(), LoadPicture(ctx, kRadioOn));
  EXPECT_EQ(a->Picture(), LoadPicture(ctx, kRadioOff));

  ToggleCheck(*box);
  EXPECT_EQ(box->Tag, 0);
  EXPECT_EQ(box->Picture(), LoadPicture(ctx, kCheckOff));
  box->Tag = 2;  // any non-zero Tag counts as on
  // Toggling tests for zero and does not count: from 2 the result is 0, where 1 minus the Tag
  // would give -1.
  ToggleCheck(*box);
  EXPECT_EQ(box->Tag, 0);
}

TEST_F(PanelTest, PictureButtonStates) {
  PanelWindow window(ctx, QStringLiteral("w"));
  PictureButton button{window.AddImage("Image19", 0, 0, 16, 16),
                       {"Textures\\cl0.png", "Textures\\cl1.png", "Textures\\cl2.png"}};
  button.Release();
  button.Hover();
  EXPECT_EQ(button.image->Tag, 1);
  EXPECT_EQ(button.image->Picture(), LoadPicture(ctx, "textures\\CL1.PNG"));
  button.Unhover();
  EXPECT_EQ(button.image->Tag, 0);
  button.Press();
  button.Unhover();
  EXPECT_EQ(button.image->Tag, 2) << "a pressed button stays pressed";
  button.Hover();
  EXPECT_EQ(button.image->Tag, 2);
}

// Guard runs the function, catches the error from Load and hands its text to the platform as one
// message. It undoes nothing: the Tag set before the failure keeps 5, the picture stays because
// Load fails before replacing it, and the line after Load is not reached.
TEST_F(PanelTest, MissingPictureIsReportedAndTheOldOneStays) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* image = window.AddImage("Image1", 0, 0, 18, 18);
  image->Load(kRadioOn);
  const QImage before = image->Picture();
  bool reachedAfterLoad = false;
  Guard(program.platform, [&] {
    image->Tag = 5;
    image->Load("Textures\\missing.png");
    reachedAfterLoad = true;
  });
  EXPECT_FALSE(reachedAfterLoad);
  EXPECT_EQ(image->Tag, 5) << "what was changed before the failing step stays changed";
  EXPECT_EQ(image->Picture(), before);
  ASSERT_EQ(program.platform.messages.size(), 1u);
  const QString expected = QStringLiteral("Cannot open file \"%1/Textures/missing.png\".")
                               .arg(QString::fromStdString(program.dir.path().string()));
  EXPECT_TRUE(program.platform.messages[0].startsWith(expected)) << program.platform.messages[0].toStdString();
}

// The press is given as a point in the window, not sent to a control, because which control
// receives it is the matter under test. (20, 20) lies inside both: the knob covers 10 to 59 and
// was added later, so it is on top.
TEST_F(PanelTest, DisabledPictureLetsThePressThroughToThePictureBeneath) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* face = window.AddImage("Image1", 0, 0, 100, 100);
  ImageControl* knob = window.AddImage("Control", 10, 10, 50, 50);
  face->Load("Textures\\Amp\\1.png");
  int knobPresses = 0;
  knob->OnMouseDown = [&](Qt::MouseButton, int, int) { ++knobPresses; };
  window.BindDrag(face);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Mouse mouse(&window);
  knob->SetEnabled(false);
  mouse.Press({20, 20});
  EXPECT_EQ(knobPresses, 0);
  EXPECT_TRUE(window.Dragging);
  mouse.Release();
  knob->SetEnabled(true);
  mouse.Press({20, 20});
  EXPECT_EQ(knobPresses, 1);
  mouse.Release();
}

TEST_F(PanelTest, TransparentColourIsSeeThrough) {
  PanelWindow window(ctx, QStringLiteral("w"));
  ImageControl* face = window.AddImage("Image1", 0, 0, 10, 10);
  face->AutoSize = true;
  face->Load("Textures\\Gen\\board.png");  // lime outside its rounded corners
  window.SetTransparentColor(QColor(0, 255, 0));
  const QRegion shape = window.mask();
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(429, 838)));
  EXPECT_TRUE(shape.contains(QPoint(215, 420)));
  EXPECT_TRUE(shape.contains(QPoint(20, 0)));
}

TEST(HotZone, RedOutlineAndMaroonHatchOverThePicture) {
  QImage picture(60, 60, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QRect zone(10, 10, 30, 20);  // 10..39 x 10..29
  DrawHotZone(picture, zone);
  EXPECT_EQ(QColor(picture.pixel(10, 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(picture.pixel(39, 29)), QColor(Qt::red));
  EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(Qt::white)) << "outside the zone nothing changes";
  int maroon = 0, white = 0;
  for (int y = 11; y < 29; ++y)
    for (int x = 11; x < 39; ++x) {
      const QColor c(picture.pixel(x, y));
      if (c == QColor(0x80, 0, 0)) ++maroon;
      if (c == QColor(Qt::white)) ++white;
    }
  EXPECT_GT(maroon, 20);
  EXPECT_GT(white, maroon) << "the picture shows between the lines";
  // Rising to the right: along a hatch line x + y stays constant.
  for (int y = 11; y < 29; ++y)
    for (int x = 11; x < 39; ++x)
      if (QColor(picture.pixel(x, y)) == QColor(0x80, 0, 0) && x + 1 < 39 && y - 1 > 10) {
        // The limits keep the neighbour inside the outline. If (20, 20) is maroon, (21, 19) must
        // be too; at x 38 or y 11 the neighbour would be a pixel of the red outline and is not
        // checked.
        EXPECT_EQ(QColor(picture.pixel(x + 1, y - 1)), QColor(0x80, 0, 0)) << x << "," << y;
      }
}

TEST(FontChooser, UnchangedChoiceKeepsTheStoredFontAndApplyReportsTheCurrentOne) {
  SampleFont start;  // "Times New Roman": installed under another family name
  start.size = 36;
  start.color = 0x123456;
  start.style = {true, false, true, false};
  std::vector<SampleFont> applied;
  FontChooser chooser(start, [&](const SampleFont& f) { applied.push_back(f); });
  // Nothing was touched, so the stored font comes back whole, name included, and not the one
  // installed in its place.
  EXPECT_EQ(chooser.Chosen(), start);
  {
    // The program runs with the toolkit in Russian, which renames the styles it asks for.
    QTranslator russian;
    ASSERT_TRUE(russian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&russian);
    FontChooser translated(start, {});
    QCoreApplication::removeTranslator(&russian);
    EXPECT_EQ(translated.Chosen(), start);
  }

  QFont other = chooser.findChild<QFontDialog*>()->currentFont();
  other.setFamily(QStringLiteral("Liberation Sans"));
  other.setPointSize(20);
  other.setStyleName({});  // the style comes from the flags below, not the name
  other.setItalic(true);
  chooser.findChild<QFontDialog*>()->setCurrentFont(other);
  chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].name, "Liberation Sans");
  EXPECT_EQ(applied[0].size, 20);
  EXPECT_TRUE(applied[0].style.italic);
  // A QFont carries no colour, so the stored one must be passed on by the chooser itself.
  EXPECT_EQ(applied[0].color, 0x123456);

  // Esc in the font list closes the whole chooser, not just the list.
  chooser.show();
  QTest::keyClick(chooser.findChild<QFontDialog*>(), Qt::Key_Escape);
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(chooser.result(), QDialog::Rejected);
  // Closing must not hide the inner dialog itself, or it would be missing when the chooser is
  // shown again. isHidden is asked because a child of a closed window is not visible in any case.
  EXPECT_FALSE(chooser.findChild<QFontDialog*>()->isHidden());
}

// The text alternates label and pattern, split at the bars. "*.*" becomes "*", so that names
// without a dot match too. Semicolons inside a pattern turn into spaces, while ";;" separates one
// Qt filter from the next.
TEST(FileFilter, PairsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter(QString::fromUtf8("TXT файлы|*.txt|Все файлы|*.*")),
            QString::fromUtf8("TXT файлы (*.txt);;Все файлы (*)"));
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pictures|*.png;*.jpg")), QStringLiteral("Pictures (*.png *.jpg)"));
}

TEST(PowerOff, DryRunAppendsALineAndNeverReachesTheSystem) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("poweroff.log"));
  // Even a fault past the dry run could reach no system bus from here.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test");
  qputenv("ORVANTA_POWEROFF_DRYRUN", file.toLocal8Bit());
  QtPlatform platform;
  EXPECT_TRUE(platform.PowerOff());
  EXPECT_TRUE(platform.PowerOff());
  // Removed before the first assertion that can end the test from here on, so it does not stay set
  // for what runs next in this process.
  qunsetenv("ORVANTA_POWEROFF_DRYRUN");
  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), QByteArray("poweroff\npoweroff\n"));
  // A dry-run file that cannot be written is a refused request.
  qputenv("ORVANTA_POWEROFF_DRYRUN", dir.filePath(QStringLiteral("no/such/folder/log")).toLocal8Bit());
  EXPECT_FALSE(platform.PowerOff());
  qunsetenv("ORVANTA_POWEROFF_DRYRUN");
}

}  // namespace
