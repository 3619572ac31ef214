#pragma once

#include "sound/output/output_driver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <thread>

// Holds each period of a driver without a clock of its own back to the wall
// clock, so positions and end reports keep real time.
class WallClock {
 public:
  // Before the mix of `frames` frames at `rate` Hz: sleeps until they are due.
  void Pace(int frames, int rate);

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
  std::int64_t frames_ = 0;
};

// The last of the table, which always opens: an ideal output that plays
// nothing, on a thread that mixes in real time, so every play still ends on
// time without a sound library or device. Nothing it mixes waits to be heard.
class SilentOutput final : public MixDriver {
 public:
  static constexpr int kBufferFrames = 512;

  static std::unique_ptr<OutputDriver> OpenDriver(OutputHost& host, QString& failure);
  explicit SilentOutput(OutputHost& host);
  ~SilentOutput() override;

  QString Name() const override { return QStringLiteral("none"); }
  int BufferFrames() const override { return kBufferFrames; }
  bool Unheard(int voice, const std::function<bool(std::int64_t)>& take) const override;

 private:
  void Pause(bool pause) override;

  std::condition_variable wake_;
  bool stop_ = false;
  std::thread clock_;  // mixes while not resting
};
