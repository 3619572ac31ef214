#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// Straight to the sound server (PulseAudio, or PipeWire through its pulse
// service): one stream per voice, so that a voice's stream exists only while it
// plays, keeps the latency its use asks for, and drops what it had queued when
// the voice stops without touching the other voices. The server's own clock
// says how far behind the mix each stream is heard.
class PulseOutput {
 public:
  static constexpr int kMaxStreams = 32;

  // Fills `frames` stereo float frames for `voice`; false when it has nothing
  // to play (the stream is then left wanting, and Kick() restarts it).
  using Render = std::function<bool(int voice, float* out, int frames)>;

  // Connects to the server, without starting one. Null when there is none.
  static std::unique_ptr<PulseOutput> Connect(int rate, Render render);
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Opens the voice's stream if it is not open, with a target latency; an open
  // stream asks for data at once. Must not be called under the mix lock: the
  // stream's thread takes that lock inside the server lock.
  void Open(int voice, int latencyMs);
  void Close(int voice);
  bool IsOpen(int voice) const;
  // The stream asks for nothing new until data is written: after the voice
  // started again, fill what the server is waiting for.
  void Kick(int voice);
  // Drops what was queued and not yet heard; returns how many frames that was.
  std::int64_t Flush(int voice);
  // The next write goes `frames` back over what was queued last, replacing it.
  void SeekBack(int voice, std::int64_t frames);
  // Frames written to the stream but not yet heard, as the server's clock
  // tells it, handed to `atOnce` under the stream's lock, so nothing is written
  // in between. False, without a call, while the stream connects or before the
  // server's first timing report.
  bool UnheardTimed(int voice, const std::function<void(std::int64_t)>& atOnce) const;
  // Writes anew what the stream holds unheard: `back(unheard)` moves the
  // voice's mix back by at most that many frames and says how many. All under
  // the stream's lock, so nothing is written in between.
  void Rewrite(int voice, const std::function<std::int64_t(std::int64_t)>& back);

  // False once the connection to the server is lost.
  bool Alive() const;

  // The stream's write request, entered on the server thread.
  void Write(int voice, std::size_t bytes);

 private:
  PulseOutput() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
