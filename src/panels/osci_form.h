#pragma once

#include "panels/instrument_panel.h"

// The pendulum-object panel: pendulum off, damped or steady swing. It keeps
// the main panel's pendulum group and the pendulum session's settings in step.
class TOsciForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TOsciForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  void ShowOsciPosition(int n);
  void Image1MouseDown(Qt::MouseButton button, int x, int y);

  int OsciType = 2;
};

// The positions' zones on the picture, in the order they are tested: 1 off, 2 damped, 3 steady.
inline constexpr HotZone kOsciZones[] = {{69, 171, 106, 208}, {18, 115, 58, 148}, {81, 54, 110, 92}};
