#pragma once

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "sessions/session_buttons.h"
#include "present/session_surface.h"

// A mouse press on the screen pixel that lands on surface pixel `at`, given
// to the view there, so it reaches the window's handler through the view and
// the surface's mapping as a user's does. With `pressed` the button is held,
// and the view is put there for the release.
inline void PressOnSurface(QWidget& window, SessionSurface& surface, QPoint at, QWidget** pressed = nullptr) {
  // ToGlobal rounds down; where the frame is scaled up the pixel that maps
  // back may be the next one.
  QPoint screen = surface.ToGlobal(at);
  for (int dy = 0; dy < 3 && surface.ToSurface(screen).y() < at.y(); ++dy) screen.ry()++;
  for (int dx = 0; dx < 3 && surface.ToSurface(screen).x() < at.x(); ++dx) screen.rx()++;
  ASSERT_EQ(surface.ToSurface(screen), at) << "no screen pixel lands on it";
  QWidget* view = window.childAt(window.mapFromGlobal(screen));
  ASSERT_NE(view, nullptr) << "nothing shows the frame there";
  QTest::mousePress(view, Qt::LeftButton, {}, view->mapFromGlobal(screen));
  if (pressed)
    *pressed = view;
  else
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromGlobal(screen));
}

// A button's picture, drawn where its entry says.
inline QRect Drawn(const ButtonPlace& b, const QImage& picture) { return {b.at, picture.size()}; }

// The surface pixels just outside a button's zone, one on each side.
inline std::vector<QPoint> JustOutside(const ButtonPlace& b) {
  const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  return {{b.left - 1, y}, {b.right + 1, y}, {x, b.top - 1}, {x, b.bottom + 1}};
}
