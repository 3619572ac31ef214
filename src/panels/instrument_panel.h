#pragma once

#include "app/forms.h"
#include "skin/panel_window.h"

#include <vector>

// What every instrument panel shares: a background picture `Image1` that
// drags the window, and its place in "FORMPOS".
class InstrumentPanel : public PanelWindow, public FormLife {
  Q_OBJECT
 public:
  InstrumentPanel(Forms& forms, const QString& name, QSize size, const char* background,
                  const char* keyX, const char* keyY);

  void LoadDesign() override;
  void FormCreate() override;   // reads the position
  void FormDestroy() override;  // writes the position

  // Where the manual-mode panel's reset lays the panel out, clear of that
  // panel and its reset button; also where it first opens.
  virtual QPoint LaidOutPlace() const;

  ImageControl* Image1 = nullptr;

  // In debug mode the panel's hot zones are drawn onto its background picture
  // until the picture changes.
  void DrawZonesInDebug();

 protected:
  std::vector<HotZone> DebugZones;

  Forms& forms_;

 private:
  const char* background_;
  const char* keyX_;
  const char* keyY_;
};
