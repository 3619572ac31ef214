#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

// Now on the steady clock, in ns: the clock the sound output dates what is heard by.
inline qint64 SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A repeating timer whose ticks keep to a schedule: each deadline is the
// previous one plus the interval, so neither handler time nor a change of
// interval inside the handler shifts the ticks that follow. (A plain timer
// whose interval is set in its handler restarts from that moment and drifts.)
// A handler may instead name the next deadline itself, on the steady clock.
class DeadlineTimer : public QObject {
  Q_OBJECT
 public:
  explicit DeadlineTimer(QObject* parent = nullptr) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DeadlineTimer::Fire);
  }

  void setInterval(int ms) { interval_ = std::max(1, ms); }
  int interval() const { return interval_; }
  bool isActive() const { return active_; }
  void start() {
    active_ = true;
    next_.reset();
    deadline_ = SteadyNs() + Ns(interval_);
    Arm();
    emit started();
  }
  void stop() {
    active_ = false;
    next_.reset();
    timer_.stop();
  }
  // The tick due now, or the next one when called outside a tick.
  qint64 Deadline() const { return deadline_; }
  // The tick after this one comes at `ns` instead of an interval later; the
  // ticks after it keep the interval from there. Outside a tick: at once.
  void SetNextDeadline(qint64 ns) {
    if (!active_) return;
    if (firing_) {
      next_ = ns;
      return;
    }
    deadline_ = ns;
    Arm();
  }

 signals:
  void timeout();
  void started();

 private:
  static qint64 Ns(int ms) { return static_cast<qint64>(ms) * 1000000; }
  void Arm() {
    // Rounded up: a wake a little late costs less than a wake early and a spin.
    const qint64 wait = deadline_ - SteadyNs();
    timer_.start(static_cast<int>(std::max<qint64>(0, (wait + 999999) / 1000000)));
  }
  void Fire() {
    if (!active_) return;
    if (SteadyNs() < deadline_ - 200000) {
      Arm();
      return;
    }
    firing_ = true;
    emit timeout();
    firing_ = false;
    if (!active_) return;
    if (next_) {
      deadline_ = *next_;
      next_.reset();
    } else {
      deadline_ += Ns(interval_);
      // Far behind (a stalled machine): carry on from now rather than rush.
      if (SteadyNs() - deadline_ > Ns(interval_)) deadline_ = SteadyNs() + Ns(interval_);
    }
    Arm();
  }

  QTimer timer_;
  qint64 deadline_ = 0;
  std::optional<qint64> next_;
  int interval_ = 1000;
  bool active_ = false;
  bool firing_ = false;
};
