#pragma once

#include <QLabel>
#include <QTimer>

#include <array>

#include "app/forms.h"
#include "skin/window_alpha.h"
#include "mainpanel/text_style.h"
#include "skin/panel_window.h"
#include "skin/toggles.h"

// A filled rectangle without outline (the colour swatch).
class ShapeControl : public QWidget {
  Q_OBJECT
 public:
  ShapeControl(QWidget* parent, const QString& name, QRect geometry);
  void SetFill(int stored);
  int Fill() const { return fill_; }
  std::function<void(Qt::MouseButton)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int fill_ = 14611189;
};

// The main control panel. Its handlers are split by concern: the window,
// its settings and drag here; the option groups in options.cpp; the text's
// look, interval and length in appearance.cpp; the command buttons in
// commands.cpp.
class TGenBlockForm : public PanelWindow, public FormLife {
  Q_OBJECT
 public:
  explicit TGenBlockForm(Forms& forms);

  void LoadDesign() override;
  void FormCreate() override;
  void FormDestroy() override;

  void Timer1Timer();
  void FitToScreen(int screenWidth, int screenHeight);

  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1MouseMove();
  void Image1MouseUp();
  void Image19MouseUp();
  void Image20MouseUp();

  // Option groups.
  void SelectInGroup(ImageControl* r);
  void CheckClick(int n);  // check1Click .. check5Click
  void RefreshCheck(int n);
  void radio1Click();
  void radio2Click();
  void radio2DblClick();
  void radio3Click();
  void radio4Click() { SelectInGroup(radio[4]); }
  void radio5Click() { SelectInGroup(radio[5]); }
  void radio6Click();
  void radio7Click();
  void radio8Click();
  void radio9Click();
  void radio10Click() { SelectInGroup(radio[10]); }
  void radio11Click();
  void radio12Click();
  void radio13Click();
  void ShowManualPanels();
  void HideInstrumentPanels();

  // Text look, interval and length.
  void button1Click();
  void Shape1MouseUp();
  void Image2MouseDown();
  void Image2MouseUp();
  void Image3MouseDown();
  void Image3MouseUp();
  void Image5MouseDown();
  void Image4MouseDown();
  void Timer2Timer();
  void Timer3Timer();
  void IntervalArrowUp(PictureButton& arrow, QTimer& timer);

  // Commands.
  void button2Click();
  void button3Click();
  void button4Click();
  void button5Click();
  void button6Click();

  WindowAlpha Alpha{this};

  // The sample's font and the swatch's colour are the session text's look.
  void ApplySampleFont();
  void SetLabel2(const QString& text) { SetLabelText(Label2, text); }
  void SetLabel3(const QString& text) { SetLabelText(Label3, text); }
  SampleFont Label1Font;
  SampleFont FontDialog1Font = DialogStartFont();
  int ColorDialog1Color = 14611189;

  ImageControl* Image1 = nullptr;
  ImageControl* Image19 = nullptr;
  ImageControl* Image20 = nullptr;
  std::array<ImageControl*, 14> radio{};  // radio[1] .. radio[13]
  std::array<ImageControl*, 6> check{};   // check[1] .. check[5]
  std::array<ImageControl*, 7> button{};  // button[1] .. button[6]
  ImageControl* Image2 = nullptr;  // session length up
  ImageControl* Image3 = nullptr;  // session length down
  ImageControl* Image4 = nullptr;  // line interval down
  ImageControl* Image5 = nullptr;  // line interval up
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  ShapeControl* Shape1 = nullptr;
  QTimer Timer1;
  QTimer Timer2;  // repeats the line interval's up arrow
  QTimer Timer3;  // repeats its down arrow
  PictureButton Image19Button;
  PictureButton Image20Button;
  std::array<PictureButton, 7> Buttons;  // [1] .. [6]
  PictureButton Image2Button, Image3Button, Image4Button, Image5Button;

  QString OpenDialog1Dir;
  QString OpenDialog2Dir;
  QString OpenDialog1FileName;
  QString OpenDialog2FileName;

  // Helpers for the mode the option pictures spell (Tags of radio1 to radio3).
  bool ModeAutomatic() const { return radio[1]->Tag == 1; }
  bool ModeManual() const { return radio[2]->Tag == 1; }
  bool ModeManualDrift() const { return radio[2]->Tag == 2; }
  bool ModeOff() const { return radio[3]->Tag == 1; }
  bool AutoDrift() const { return ModeAutomatic() || ModeManualDrift(); }

  static SampleFont DialogStartFont();

 private:
  void SetLabelText(QLabel* label, const QString& text);
  void WireOptions();
  void WireAppearance();
  void WireCommands();
  void SetDirectionEnabled(bool enabled, const char* onPicture);
  // Asks the safety question unless it was confirmed once; true when a session may start.
  bool SafetyAccepted();
  bool safetyAccepted_ = false;
  Forms& forms_;
  TickGuard repeatGuard_;
};

// The program has no web site of its own: the emblem opens the manual's "about" section.
inline constexpr const char* kEmblemSection = "about";

// One step of the line interval: up while below 9999, down while above 10.
int IntervalStep(int value, bool up);

// Rounds v * screenHeight / 1024 toward zero, the panel's scaling rule.
int ScaleToScreen(int v, int screenHeight);
