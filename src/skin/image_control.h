#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

struct AppContext;

// A picture on a window that may act as a button, toggle or hot-zone surface.
// Its state lives in Tag, its radio group in Hint. Every handler runs inside
// the error guard.
class ImageControl : public QWidget {
  Q_OBJECT
 public:
  ImageControl(AppContext& ctx, QWidget* parent, const QString& name, int x, int y, int w, int h);

  // Loads a resource; throws AppError and keeps the previous picture on failure.
  void Load(const std::string& relative);
  void SetPicture(const QImage& image);
  const QImage& Picture() const { return picture_; }
  QImage& MutablePicture() { return picture_; }  // drawn on in place; call update()

  int Tag = 0;
  QString Hint;

  // A disabled picture lets presses through to whatever lies beneath it.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Layout flags, as the designer set them.
  bool AutoSize = false;      // the control takes its picture's size
  bool Center = false;        // picture centred in the control
  bool Stretch = false;       // picture scaled to the control
  bool Proportional = false;  // keep the aspect ratio; shrink a larger picture to fit

  std::function<void(Qt::MouseButton, int, int)> OnMouseDown;
  std::function<void(Qt::MouseButtons, int, int)> OnMouseMove;
  std::function<void(Qt::MouseButton, int, int)> OnMouseUp;
  std::function<void()> OnClick;     // left press and release over the control
  std::function<void()> OnDblClick;

  // Runs a press and release at a point as if the user made them.
  void ReplayPress(Qt::MouseButton button, int x, int y);

  QRect PaintedRect() const;

 signals:
  void PictureChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  void Run(const std::function<void()>& handler);
  void Up(Qt::MouseButton button, int x, int y);

  AppContext& ctx_;
  QImage picture_;
  bool enabled_ = true;
  bool leftPressed_ = false;
};
