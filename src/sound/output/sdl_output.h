#pragma once

#include "sound/output/output_driver.h"
#include "sound/output/silent_output.h"

#include <cstdint>

// SDL2's driver: one device carries the whole mix, falling back to SDL's
// "dummy" driver when no device opens, so timing and end reports work without
// a sound card. Paused at rest. One at a time per process: SDL's audio is global.
class SdlOutput final : public MixDriver {
 public:
  static constexpr int kBufferFrames = 512;

  // The table's entry: none, with the reason in `failure`, when the library
  // does not load or not even the dummy driver opens.
  static std::unique_ptr<OutputDriver> OpenDriver(OutputHost& host, QString& failure);
  ~SdlOutput() override;

  QString Name() const override { return name_; }
  int BufferFrames() const override { return bufferFrames_; }
  // The device holds about a buffer.
  bool Unheard(int voice, const std::function<bool(std::int64_t)>& take) const override;

  // The audio thread's entry.
  void Fill(float* out, int frames);

 private:
  explicit SdlOutput(OutputHost& host) : host_(host) {}
  bool Open(const struct SdlApi& sdl, bool dummy);
  void Pause(bool pause) override;

  OutputHost& host_;
  std::uint32_t device_ = 0;
  bool directInit_ = false;  // SDL_AudioInit("dummy") rather than SDL_InitSubSystem
  QString name_;
  int bufferFrames_ = kBufferFrames;
  // The dummy and disk drivers have no clock of their own; see WallClock.
  bool pace_ = false;
  WallClock wallClock_;
};
