/*
 * Puts RGB32 pixels into an X window out of one memory mapping that the X server has attached too.
 * After Begin a frame goes one of two ways: drawn into the picture from Whole and sent by Put, or
 * packed part by part through Stage and sent by PutStaged. Both ways use the same bytes, so staged
 * parts overwrite what the picture held, and a region passed to Put must have been drawn since.
 * Pending answers, one for the whole picture and one for each half, tell when bytes may be written
 * again.
 */
#include "present/shm_presenter.h"

#include <QGuiApplication>
#include <QWidget>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace {

// Asks the toolkit afresh on each call, so the result turns null once the application object is
// gone, or where the platform is not X11.
xcb_connection_t* Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// Visuals are listed per screen and depth, so `depth` comes from the list the match was found in;
// it keeps its value when nothing matches.
const xcb_visualtype_t* FindVisual(xcb_connection_t* c, xcb_visualid_t id, std::uint8_t& depth) {
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem; xcb_screen_next(&screen))
    for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == id) {
          depth = d.data->depth;
          return v.data;
        }
  return nullptr;
}

// Depth 24 counts only colour bits and may be stored in 24 or 32 bits a pixel, so the server's
// format list decides. Padding to 32 bits adds nothing to rows of 32-bit pixels, which lets packed
// rows be sent as they stand.
bool ThirtyTwoBitsAPixel(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  return false;
}

}  // namespace

bool ShmPresenter::Available() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  static xcb_connection_t* asked = nullptr;
  static bool available = false;
  // The version costs a round trip, so it is asked once per connection and the result kept.
  if (asked != c) {
    asked = c;
    // Descriptors pass only over a local socket; a remote display would
    // have the connection closed on the first try.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool local = getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       address.ss_family == AF_UNIX;
    const xcb_query_extension_reply_t* shm = local ? xcb_get_extension_data(c, &xcb_shm_id) : nullptr;
    auto version = shm && shm->present ? Own(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr))
                                       : Own<xcb_shm_query_version_reply_t>(nullptr);
    // Attaching by file descriptor came with version 1.2 of the extension.
    available = version && (version->major_version > 1 || version->minor_version >= 2);
  }
  return available;
}

std::unique_ptr<ShmPresenter> ShmPresenter::Create(QWidget* view) {
  xcb_connection_t* c = Connection();
  if (!c || !Available()) return nullptr;
  const auto window = static_cast<xcb_window_t>(view->winId());
  auto attributes = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  if (!attributes) return nullptr;
  std::uint8_t depth = 0;
  const xcb_visualtype_t* visual = FindVisual(c, attributes->visual, depth);
  if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) ||
      visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff ||
      (depth != 24 && depth != 32) || !ThirtyTwoBitsAPixel(c, depth))
    return nullptr;
  std::unique_ptr<ShmPresenter> p(new ShmPresenter);
  p->connection_ = c;
  p->window_ = window;
  p->depth_ = depth;
  p->gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, p->gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return p;
}

ShmPresenter::~ShmPresenter() {
  // After the toolkit has closed its connection there is nothing to tell.
  if (Connection() != connection_) connection_ = nullptr;
  Release();
  if (auto* c = static_cast<xcb_connection_t*>(connection_)) {
    xcb_free_gc(c, gc_);
    xcb_flush(c);
  }
}

void ShmPresenter::Ask(Answer& a) {
  // Requests are done in order: once this is answered, the puts before it are read.
  a.request = xcb_get_input_focus(static_cast<xcb_connection_t*>(connection_)).sequence;
  a.pending = true;
}

// Takes the reply without sleeping if it has already arrived, and blocks for it otherwise. An
// error counts as an answer too.
void ShmPresenter::WaitFor(Answer& a) {
  if (!a.pending) return;
  a.pending = false;
  auto* c = static_cast<xcb_connection_t*>(connection_);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(c, a.request, &reply, &error)) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{a.request}, &error));
  } else {
    std::free(reply);
  }
  std::free(error);
}

void ShmPresenter::WaitForAll() {
  // PutStaged requests no answer for the parts sent last, so one is requested here; being the
  // latest request, it covers everything sent before it. With nothing left unread, parts start
  // again at the beginning of the first half.
  if (unasked_) {
    Ask(whole_);
    unasked_ = false;
  }
  WaitFor(whole_);
  WaitFor(halves_[0]);
  WaitFor(halves_[1]);
  half_ = 0;
  used_ = 0;
}

void ShmPresenter::Release() {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  if (c) {
    WaitForAll();
    if (segment_) xcb_shm_detach(c, segment_);
  }
  segment_ = 0;
  // The picture only wraps the mapping without owning it, so it goes before the memory does.
  picture_ = QImage();
  if (memory_) munmap(memory_, bytes_);
  memory_ = nullptr;
  bytes_ = 0;
}

bool ShmPresenter::Begin(QSize size, bool& fresh) {
  fresh = false;
  staged_.clear();
  switched_ = false;
  if (!picture_.isNull() && picture_.size() == size) return true;
  Release();
  // Put requests carry signed 16-bit window positions, hence the limit of 32767.
  if (size.isEmpty() || size.width() > 32767 || size.height() > 32767) return false;
  auto* c = static_cast<xcb_connection_t*>(connection_);
  const std::size_t bytes = static_cast<std::size_t>(size.width()) * size.height() * 4;
  const int fd = memfd_create("orvanta-frame", MFD_CLOEXEC);
  if (fd < 0) return false;
  // A new memory file is empty, and touching mapped pages beyond its end raises a bus error, so it
  // gets its size first.
  void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  // The connection takes the descriptor and closes it once sent.
  if (xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 0))) {
    std::free(error);
    munmap(memory, bytes);
    return false;
  }
  // Members are set only once every step has succeeded: after a failure picture_ stays null, and
  // Whole, Put and Stage give up on that.
  segment_ = segment;
  memory_ = memory;
  bytes_ = bytes;
  picture_ = QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
  fresh = true;
  return true;
}

QImage* ShmPresenter::Whole() {
  if (picture_.isNull()) return nullptr;
  staged_.clear();  // drawn over
  WaitForAll();
  return &picture_;
}

void ShmPresenter::Put(const QRegion& region) {
  if (picture_.isNull()) return;
  auto* c = static_cast<xcb_connection_t*>(connection_);
  const auto w = static_cast<std::uint16_t>(picture_.width()), h = static_cast<std::uint16_t>(picture_.height());
  bool sent = false;
  for (const QRect& r : region & picture_.rect()) {
    // The picture is laid out as the window is, so each rectangle has the same position in both.
    xcb_shm_put_image(c, window_, gc_, w, h, static_cast<std::uint16_t>(r.x()), static_cast<std::uint16_t>(r.y()),
                      static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()),
                      static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()), depth_,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    sent = true;
  }
  if (!sent) return;
  // The whole picture may be read: parts wait for this answer wherever they go.
  Ask(whole_);
  xcb_flush(c);
}

std::uint32_t* ShmPresenter::Stage(const QRect& r) {
  if (picture_.isNull() || r.isEmpty() || !picture_.rect().contains(r)) return nullptr;
  // Rounded down to a multiple of 64 so that the second half starts on a cache line as well: 13332
  // bytes give halves of 6656, not 6666.
  const std::size_t half = (bytes_ / 2) & ~std::size_t{63};
  const std::size_t bytes = static_cast<std::size_t>(r.width()) * r.height() * 4;
  if (bytes > half) return nullptr;
  WaitFor(whole_);
  // Each part starts on a cache line of its own.
  std::size_t offset = (used_ + 63) & ~std::size_t{63};
  bool leaves = false;
  // For a 1024 x 768 picture a half is 1572864 bytes. Parts of 400 x 300 take 480000 each and
  // start at 0, 480000 and 960000; a fourth would end at 1920000, so it moves to the other half.
  if (offset + bytes > half) {
    // Back into the half this frame began in would write over its own parts.
    if (switched_) return nullptr;
    switched_ = true;
    half_ ^= 1;
    WaitFor(halves_[half_]);
    offset = 0;
    leaves = true;
  }
  used_ = offset + bytes;
  offset += static_cast<std::size_t>(half_) * half;
  staged_.push_back({r, offset, leaves});
  return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(memory_) + offset);
}

void ShmPresenter::PutStaged() {
  if (staged_.empty()) return;
  auto* c = static_cast<xcb_connection_t*>(connection_);
  const std::size_t half = (bytes_ / 2) & ~std::size_t{63};
  for (const Staged& s : staged_) {
    // Asked ahead of this part's own put, so the answer covers the last puts from the half being
    // left. A part at or beyond `half` lies in the second one, so the half left is index 0.
    if (s.leaves) Ask(halves_[s.offset >= half ? 0 : 1]);
    const auto w = static_cast<std::uint16_t>(s.rect.width()), h = static_cast<std::uint16_t>(s.rect.height());
    xcb_shm_put_image(c, window_, gc_, w, h, 0, 0, w, h, static_cast<std::int16_t>(s.rect.x()),
                      static_cast<std::int16_t>(s.rect.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                      static_cast<std::uint32_t>(s.offset));
  }
  staged_.clear();
  unasked_ = true;
  xcb_flush(c);
}
