#pragma once

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "app/forms.h"
#include "skin/window_alpha.h"

class ImageControl;
class IniFile;

// The splash and the application's main form: it owns the settings and the
// tray icon, and closing it ends the program.
class TLogoForm : public QWidget, public FormLife {
  Q_OBJECT
 public:
  explicit TLogoForm(Forms& forms);
  ~TLogoForm() override;

  void LoadDesign() override;
  void FormCreate() override;
  void FormDestroy() override;
  void WriteSettings() override;

  void Timer1Timer();
  void check1Click();
  void check1MouseMove();
  void Image1MouseMove();
  void TrayCallback();
  // Made once the splash is on screen: a tray host can take a while to answer.
  void AddTrayIcon();

  WindowAlpha Alpha{this};

  bool DebugMode = false;
  std::unique_ptr<::IniFile> IniFile;

  ImageControl* Image1 = nullptr;
  ImageControl* Image2 = nullptr;
  ImageControl* Image3 = nullptr;
  ImageControl* check1 = nullptr;
  QTimer Timer1;
  QSystemTrayIcon* Tray = nullptr;
  bool Closed = false;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Forms& forms_;
};

// True when "-debugmode", in any letter case, is among the parameters (the
// program's own name, the first entry, does not count).
bool HasDebugModeOption(const QStringList& arguments);

// A tray over D-Bus (StatusNotifierItem) reports a click as Trigger and never a
// double click; an XEmbed tray reports the double click the program waits for.
bool IsTrayResumeGesture(QSystemTrayIcon::ActivationReason why, bool trayOverDBus);
// Whether Qt's tray icon goes over D-Bus on this desktop.
bool TrayOverDBus();

// Textures\icon.png, or the copy built into the program when it cannot be read.
QIcon ApplicationIcon(const AppContext& ctx);

inline constexpr const char* kTrayTip = "Orvanta v2.0 - SP1";
