#include "app/logo_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "app/intro_overlays.h"
#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "panels/puls_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "platform/platform.h"
#include "platform/status_notifier_item.h"
#include "settings/ini_file.h"
#include "skin/image_control.h"
#include "sound/media_player.h"
#include "skin/toggles.h"
#include "sound/sound_system.h"

bool IsTrayResumeGesture(QSystemTrayIcon::ActivationReason why, bool trayOverDBus) {
  return why == (trayOverDBus ? QSystemTrayIcon::Trigger : QSystemTrayIcon::DoubleClick);
}

bool TrayOverDBus() {
  // The same test Qt makes when it picks the tray's protocol at the icon's creation.
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The connection and its interface are tested first, because the service query goes through that
  // pointer.
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")))
    return false;
  QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                         QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
  // A watcher alone is not enough: with no host registered the answer is false, and the tray is
  // then expected to report a double click.
  return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

bool HasDebugModeOption(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (arguments[i].toLower() == QStringLiteral("-debugmode")) return true;
  return false;
}

TLogoForm::TLogoForm(Forms& forms)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), forms_(forms) {
  setObjectName(QStringLiteral("LogoForm"));
  setWindowTitle(QStringLiteral("Orvanta"));
  resize(640, 480);
  Image1 = new ImageControl(forms.ctx, this, QStringLiteral("Image1"), 0, 0, 640, 480);
  Image2 = new ImageControl(forms.ctx, this, QStringLiteral("Image2"), 384, 424, 250, 50);
  Image3 = new ImageControl(forms.ctx, this, QStringLiteral("Image3"), 28, 442, 214, 37);
  check1 = new ImageControl(forms.ctx, this, QStringLiteral("check1"), 7, 446, 32, 30);
  Image2->hide();
  Image3->hide();
  Image3->Center = true;
  check1->Center = true;
  check1->Tag = 1;
  check1->OnClick = [this] { check1Click(); };
  check1->OnMouseMove = [this](Qt::MouseButtons, int, int) { check1MouseMove(); };
  Image1->OnMouseMove = [this](Qt::MouseButtons, int, int) { Image1MouseMove(); };
  // The hint picture shares the background's handler, so moving onto the hint hides it as well.
  Image3->OnMouseMove = Image1->OnMouseMove;

  Timer1.setInterval(95);
  connect(&Timer1, &QTimer::timeout, this, [this] { Guard(forms_.ctx.platform, [this] { Timer1Timer(); }); });
  Timer1.start();
  // The display server makes the window while the splash picture decodes.
  winId();
}

TLogoForm::~TLogoForm() = default;

void TLogoForm::LoadDesign() {
  const QRect screen = forms_.ctx.platform.ScreenRect();
  // Centred on the screen: with 1920 by 1080 at the origin, the 640 by 480 splash goes to (640,
  // 300).
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
  Image1->Load("Textures\\Logo\\splash.png");
  Image2->Load("Textures\\Logo\\debug.png");
  Image3->Load("Textures\\Logo\\hint.png");
  check1->Load(kCheckOn);
}

QIcon ApplicationIcon(const AppContext& ctx) {
  try {
    return QIcon(QPixmap::fromImage(LoadPicture(ctx, "Textures\\icon.png")));
  } catch (const std::exception&) {
  }
  // The tray icon is a minimised session's way back: the program's own copy
  // stands in for a picture that cannot be read.
  QIcon icon;
  for (int size : {16, 32, 64, 256}) icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
  return icon;
}

void TLogoForm::FormCreate() {
  QApplication::setWindowIcon(ApplicationIcon(forms_.ctx));

  DebugMode = HasDebugModeOption(forms_.arguments);

  const std::filesystem::path settings = ::IniFile::LocateSettings(forms_.ctx.appDir);
  // The path beside the program is handed on as a second one only when the settings were located
  // elsewhere; when both are the same, the second is empty.
  const std::filesystem::path besideProgram = forms_.ctx.appDir / "Config.ini";
  IniFile = std::make_unique<::IniFile>(settings, settings == besideProgram ? std::filesystem::path{}
                                                                             : besideProgram);

  if (IniFile->ReadBool("MUSAMBIENT", "Musamb", true)) {
    PlayClick(forms_.ctx, "sounds\\60horses.wav");
  } else {
    // Without the greeting the opacity is set to 135 up front and the timer ticks every 60 ms
    // instead of 95.
    Alpha.Set(135);
    Timer1.setInterval(60);
    check1->Tag = 0;  // before the picture, which may be missing
    check1->Load(kCheckOff);
  }
}

void TLogoForm::AddTrayIcon() {
  // A tray icon that cannot be added is ignored: without a tray host the
  // program runs on.
  Tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
  Tray->setToolTip(QString::fromLatin1(kTrayTip).left(63));
  const bool overDBus = TrayOverDBus();
  connect(Tray, &QSystemTrayIcon::activated, this, [this, overDBus](QSystemTrayIcon::ActivationReason why) {
    if (IsTrayResumeGesture(why, overDBus)) Guard(forms_.ctx.platform, [this] { TrayCallback(); });
  });
  // Shown also with no tray yet: the toolkit docks it into a tray that
  // appears later, or starts again.
  Tray->show();
  if (overDBus) return;  // the toolkit's own item follows the host's restarts
  auto* late = new StatusNotifierItem(Tray);
  late->icon = Tray->icon();
  late->toolTip = Tray->toolTip();
  connect(late, &StatusNotifierItem::Activated, this,
          [this] { Guard(forms_.ctx.platform, [this] { TrayCallback(); }); });
}

void TLogoForm::FormDestroy() {
  delete Tray;
  Tray = nullptr;
  WriteSettings();
  IniFile.reset();
}

void TLogoForm::WriteSettings() {
  if (IniFile) IniFile->WriteBool("MUSAMBIENT", "Musamb", check1->Tag != 0);
}

void TLogoForm::Timer1Timer() {
  // Debug mode skips the fade: the first tick shows the extra picture and goes straight on to the
  // hand-over. Otherwise each tick is one fade step, and the hand-over waits until FadeIn returns
  // false.
  if (DebugMode) {
    Image2->show();
    repaint();
  } else if (Alpha.FadeIn(1)) {
    return;
  }
  // Hand-over to the intro.
  Timer1.stop();
  Alpha.Set(255);
  // Painted at once rather than on a later event, so the final look is already there during the
  // wait of 3000 ms.
  repaint();
  forms_.ctx.platform.Sleep(3000);
  forms_.GenBlockForm_0->show();
  forms_.GenBlockForm_1->show();
  forms_.GenBlockForm_1->Timer1.start();
  // Hidden, not closed, since closing this window would end the program.
  hide();
}

void TLogoForm::check1Click() {
  // Only what is stored at exit changes; the greeting already playing goes on.
  check1->Load(check1->Tag == 0 ? kCheckOn : kCheckOff);
  // Flipped after the picture, which was chosen from the old value: with Tag 1 the off picture is
  // loaded and Tag then becomes 0.
  check1->Tag = check1->Tag == 0 ? 1 : 0;
}

void TLogoForm::check1MouseMove() {
  if (Image3->isHidden()) Image3->show();
}

void TLogoForm::Image1MouseMove() {
  if (!Image3->isHidden()) Image3->hide();
}

void TLogoForm::TrayCallback() {
  TPendulumForm* pendulum = forms_.PendulumForm;
  TTextForm* text = forms_.TextForm;
  if (!pendulum || !text) return;  // not every window exists yet
  Platform& platform = forms_.ctx.platform;
  MediaPlayer& induction = forms_.GipnForm->Mp1;
  if (pendulum->DXDraw1->Initialized()) {
    // A pendulum phase goes on where it stopped; a running one is left alone.
    if (!pendulum->Minimised) return;
    pendulum->Minimised = false;
    pendulum->Timer1.start();
    if (!induction.FileName().isEmpty() && induction.IsOpen()) induction.Pause();
    platform.RestoreWindow(pendulum);
    pendulum->DXDraw1->Initialize();
    pendulum->showFullScreen();
    pendulum->DXDraw1->SetTimerEnabled(true);
    pendulum->raise();
    pendulum->activateWindow();
    return;
  }
  // Only a text session that was minimised comes back, also in its first
  // second; one that ended or was stopped stays as it is.
  if (!text->Minimised) {
    platform.RestoreApp();
    return;
  }
  text->DXDraw1->Initialize();
  text->StartTimers();
  text->PausePic = DrawReady(LoadPicture(forms_.ctx, "Textures\\pause.png"));
  MediaPlayer& pulse = forms_.PulsForm->Mp1;
  if (text->Effects().pulses && !pulse.FileName().isEmpty() && pulse.IsOpen()) pulse.Play();
  text->Minimised = false;
  platform.RestoreWindow(text);
  text->showFullScreen();
  text->DXDraw1->SetTimerEnabled(true);
  text->raise();
  text->activateWindow();
}

void TLogoForm::closeEvent(QCloseEvent* e) {
  Closed = true;
  e->accept();
  // Quitting with the last closed window is switched off in main, so the event loop has to be
  // ended here.
  QCoreApplication::quit();
}
