#include <QTest>
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "platform/font_chooser.h"
#include "platform/qt_platform.h"
#include "support/test_env.h"

namespace {

TEST(FontChooser, UnchangedChoiceKeepsTheStoredFontAndApplyReportsTheCurrentOne) {
  SampleFont start;  // "Times New Roman": installed under another family name
  start.size = 36;
  start.color = 0x123456;
  start.style = {true, false, true, false};
  std::vector<SampleFont> applied;
  FontChooser chooser(start, [&](const SampleFont& f) { applied.push_back(f); });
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
  EXPECT_EQ(applied[0].color, 0x123456);

  // Esc in the font list closes the whole chooser, not just the list.
  chooser.show();
  QTest::keyClick(chooser.findChild<QFontDialog*>(), Qt::Key_Escape);
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(chooser.result(), QDialog::Rejected);
  EXPECT_FALSE(chooser.findChild<QFontDialog*>()->isHidden());
}

TEST(FileFilter, PairsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter(QString::fromUtf8("TXT файлы|*.txt|Все файлы|*.*")),
            QString::fromUtf8("TXT файлы (*.txt);;Все файлы (*)"));
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pictures|*.png;*.jpg")), QStringLiteral("Pictures (*.png *.jpg)"));
}

TEST(Pointer, OverOurWindowsItsEventsTellWhereItIsElsewhereTheDisplayIsAsked) {
  QtPlatform platform;
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCursor::setPos(5, 5);
  const QPoint display = QCursor::pos();
  QTest::mouseMove(window.windowHandle(), QPoint(40, 30));
  EXPECT_EQ(platform.CursorPos(), window.mapToGlobal(QPoint(40, 30)));
  QTest::mouseMove(window.windowHandle(), QPoint(250, 150));
  EXPECT_EQ(platform.CursorPos(), window.mapToGlobal(QPoint(250, 150)));
  platform.SetCursorPos(QPoint(120, 130));
  EXPECT_EQ(platform.CursorPos(), QPoint(120, 130)) << "a warp is known at once";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(window.windowHandle(), &leave);
  EXPECT_EQ(platform.CursorPos(), QCursor::pos()) << "gone from our windows: asked of the display";
  EXPECT_NE(QCursor::pos(), display);  // the warp above reached the display too
}

// A resumed session comes back alone, in front of nothing of ours; the rest
// comes back with the application.
TEST(MinimiseAndRestore, OneWindowComesBackAloneAndTheOthersWithTheApplication) {
  QtPlatform platform;
  QWidget panel, session, hidden;
  for (QWidget* w : {&panel, &session}) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  QWidget overlay;  // hidden after its minimise, as at the end of the intro's fade
  overlay.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
  platform.MinimizeApp();
  ASSERT_TRUE(panel.isMinimized());
  ASSERT_TRUE(session.isMinimized());
  EXPECT_FALSE(hidden.isMinimized()) << "a hidden window was minimised";
  overlay.hide();
  platform.RestoreWindow(&session);
  EXPECT_TRUE(session.isVisible());
  EXPECT_FALSE(session.isMinimized());
  EXPECT_TRUE(panel.isMinimized());
  platform.RestoreApp();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_FALSE(panel.isMinimized());
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_FALSE(overlay.isVisible()) << "a window hidden since its minimise came back";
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
