/*
 * Builds the main panel and keeps its state between runs. The constructor creates the controls and
 * then wires their handlers, LoadDesign gives them their first pictures, FormCreate lays the saved
 * settings over the designed ones, and FormDestroy writes them back. An option's state is the Tag
 * of its picture, 1 for on, and the picture is loaded to match; the interval and the session
 * length live as text in Label3 and Label2. FitToScreen shrinks whatever geometry the controls
 * have at that moment, so a second call would shrink them again.
 */
#include "mainpanel/gen_block_form.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/intro_overlays.h"
#include "app/logo_form.h"
#include "panels/timer_form.h"
#include "skin/convert.h"
#include "settings/ini_file.h"
#include "platform/platform.h"
#include "settings/user_folders.h"

namespace {

// Entry 0 of the tables below is a filler, so that an index equals the number in the control's
// name. Radios 1 to 3 share the hint "1", 4 and 5 have "2", 6 to 9 have "3" and 10 to 13 have "4".
struct TogglePlace {
  int x, y;
  const char* hint;
};

// Designed places of the option pictures, before any scaling.
constexpr std::array<TogglePlace, 14> kRadios{{{0, 0, ""},
                                               {212, 110, "1"},
                                               {212, 158, "1"},
                                               {212, 184, "1"},
                                               {383, 100, "2"},
                                               {383, 125, "2"},
                                               {317, 288, "3"},
                                               {317, 317, "3"},
                                               {317, 345, "3"},
                                               {317, 372, "3"},
                                               {184, 657, "4"},
                                               {184, 684, "4"},
                                               {184, 710, "4"},
                                               {184, 736, "4"}}};
constexpr std::array<QPoint, 6> kChecks{
    {{0, 0}, {375, 150}, {375, 174}, {309, 431}, {309, 456}, {380, 504}}};

// Designed states: automatic mode, pocket watch, random text, every effect on.
constexpr std::array<int, 14> kRadioDesigned{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// check5 is the one that starts off. FormCreate's fallbacks and button2Click repeat these values
// and must change with them.
constexpr std::array<int, 6> kCheckDesigned{0, 1, 1, 1, 1, 0};

constexpr int kLabelPoints = 12;  // the value labels' 16-pixel font

// QFont refuses a pixel size of zero or less, which a strongly scaled-down point size could round
// to, hence the lower bound of 1.
QFont ValueLabelFont(int points) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(std::max(1, PointsToPixels(points)));
  font.setBold(true);
  return font;
}

}  // namespace

// The layout is drawn for a screen 1024 pixels high. At 768 a width of 430 becomes 430 * 768 /
// 1024 = 322, the fraction being dropped. The product is taken in 64 bits so it cannot overflow an
// int.
int ScaleToScreen(int v, int screenHeight) {
  return static_cast<int>(static_cast<long long>(v) * screenHeight / 1024);
}

ShapeControl::ShapeControl(QWidget* parent, const QString& name, QRect geometry) : QWidget(parent) {
  setObjectName(name);
  setGeometry(geometry);
}

// The colour is kept in its stored integer form, which Fill hands back for saving, and is
// converted only when painted.
void ShapeControl::SetFill(int stored) {
  fill_ = stored;
  update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorFromStored(fill_));
}

void ShapeControl::mouseReleaseEvent(QMouseEvent* e) {
  // Qt sends the release to the widget that got the press, even if the pointer has since left it.
  // The rectangle test lets the user slide off to call the click back.
  if (OnMouseUp && rect().contains(e->position().toPoint())) OnMouseUp(e->button());
}

TGenBlockForm::TGenBlockForm(Forms& forms)
    : PanelWindow(forms.ctx, QStringLiteral("GenBlockForm")), forms_(forms) {
  setWindowTitle(QStringLiteral("Orvanta v2.0 - SP1"));
  Image1 = AddImage(QStringLiteral("Image1"), 0, 0, 430, 839);
  Image1->AutoSize = true;
  Image1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
  Image1->OnMouseMove = [this](Qt::MouseButtons, int, int) { Image1MouseMove(); };
  Image1->OnMouseUp = [this](Qt::MouseButton, int, int) { Image1MouseUp(); };

  Shape1 = new ShapeControl(this, QStringLiteral("Shape1"), QRect(150, 629, 43, 20));

  Label1 = new QLabel(QStringLiteral("Пример"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(217, 661, 187, 55);
  Label1->setAlignment(Qt::AlignCenter);
  // Without this the label would not paint the palette's Window colour, and the background that
  // ApplySampleFont sets would not show.
  Label1->setAutoFillBackground(true);

  // The point size is kept as a property so that FitToScreen can scale that number instead of
  // working back from pixels. The labels let the mouse through, so a press on the digits reaches
  // what lies beneath.
  for (QLabel** label : {&Label2, &Label3}) {
    *label = new QLabel(this);
    (*label)->setProperty("points", kLabelPoints);
    (*label)->setFont(ValueLabelFont(kLabelPoints));
    QPalette palette = (*label)->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    (*label)->setPalette(palette);
    (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*label)->setTextFormat(Qt::PlainText);  // a stored value is shown, never interpreted
  }
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3->setObjectName(QStringLiteral("Label3"));
  Label2->move(176, 512);
  Label3->move(269, 556);
  SetLabelText(Label2, QStringLiteral("27"));
  SetLabelText(Label3, QStringLiteral("250"));

  for (int i = 1; i <= 13; ++i) {
    const auto& place = kRadios[static_cast<size_t>(i)];
    radio[static_cast<size_t>(i)] =
        AddImage(QStringLiteral("radio%1").arg(i), place.x, place.y, 18, 18);
    radio[static_cast<size_t>(i)]->Hint = QString::fromLatin1(place.hint);
    // The Tag is set here but the picture is not loaded; LoadDesign does that from the same table.
    radio[static_cast<size_t>(i)]->Tag = kRadioDesigned[static_cast<size_t>(i)];
  }
  for (int i = 1; i <= 5; ++i) {
    const QPoint place = kChecks[static_cast<size_t>(i)];
    check[static_cast<size_t>(i)] =
        AddImage(QStringLiteral("check%1").arg(i), place.x(), place.y(), 36, 36);
    check[static_cast<size_t>(i)]->Tag = kCheckDesigned[static_cast<size_t>(i)];
  }

  Image19 = AddImage(QStringLiteral("Image19"), 402, 10, 16, 16);
  Image20 = AddImage(QStringLiteral("Image20"), 384, 10, 16, 16);
  Image19Button = {Image19, {"Textures\\cl0.png", "Textures\\cl1.png", "Textures\\cl2.png"}};
  Image20Button = {Image20, {"Textures\\mn0.png", "Textures\\mn1.png", "Textures\\mn2.png"}};
  // The release is left out of this loop because each of the two also carries out a command on it.
  // The handlers capture a pointer to a member, which lives as long as the panel.
  for (auto* b : {&Image19Button, &Image20Button}) {
    b->image->OnMouseMove = [b](Qt::MouseButtons, int, int) { b->Hover(); };
    b->image->OnMouseDown = [b](Qt::MouseButton, int, int) { b->Press(); };
  }
  Image19->OnMouseUp = [this](Qt::MouseButton, int, int) { Image19MouseUp(); };
  Image20->OnMouseUp = [this](Qt::MouseButton, int, int) { Image20MouseUp(); };

  static const QRect kButtonPlaces[] = {{},
                                        {222, 625, 61, 28},
                                        {308, 626, 61, 27},
                                        {37, 790, 83, 28},
                                        {130, 792, 84, 27},
                                        {225, 791, 82, 28},
                                        {330, 770, 63, 63}};
  for (int i = 1; i <= 6; ++i) {
    const QRect r = kButtonPlaces[i];
    const auto n = static_cast<size_t>(i);
    button[n] = AddImage(QStringLiteral("button%1").arg(i), r.x(), r.y(), r.width(), r.height());
    const std::string stem = "Textures\\but" + std::to_string(i) + "_";
    Buttons[n] = {button[n], {stem + "0.png", stem + "1.png", stem + "2.png"}};
    // Taken from the member array and captured by value, since the handlers run long after this
    // loop's variables are gone.
    PictureButton* b = &Buttons[n];
    // The command runs on a left click, after the release has shown the normal picture.
    b->image->OnMouseMove = [b](Qt::MouseButtons, int, int) { b->Hover(); };
    b->image->OnMouseDown = [b](Qt::MouseButton, int, int) { b->Press(); };
    // Only the look changes here; the command itself hangs on OnClick, set in WireAppearance and
    // WireCommands.
    b->image->OnMouseUp = [b](Qt::MouseButton, int, int) { b->Release(); };
  }

  const auto arrow = [this](const char* name, QRect r, const char* stem) {
    ImageControl* image = AddImage(QString::fromLatin1(name), r.x(), r.y(), r.width(), r.height());
    image->Stretch = image->Proportional = true;
    const std::string s(stem);
    return PictureButton{image, {s + "0.png", s + "1.png", s + "2.png"}};
  };
  Image2Button = arrow("Image2", {201, 507, 21, 15}, "Textures\\Up");
  Image3Button = arrow("Image3", {201, 523, 21, 15}, "Textures\\Down");
  Image5Button = arrow("Image5", {313, 553, 21, 15}, "Textures\\Up");
  Image4Button = arrow("Image4", {313, 567, 21, 13}, "Textures\\Down");
  // These are second pointers to the same controls. WireAppearance uses both kinds, so they have
  // to be filled before it runs.
  Image2 = Image2Button.image;
  Image3 = Image3Button.image;
  Image4 = Image4Button.image;
  Image5 = Image5Button.image;

  resize(430, 839);
  // The interval is set but the timer is not started here; once started, it moves the fade on
  // about 25 times a second.
  Timer1.setInterval(40);
  connect(&Timer1, &QTimer::timeout, this, [this] { Guard(forms_.ctx.platform, [this] { Timer1Timer(); }); });
  // The wiring dereferences the controls, so it has to follow their creation.
  WireOptions();
  WireAppearance();
  WireCommands();
  ApplySampleFont();
}

// Loads pictures and leaves the Tags alone, so it fits only while they still hold the designed
// values.
void TGenBlockForm::LoadDesign() {
  Image1->Load("Textures\\Gen\\5.png");
  for (int i = 1; i <= 13; ++i)
    radio[static_cast<size_t>(i)]->Load(kRadioDesigned[static_cast<size_t>(i)] ? kRadioOn : kRadioOff);
  for (int i = 1; i <= 5; ++i)
    check[static_cast<size_t>(i)]->Load(kCheckDesigned[static_cast<size_t>(i)] ? kCheckOn : kCheckOff);
  // Release is called here without a press, for its effect of showing the normal picture.
  Image19Button.Release();
  Image20Button.Release();
  for (int i = 1; i <= 6; ++i) Buttons[static_cast<size_t>(i)].Release();
  for (PictureButton* b : {&Image2Button, &Image3Button, &Image4Button, &Image5Button}) b->Release();
}

// The text must be set before the size is adjusted: going from 99 to 100 the other way round would
// leave the label too narrow for the third digit.
void TGenBlockForm::SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();  // the label's size follows its text
}

// Takes the font and text colour from Label1Font and the background from Shape1, and not from the
// dialogs' own values. A caller changes those two first and then calls this.
void TGenBlockForm::ApplySampleFont() {
  Label1->setFont(Label1Font.ToQFont());
  QPalette palette = Label1->palette();
  palette.setColor(QPalette::WindowText, ColorFromStored(Label1Font.color));
  palette.setColor(QPalette::Window, ColorFromStored(Shape1->Fill()));
  Label1->setPalette(palette);
}

void TGenBlockForm::FormCreate() {
  IniFile& ini = forms_.Ini();
  OpenDialog1Dir = QString::fromStdString(UserTextsFolder(forms_.ctx.appDir).string());
  OpenDialog2Dir = QString::fromStdString(ResourcePath(forms_.ctx, "to read").string());

  MoveTo(ini.ReadInteger("FORMPOS", "Gen_X", DefaultGenX(forms_)), ini.ReadInteger("FORMPOS", "Gen_Y", 0));
  // Picture loads go through this object so that one failure does not cut off the settings still
  // to be read; Finish reports it at the end.
  DeferredError pictures;

  const int hour = forms_.ctx.platform.Now().time().hour();
  pictures.Run([&] { Image1->Load(BackgroundForHour(hour)); });
  // When SleepForHour is true for the hour, radio[4] goes on and radio[5] off; otherwise it is the
  // reverse. The Tags are set outside the guarded load, so the state is right even if a picture
  // fails. Neither is read from the settings file.
  ImageControl* off = SleepForHour(hour) ? radio[5] : radio[4];
  ImageControl* on = SleepForHour(hour) ? radio[4] : radio[5];
  off->Tag = 0;
  on->Tag = 1;
  pictures.Run([&] {
    off->Load(kRadioOff);
    on->Load(kRadioOn);
  });

  SetLabelText(Label3, QString::fromStdString(ini.ReadString("OPTIONS", "Label3", "250")));
  SetLabelText(Label2, QString::fromStdString(ini.ReadString("OPTIONS", "Label2", "27")));
  // A length that is no number is reported at the end; the options below are still read.
  pictures.Run([&] {
    // The length is parsed from the label just filled, so the label and Minutes start from one
    // saved value.
    forms_.TimerForm->Minutes = StrToInt(Label2->text());
    forms_.TimerForm->ShowMinutesDigits(forms_.TimerForm->Minutes);
  });

  static const char* const kRadioKeys[] = {"Radio6", "Radio7", "Radio8", "Radio9"};
  // Only radios 6 to 9 are saved; key 0 belongs to radio6, hence i - 6. With no saved value radio6
  // is on and the others are off.
  for (int i = 6; i <= 9; ++i) {
    ImageControl* r = radio[static_cast<size_t>(i)];
    r->Tag = ini.ReadInteger("OPTIONS", kRadioKeys[i - 6], i == 6 ? 1 : 0);
    // Any Tag other than 1 shows as off, but the number itself is kept: a stored 2 looks off and
    // is written back as 2 if nothing changes it.
    pictures.Run([&] { r->Load(r->Tag == 1 ? kRadioOn : kRadioOff); });
  }
  static const char* const kCheckKeys[] = {"Check1", "Check2", "Check3", "Check4", "Check5"};
  for (int i = 1; i <= 5; ++i) {
    ImageControl* c = check[static_cast<size_t>(i)];
    // With no saved value, checks 1 to 4 are on and check5 is off.
    c->Tag = ini.ReadInteger("OPTIONS", kCheckKeys[i - 1], i == 5 ? 0 : 1);
    pictures.Run([&] { c->Load(c->Tag == 1 ? kCheckOn : kCheckOff); });
  }

  Shape1->SetFill(ini.ReadInteger("TEXTSTYLE", "TextFone", 14611189));
  Label1Font.color = ini.ReadInteger("TEXTSTYLE", "TextColor", 8421504);
  Label1Font.size = ini.ReadInteger("TEXTSTYLE", "TextSize", 28);
  Label1Font.name = QString::fromStdString(ini.ReadString("TEXTSTYLE", "TextName", "Times New Roman"));
  // A code that StyleFromCode does not know gives no value, and the style then stays as it was.
  if (auto style = StyleFromCode(ini.ReadInteger("TEXTSTYLE", "TextStyle", 1))) Label1Font.style = *style;
  ApplySampleFont();
  pictures.Finish();
}

// Uses the same sections and keys as FormCreate; a key renamed in one place alone would make that
// setting fall back to its default at the next run. The session length is saved from Label2's
// text, not from Minutes.
void TGenBlockForm::FormDestroy() {
  IniFile& ini = forms_.Ini();
  WritePosition(ini, "Gen_X", "Gen_Y");
  static const char* const kRadioKeys[] = {"Radio6", "Radio7", "Radio8", "Radio9"};
  for (int i = 6; i <= 9; ++i) ini.WriteInteger("OPTIONS", kRadioKeys[i - 6], radio[static_cast<size_t>(i)]->Tag);
  static const char* const kCheckKeys[] = {"Check1", "Check2", "Check3", "Check4", "Check5"};
  for (int i = 1; i <= 5; ++i) ini.WriteInteger("OPTIONS", kCheckKeys[i - 1], check[static_cast<size_t>(i)]->Tag);
  ini.WriteInteger("TEXTSTYLE", "TextFone", Shape1->Fill());
  ini.WriteInteger("TEXTSTYLE", "TextColor", Label1Font.color);
  ini.WriteInteger("TEXTSTYLE", "TextSize", Label1Font.size);
  ini.WriteString("TEXTSTYLE", "TextName", Label1Font.name.toStdString());
  ini.WriteString("OPTIONS", "Label3", Label3->text().toStdString());
  ini.WriteString("OPTIONS", "Label2", Label2->text().toStdString());
  ini.WriteInteger("TEXTSTYLE", "TextStyle", StyleCode(Label1Font.style));
}

void TGenBlockForm::Timer1Timer() {
  // A true result means the fade is still going on, and the next tick carries it further.
  if (Alpha.FadeIn(5)) return;
  Timer1.stop();
  // The two overlay windows stay up until the fade has ended, so the panel is fully drawn before
  // they go.
  forms_.GenBlockForm_1->hide();
  forms_.GenBlockForm_0->hide();
}

void TGenBlockForm::Image1MouseDown(Qt::MouseButton, int x, int y) { BeginDrag(Image1, x, y); }

void TGenBlockForm::Image1MouseMove() {
  // Leaving a button for the background takes its hover look away.
  Image19Button.Unhover();
  Image20Button.Unhover();
  for (int i = 1; i <= 6; ++i) Buttons[static_cast<size_t>(i)].Unhover();
  for (PictureButton* b : {&Image2Button, &Image3Button, &Image4Button, &Image5Button}) b->Unhover();
  if (!Dragging) return;
  // The cursor is read in screen coordinates because the event's own position is relative to the
  // window, which moves during the drag.
  DragTo(forms_.ctx.platform.CursorPos());
  // The overlays lie over the panel and have to follow it. Left and Top are read after DragTo, so
  // they give the new place.
  forms_.GenBlockForm_0->move(Left(), Top());
  forms_.GenBlockForm_1->move(Left(), Top());
}

void TGenBlockForm::Image1MouseUp() { EndDrag(); }

void TGenBlockForm::Image19MouseUp() {
  Image19Button.Release();
  // This closes LogoForm and not the panel itself.
  forms_.LogoForm->close();
}

void TGenBlockForm::Image20MouseUp() {
  // The normal picture is put back before the window goes, so the button does not look pressed
  // when the panel returns.
  Image20Button.Release();
  forms_.ctx.platform.MinimizeApp();
}

// Shrinks the panel when the screen is narrower than 1280 or lower than 1024. The factor comes
// from the height alone and serves both directions, which keeps the proportions: at 1366 by 768
// the 430 by 839 panel becomes 322 by 629. A screen 1024 high but under 1280 wide gives a factor
// of 1, so the sizes stay.
void TGenBlockForm::FitToScreen(int screenWidth, int screenHeight) {
  if (screenWidth >= 1280 && screenHeight >= 1024) return;
  const auto s = [screenHeight](int v) { return ScaleToScreen(v, screenHeight); };
  for (ImageControl* image : Images()) {
    image->AutoSize = false;
    image->Proportional = true;
    image->setGeometry(s(image->x()), s(image->y()), s(image->width()), s(image->height()));
  }
  for (QLabel* label : {Label2, Label3}) {
    label->move(s(label->x()), s(label->y()));
    // At a height of 768 the 12 points become 9. The new number is stored back so that the
    // property keeps matching the font in use.
    const int points = s(label->property("points").toInt());
    label->setProperty("points", points);
    label->setFont(ValueLabelFont(points));
    // The labels get no scaled width or height; their size is taken again from the text in the
    // smaller font.
    label->adjustSize();
  }
  Shape1->setGeometry(s(Shape1->x()), s(Shape1->y()), s(Shape1->width()), s(Shape1->height()));
  // The sample keeps its font: that is the session's text size.
  Label1->setGeometry(s(Label1->x()), s(Label1->y()), s(Label1->width()), s(Label1->height()));

  // Comes after the loop above because the overlays copy the background's scaled geometry, which
  // makes them cover it exactly.
  for (ImageControl* overlay : {forms_.GenBlockForm_1->Image1, forms_.GenBlockForm_0->Image1}) {
    overlay->AutoSize = Image1->AutoSize;
    overlay->Proportional = Image1->Proportional;
    overlay->setGeometry(Image1->geometry());
    // The cast is unchecked, so each overlay picture has to be a direct child of a PanelWindow.
    static_cast<PanelWindow*>(overlay->parentWidget())->FitToPictures();
  }
  // The window takes its size from the scaled background, so this too must wait until Image1 has
  // been resized.
  resize(Image1->width(), Image1->height());
}
