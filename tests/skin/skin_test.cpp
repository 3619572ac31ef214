// Panel windows, picture controls and the error guard.
#include <QTest>
#include <gtest/gtest.h>

#include <QBitmap>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>

#include "base/app_error.h"
#include "skin/background_picture.h"
#include "skin/panel_window.h"
#include "skin/toggles.h"
#include "support/test_env.h"

namespace {

struct SnapCase {
  QRect window;
  QRect area;
  QPoint expected;
};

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

TEST(ValueKeys, ArrowsMoveByOneWithinTheRange) {
  struct Case {
    int value, key, expected;
    bool handled;
  };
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

  QTest::mousePress(display, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(window.Dragging);
  EXPECT_EQ(window.GrabX, 33);
  EXPECT_EQ(window.GrabY, 15);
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

// The shape as the panel's face is painted: every picture over the last, then
// the see-through colour cut out of the result.
QRegion PaintedShape(PanelWindow& window, const QColor& key) {
  QImage face(window.size(), QImage::Format_RGB32);
  face.fill(key);
  QPainter p(&face);
  for (ImageControl* image : window.findChildren<ImageControl*>()) {
    if (image->isHidden() || image->Picture().isNull()) continue;
    p.drawImage(image->geometry().topLeft() + image->PaintedRect().topLeft(),
                image->Picture().scaled(image->PaintedRect().size()));
  }
  p.end();
  return QRegion(QBitmap::fromImage(face.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
}

TEST_F(PanelTest, ShapeIsWhatThePaintedFaceShows) {
  const QColor key(0, 255, 0);
  // A picture with see-through pixels in stripes and a hole, so rows differ and repeat.
  const auto striped = [&](QImage::Format format, QColor fill) {
    QImage picture(40, 30, format);
    picture.fill(fill);
    for (int y = 0; y < 30; y += 7)
      for (int x = 0; x < 40; ++x) picture.setPixelColor(x, y, key);
    for (int y = 10; y < 20; ++y)
      for (int x = 15; x < 25; ++x) picture.setPixelColor(x, y, key);
    return picture;
  };
  QImage cutOut(20, 20, QImage::Format_ARGB32);  // clear, see-through-coloured and solid pixels
  cutOut.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if ((x + y) % 3 == 1) cutOut.setPixelColor(x, y, key);
      else if ((x * y) % 5 == 2) cutOut.setPixelColor(x, y, Qt::blue);
  QImage halfSeen(20, 20, QImage::Format_ARGB32);
  halfSeen.fill(QColor(255, 0, 0, 128));
  struct Layer {
    QRect at;
    QImage picture;
    bool stretch = false, hidden = false;
  };
  struct Case {
    const char* name;
    std::vector<Layer> layers;
  };
  const Case cases[] = {
      {"one opaque picture", {{{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::red)}}},
      {"a 24-bit picture over another, offset",
       {{{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::red)},
        {{25, 12, 40, 30}, striped(QImage::Format_RGB888, Qt::yellow)}}},
      {"see-through colour of the upper picture cuts the lower",
       {{{0, 0, 60, 40}, striped(QImage::Format_RGB32, Qt::red).scaled(60, 40)},
        {{5, 5, 20, 20}, [&] { QImage i(20, 20, QImage::Format_RGB32); i.fill(key); return i; }()}}},
      {"clear pixels let the lower picture show",
       {{{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::red)}, {{10, 5, 20, 20}, cutOut}}},
      {"a half-transparent picture", {{{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::red)}, {{5, 5, 20, 20}, halfSeen}}},
      {"a stretched picture", {{{0, 0, 80, 45}, striped(QImage::Format_RGB32, Qt::red), true}}},
      {"a hidden picture counts for nothing",
       {{{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::red)},
        {{0, 0, 40, 30}, striped(QImage::Format_RGB32, Qt::blue).mirrored(), false, true}}},
  };
  for (const Case& c : cases) {
    PanelWindow window(ctx, QStringLiteral("w"));
    window.resize(90, 60);
    int n = 0;
    for (const Layer& layer : c.layers) {
      ImageControl* image = window.AddImage(QStringLiteral("Image%1").arg(++n), layer.at.x(), layer.at.y(),
                                            layer.at.width(), layer.at.height());
      image->Stretch = layer.stretch;
      image->SetPicture(layer.picture);
      if (layer.hidden) image->hide();
    }
    window.resize(90, 60);
    window.SetTransparentColor(key);
    const QRegion expected = PaintedShape(window, key);
    EXPECT_FALSE(expected.isEmpty()) << c.name;
    const QRegion differ = window.mask().xored(expected);
    EXPECT_TRUE(differ.isEmpty()) << c.name << ": differs at " << differ.boundingRect().x() << ","
                                  << differ.boundingRect().y();
  }
}

// Pictures in a folder of the test's own, read through a context that points there.
class PictureFilesTest : public ::testing::Test {
 protected:
  TestProgram program;
  QTemporaryDir dir;
  AppContext ctx{program.ctx.platform, program.ctx.sound, dir.path().toStdString()};

  void Write(const QString& name, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(dir.filePath(name), "PNG"));
  }
  // A picture whose header reads well and whose pixels stop half-way.
  void WriteCut(const QString& name) {
    Write(name, {64, 64}, Qt::red);
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
  }
};

TEST_F(PictureFilesTest, BackgroundPictureDecodesAheadOrWhenTaken) {
  Write("a.png", {30, 20}, Qt::blue);
  for (const bool ahead : {false, true}) {
    BackgroundPicture picture;
    picture.Start(ctx, "A.PNG");  // found in any letter case, like every resource
    if (ahead) picture.DecodeAhead();
    std::optional<std::string> error;
    const QImage image = picture.Take(error);
    EXPECT_EQ(image.size(), QSize(30, 20)) << ahead;
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::blue));
    EXPECT_FALSE(error) << ahead;
    EXPECT_FALSE(picture.Pending());
  }
}

TEST_F(PictureFilesTest, BackgroundPictureFailsAtStartOrReportsTheFirstBrokenBody) {
  BackgroundPicture missing;
  EXPECT_THROW(missing.Start(ctx, "Textures\\none.png"), AppError);
  WriteCut("cut1.png");
  WriteCut("cut2.png");
  for (const bool ahead : {false, true}) {
    BackgroundPicture first, second;
    first.Start(ctx, "cut1.png");
    second.Start(ctx, "cut2.png");
    if (ahead) {
      first.DecodeAhead();
      second.DecodeAhead();
    }
    std::optional<std::string> error;
    EXPECT_TRUE(first.Take(error).isNull());
    EXPECT_TRUE(second.Take(error).isNull());
    ASSERT_TRUE(error) << ahead;
    EXPECT_NE(error->find("cut1.png"), std::string::npos) << *error;
  }
}

TEST_F(PictureFilesTest, StartUpReadsEachPictureOnceUntilForgotten) {
  Write("small.png", {8, 8}, Qt::green);
  Write("large.png", {200, 100}, Qt::yellow);
  WriteCut("cut.png");
  PicturePrefetch prefetch;
  prefetch.Start(ctx.appDir, {"large.png", "cut.png"});
  ctx.prefetch = &prefetch;
  EXPECT_EQ(LoadPicture(ctx, "small.png").size(), QSize(8, 8));
  EXPECT_EQ(LoadPicture(ctx, "large.png").size(), QSize(200, 100));
  // From here on the files are gone: what start-up read stays at hand.
  ASSERT_TRUE(QFile::remove(dir.filePath("small.png")));
  ASSERT_TRUE(QFile::remove(dir.filePath("large.png")));
  EXPECT_EQ(LoadPicture(ctx, "small.png").size(), QSize(8, 8));
  EXPECT_EQ(LoadPicture(ctx, "large.png").size(), QSize(200, 100));
  // A prefetch that failed reads the file again, for its own error.
  try {
    LoadPicture(ctx, "cut.png");
    ADD_FAILURE() << "a broken picture loaded";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("cut.png"), std::string::npos) << e.what();
  }
  prefetch.Forget();
  EXPECT_THROW(LoadPicture(ctx, "small.png"), AppError);
  ctx.prefetch = nullptr;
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
        EXPECT_EQ(QColor(picture.pixel(x + 1, y - 1)), QColor(0x80, 0, 0)) << x << "," << y;
      }
}

}  // namespace
