#pragma once

#include <QColor>
#include <QWidget>

#include <string>
#include <vector>

#include "skin/context.h"
#include "skin/image_control.h"

class IniFile;

// Where a window lands once its edges snap onto the work area: any edge that
// comes within `distance` pixels of the same edge of the work area lies on it.
QRect SnapToWorkArea(const QRect& window, const QRect& workArea, int distance = 10);

// A rectangle of a picture that reacts to a press; all four bounds inclusive.
struct HotZone {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  QRect Rect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
};

// Debug look of a hot zone: a red outline and maroon hatch rising to the right.
void DrawHotZone(QImage& picture, const QRect& zone);

// The step of a panel that holds one number: arrow keys (37 Left, 38 Up, 39
// Right, 40 Down) move it by one within [min, max]. Returns false for other keys.
bool ArrowKeyStep(int& value, int key, int min, int max);
// One notch of the wheel: forward raises, back lowers, within [min, max].
void WheelStep(int& value, bool forward, int min, int max);

// A borderless window whose face is a picture. It is dragged by its pictures,
// snaps to the work area, and keeps its place in the settings file.
class PanelWindow : public QWidget {
  Q_OBJECT
 public:
  PanelWindow(AppContext& ctx, const QString& name);

  AppContext& Ctx() { return ctx_; }

  ImageControl* AddImage(const QString& name, int x, int y, int w, int h);
  std::vector<ImageControl*> Images() const;
  ImageControl* Image(const QString& name) const;

  // Drag, in window coordinates.
  bool Dragging = false;
  int GrabX = 0;
  int GrabY = 0;
  void BeginDrag(const ImageControl* picture, int x, int y);
  void DragTo(QPoint screenPoint);
  void EndDrag() { Dragging = false; }
  // Makes `picture` drag the window on press, move and release.
  void BindDrag(ImageControl* picture);

  int Left() const { return x(); }
  int Top() const { return y(); }
  void MoveTo(int left, int top);  // snaps

  // Colour that is see-through where it shows (no picture covers it, or a
  // picture holds exactly that colour).
  void SetTransparentColor(const QColor& colour);
  // The window takes the extent of its pictures.
  void FitToPictures();

  void ReadPosition(IniFile& ini, const char* keyX, const char* keyY, int defaultX = 0,
                    int defaultY = 0);
  void WritePosition(IniFile& ini, const char* keyX, const char* keyY);

  // Called after every move of the window (drag or program).
  virtual void Moved() {}

 protected:
  // Value panels override these; they run inside the error guard.
  virtual void KeyDown(int /*key*/) {}
  virtual void WheelNotch(bool /*forward*/) {}

  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void UpdateShape();
  AppContext& ctx_;
  QColor transparent_;
  int wheelRemainder_ = 0;
};

// The system's key code for the keys the panels act on (arrows, Esc, Space,
// Enter); 0 for every other key.
int VirtualKey(int qtKey);
