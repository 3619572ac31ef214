#pragma once

#include "panels/instrument_panel.h"

// The swing-time panel: how long the pendulum phase lasts.
class TOsciTimeForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TOsciTimeForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  // Position n in 1..6, without sound or refusal; sets the phase length.
  void ShowSwingTime(int n);
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  // Whether hypnosis or the pendulum group forbid position n now.
  bool Refused(int n) const;

  int OsciTimeType = 2;
};

// Phase length of each position in ms ([0] unused); -1 swings without end.
inline constexpr int kInductionTimes[] = {0, 60000, 180000, 300000, 600000, 1200000, -1};
// Zones of positions 1..6 ([0] unused), tested in this order.
inline constexpr HotZone kSwingTimeZones[] = {{0, 0, -1, -1},   {72, 168, 100, 204}, {38, 155, 67, 186},
                                              {19, 128, 59, 149}, {23, 95, 59, 117},   {48, 69, 79, 93},
                                              {82, 56, 109, 90}};
