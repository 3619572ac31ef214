#include "sound/output/silent_output.h"

#include <vector>

// SDL's dummy and disk drivers wait samples * 1000 / freq whole milliseconds
// between periods: 11 ms for 11.6 ms of sound at 512 frames, 4.5 % fast
// (measured with SDL 2.26); the silent clock has no wait of its own. The sleep
// happens before the mix lock is taken, so the GUI thread never waits for it.
void WallClock::Pace(int frames, int rate) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
  }
  const auto due =
      start_ + duration_cast<steady_clock::duration>(duration<double>(static_cast<double>(frames_) / rate));
  if (now < due) {
    std::this_thread::sleep_until(due);
  } else if (now - due > milliseconds(200)) {
    // Fell far behind (a stalled machine): carry on from here rather than rush.
    start_ = now - (due - start_);
  }
  frames_ += frames;
}

std::unique_ptr<OutputDriver> SilentOutput::OpenDriver(OutputHost& host, QString& /*failure*/) {
  return std::make_unique<SilentOutput>(host);
}

SilentOutput::SilentOutput(OutputHost& host) {
  clock_ = std::thread([this, &host] {
    std::vector<float> buffer(2 * kBufferFrames);
    WallClock wallClock;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(restMutex_);
        wake_.wait(lock, [this] { return stop_ || !resting_; });
        if (stop_) return;
      }
      wallClock.Pace(kBufferFrames, 44100);
      host.Render(buffer.data(), kBufferFrames);
    }
  });
}

SilentOutput::~SilentOutput() {
  {
    std::lock_guard<std::mutex> lock(restMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  clock_.join();
}

void SilentOutput::Pause(bool pause) {
  if (!pause) wake_.notify_all();
}

bool SilentOutput::Unheard(int, const std::function<bool(std::int64_t)>& take) const {
  take(0);
  return true;
}
