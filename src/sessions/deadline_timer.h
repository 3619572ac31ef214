#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A repeating timer whose ticks keep to a schedule: each deadline is the
// previous one plus the interval, so neither handler time nor a change of
// interval inside the handler shifts the ticks that follow. (A plain timer
// whose interval is set in its handler restarts from that moment and drifts.)
class DeadlineTimer : public QObject {
  Q_OBJECT
 public:
  explicit DeadlineTimer(QObject* parent = nullptr) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DeadlineTimer::Fire);
    clock_.start();
  }

  void setInterval(int ms) { interval_ = std::max(1, ms); }
  int interval() const { return interval_; }
  bool isActive() const { return active_; }
  void start() {
    active_ = true;
    deadline_ = clock_.nsecsElapsed() + Ns(interval_);
    Arm();
  }
  void stop() {
    active_ = false;
    timer_.stop();
  }

 signals:
  void timeout();

 private:
  static qint64 Ns(int ms) { return static_cast<qint64>(ms) * 1000000; }
  void Arm() {
    const qint64 wait = deadline_ - clock_.nsecsElapsed();
    timer_.start(static_cast<int>(std::max<qint64>(0, wait / 1000000)));
  }
  void Fire() {
    if (!active_) return;
    // The millisecond timer may wake a little early: wait out the rest.
    if (clock_.nsecsElapsed() < deadline_ - 200000) {
      Arm();
      return;
    }
    emit timeout();
    if (!active_) return;
    deadline_ += Ns(interval_);
    // Far behind (a stalled machine): carry on from now rather than rush.
    if (clock_.nsecsElapsed() - deadline_ > Ns(interval_)) deadline_ = clock_.nsecsElapsed() + Ns(interval_);
    Arm();
  }

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 deadline_ = 0;
  int interval_ = 1000;
  bool active_ = false;
};
