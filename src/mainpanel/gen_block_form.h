#pragma once

#include <QLabel>
#include <QTimer>

#include <array>

#include "app/forms.h"
#include "shell/window_alpha.h"
#include "mainpanel/text_style.h"
#include "shell/panel_window.h"
#include "shell/toggles.h"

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

// The main control panel.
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

  WindowAlpha Alpha{this};

  // The sample's font and the swatch's colour are the session text's look.
  void ApplySampleFont();
  SampleFont Label1Font;

  ImageControl* Image1 = nullptr;
  ImageControl* Image19 = nullptr;
  ImageControl* Image20 = nullptr;
  std::array<ImageControl*, 14> radio{};  // radio[1] .. radio[13]
  std::array<ImageControl*, 6> check{};   // check[1] .. check[5]
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  ShapeControl* Shape1 = nullptr;
  QTimer Timer1;
  PictureButton Image19Button;
  PictureButton Image20Button;
  QString OpenDialog1Dir;
  QString OpenDialog2Dir;

 private:
  void SetLabelText(QLabel* label, const QString& text);
  Forms& forms_;
};

// Rounds v * screenHeight / 1024 toward zero, the panel's scaling rule.
int ScaleToScreen(int v, int screenHeight);
