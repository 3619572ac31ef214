#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

// Frames put straight into a view's own X window from a picture shared with
// the display server, past the toolkit's backing store. That store asks the
// server for a round trip before any paint that overlaps what it sent last,
// and a swing's consecutive frames always overlap: a sleep and two wake-ups
// on every frame. Here the next frame only looks whether the server has
// answered the last one, which by then it long has.
class ShmPresenter {
 public:
  // Whether this display can take frames this way at all: the X11 platform
  // with shared memory passed as a file.
  static bool Available();
  // Null where the view's window is not of a TrueColor visual whose 32-bit
  // pixels are 0xRRGGBB as the toolkit's RGB32 pictures are.
  static std::unique_ptr<ShmPresenter> Create(QWidget* view);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // A picture of the window's `size` to draw into, once the server has read
  // what was sent; `fresh` tells that it is new, so the window is drawn
  // whole. Null where no memory could be shared.
  QImage* Begin(QSize size, bool& fresh);
  // Sends `region` of the picture to the window.
  void Put(const QRegion& region);
  // Room for the pixels of `r` (window coordinates) after those staged since
  // the last send, `r.width()` to a row with nothing between rows; PutStaged
  // sends them to `r`. A part of a wide window drawn in place touches a page
  // a row, and its rows lie far apart; packed, they are a few pages in a row,
  // which costs far less to write. Staging writes over the picture. Null
  // where `r` does not fit, which parts of one region always do.
  std::uint32_t* Stage(const QRect& r);
  void PutStaged();
  // The window this object draws into; a view whose window is made anew
  // needs a new presenter.
  std::uint32_t Window() const { return window_; }

 private:
  ShmPresenter() = default;
  void WaitForServer();
  void Sent();
  void Release();

  void* connection_ = nullptr;  // xcb_connection_t, the toolkit's own
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::uint32_t segment_ = 0;
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  QImage picture_;
  struct Staged {
    QRect rect;
    std::size_t offset;
  };
  std::vector<Staged> staged_;
  std::size_t stagedBytes_ = 0;
  bool pending_ = false;
  unsigned int answer_ = 0;  // the request whose reply shows the server is past the last puts
};
