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
// on every frame. Here a frame only looks whether the server has answered
// for memory it used a few frames ago, which by then it long has.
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

  // Readies a picture of the window's `size`; `fresh` tells that it is new,
  // so the window is drawn whole. False where no memory could be shared.
  bool Begin(QSize size, bool& fresh);
  // Whether a picture of `size` is ready, so that Begin would not make one.
  bool Holds(QSize size) const { return !picture_.isNull() && picture_.size() == size; }
  // The picture to draw the window into, once the server has read all that
  // was sent from it.
  QImage* Whole();
  // Sends `region` of the picture to the window.
  void Put(const QRegion& region);
  // Room for the pixels of `r` (window coordinates), `r.width()` to a row
  // with nothing between rows; PutStaged sends them to `r`. A part of a wide
  // window drawn in place touches a page a row, and its rows lie far apart;
  // packed, they are a few pages in a row, which costs far less to write.
  // Null where `r` does not fit.
  //
  // Parts follow those of the frames before them through one half of the
  // memory, then the other: the server is asked to answer only when a half
  // is left, and that answer is looked for when the half is next taken. An
  // answer every frame would wake this process for it every frame.
  std::uint32_t* Stage(const QRect& r);
  void PutStaged();
  // The window this object draws into; a view whose window is made anew
  // needs a new presenter.
  std::uint32_t Window() const { return window_; }

 private:
  ShmPresenter() = default;
  struct Answer {
    bool pending = false;
    unsigned int request = 0;  // whose reply shows the server is past the puts before it
  };
  void Ask(Answer& a);
  void WaitFor(Answer& a);
  void WaitForAll();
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
    bool leaves;  // the first part in its half: the half before it is left
  };
  std::vector<Staged> staged_;
  Answer whole_;     // for puts from the whole picture
  Answer halves_[2];  // for parts, asked when their half was left
  int half_ = 0;
  std::size_t used_ = 0;   // of the current half, by parts sent or staged
  bool switched_ = false;  // this frame's parts have moved to the other half
  bool unasked_ = false;   // parts sent since the last request for an answer
};
