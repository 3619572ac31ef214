#pragma once

#include "sound/output/output_driver.h"

#include <cstdint>
#include <memory>

// The sound server's driver (PulseAudio, or PipeWire through its pulse
// service), spoken to directly: one stream per voice, so that a voice's stream
// exists only while it plays, keeps the latency its use asks for, and drops
// what it had queued when the voice stops without touching the other voices.
// The server's own clock says how far behind the mix each stream is heard.
class PulseOutput final : public OutputDriver {
 public:
  static constexpr int kMaxStreams = 32;
  // A click must follow its press at once; a player's file is known in
  // advance, its stops drop what was queued and a volume change mixes it
  // again, so a long queue costs nothing heard, and both the server and this
  // program wake only a few times a second. It stays under the length of a
  // pulse file, so that what is heard is never more than one seam behind the mix.
  static constexpr int kClickLatencyMs = 30;
  static constexpr int kPlayerLatencyMs = 1000;

  // The table's entry: none unless SDL is left to choose or told to use the
  // server, and none without a server running (it never starts one).
  static std::unique_ptr<OutputDriver> OpenDriver(OutputHost& host, QString& failure);
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  QString Name() const override;
  int BufferFrames() const override;
  int AheadMs(int voice) const override;
  void Play(int voice) override;
  bool IsOpen(int voice) const override;
  void Close(int voice) override;
  std::optional<std::int64_t> Flush(int voice) override;
  void Rewrite(int voice, const std::function<std::int64_t(std::int64_t)>& back) override;
  void TakeBack(int voice, const std::function<std::int64_t()>& back) override;
  // From the server's timing reports; a voice whose stream is not open yet
  // holds nothing, and cannot tell while it is about to open one.
  bool Unheard(int voice, const std::function<bool(std::int64_t)>& take) const override;
  // Never asked: what rests are the streams, closed one by one once silent.
  void Rest() override {}
  bool Resting() const override;
  bool Alive() const override;

  // The stream's write request, entered on the server thread.
  void Write(int voice, std::size_t bytes);

 private:
  PulseOutput() = default;
  static std::unique_ptr<PulseOutput> Connect(int rate, OutputHost& host);
  void Open(int voice, int latencyMs);
  // The stream asks for nothing new until data is written: after the voice
  // started again, fill what the server is waiting for.
  void Kick(int voice);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
