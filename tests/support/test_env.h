#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/forms.h"
#include "skin/context.h"
#include "platform/platform.h"
#include "sound/sound_system.h"

// Records what the program asks of the system and answers with set values.
class FakePlatform : public Platform {
 public:
  QPoint cursor{0, 0};
  QRect screen{0, 0, 1280, 1024};
  QRect workArea{0, 0, 1280, 1024};
  QDateTime now{QDate(2026, 12, 14), QTime(10, 0)};
  std::vector<QString> messages;
  std::vector<int> sleeps;
  std::vector<QPoint> warps;
  std::vector<QString> opened;
  std::vector<QString> started;
  int alerts = 0, minimized = 0, restored = 0, powerOffs = 0;

  // Answers for the modal questions and choosers, taken in turn; with none
  // left a dialog counts as cancelled.
  struct Question {
    QString title, text;
  };
  std::vector<Question> questions;
  std::deque<bool> okAnswers;
  // The questions with buttons of their own, and the countdowns; with no answer
  // queued a question counts as cancelled and a countdown as run out.
  struct Confirm {
    QString title, text, confirm, cancel;
  };
  std::vector<Confirm> confirms;
  std::deque<bool> confirmAnswers;
  struct Count {
    QString title, text, cancel;
    int seconds;
  };
  std::vector<Count> countdowns;
  std::deque<bool> countdownAnswers;
  std::vector<OpenFileRequest> fileRequests;
  std::deque<std::optional<QString>> fileAnswers;
  std::vector<int> colourRequests;
  std::deque<std::optional<int>> colourAnswers;
  struct FontAnswer {
    std::vector<SampleFont> applied;  // Apply presses while the chooser is open
    std::optional<SampleFont> confirmed;
  };
  std::vector<SampleFont> fontRequests;
  std::deque<FontAnswer> fontAnswers;

  QPoint CursorPos() override { return cursor; }
  void SetCursorPos(QPoint p) override {
    cursor = p;
    warps.push_back(p);
  }
  QRect ScreenRect() override { return screen; }
  QRect WorkArea(QPoint) override { return workArea; }
  QRect MonitorRect(QPoint) override { return screen; }
  // Runs while a message box would be open (and its event loop running).
  std::function<void()> whileBoxOpen;
  void MessageBox(const QString& text) override {
    messages.push_back(text);
    if (whileBoxOpen) whileBoxOpen();
  }
  void AlertSound() override { ++alerts; }
  bool AskOkCancel(const QString& title, const QString& text) override {
    questions.push_back({title, text});
    return Take(okAnswers).value_or(false);
  }
  bool AskConfirm(const QString& title, const QString& text, const QString& confirm,
                  const QString& cancel) override {
    confirms.push_back({title, text, confirm, cancel});
    return Take(confirmAnswers).value_or(false);
  }
  bool CountDown(const QString& title, const QString& text, const QString& cancel, int seconds) override {
    countdowns.push_back({title, text, cancel, seconds});
    return Take(countdownAnswers).value_or(true);
  }
  std::optional<QString> OpenFile(const OpenFileRequest& r) override {
    fileRequests.push_back(r);
    return Take(fileAnswers).value_or(std::nullopt);
  }
  std::vector<OpenFileRequest> saveRequests;
  std::deque<std::optional<QString>> saveAnswers;
  std::optional<QString> SaveFile(const OpenFileRequest& r) override {
    saveRequests.push_back(r);
    return Take(saveAnswers).value_or(std::nullopt);
  }
  std::optional<int> ChooseColor(int initial) override {
    colourRequests.push_back(initial);
    return Take(colourAnswers).value_or(std::nullopt);
  }
  std::optional<SampleFont> ChooseFont(const SampleFont& initial,
                                       const std::function<void(const SampleFont&)>& apply) override {
    fontRequests.push_back(initial);
    const FontAnswer answer = Take(fontAnswers).value_or(FontAnswer{});
    for (const SampleFont& f : answer.applied) apply(f);
    return answer.confirmed;
  }
  void OpenDocument(const QString& p) override { opened.push_back(p); }
  void StartProgram(const QString& p) override { started.push_back(p); }
  void MinimizeApp() override { ++minimized; }
  void RestoreApp() override { ++restored; }
  std::vector<QWidget*> restoredWindows;
  void RestoreWindow(QWidget* w) override { restoredWindows.push_back(w); }
  // The window the screen is kept awake for, and each change of it in turn.
  const QWidget* awakeFor = nullptr;
  std::vector<const QWidget*> awakeChanges;
  void KeepScreenAwake(const QWidget* window) override {
    if (window == awakeFor) return;
    awakeFor = window;
    awakeChanges.push_back(window);
  }
  bool powerOffAccepted = true;
  bool PowerOff() override {
    ++powerOffs;
    return powerOffAccepted;
  }
  QDateTime Now() override { return now; }
  qint64 tick = 0;
  qint64 TickCount() override { return tick; }
  // The lowest value, unless the test queues its own.
  std::deque<int> randoms;
  int Random(int from, int to) override { return std::clamp(Take(randoms).value_or(from), from, to); }
  void Sleep(int ms) override { sleeps.push_back(ms); }

 private:
  template <typename T>
  static std::optional<T> Take(std::deque<T>& answers) {
    if (answers.empty()) return std::nullopt;
    T v = std::move(answers.front());
    answers.pop_front();
    return v;
  }
};

// A private copy of the program's folder: the generated pictures and sounds
// linked in, and a settings file of the test's own.
class TestAppDir {
 public:
  TestAppDir();
  std::filesystem::path path() const { return dir_.path().toStdString(); }
  std::filesystem::path config() const { return path() / "Config.ini"; }
  void WriteConfig(const std::string& text) const;
  // Adds the answer of a user who once confirmed the safety question.
  void AcceptSafety() const;
  std::string ReadConfig() const;
  // Replaces a linked resource folder by a real copy, so a test may change it.
  void Unlink(const std::string& folder) const;
  // Takes a file or folder away ("Textures/Gen"); the linked folders above it
  // become folders of links, so the shared content stays untouched.
  void Remove(const std::string& relative) const;

 private:
  QTemporaryDir dir_;
};

// A fresh program on a temporary folder: platform, sound and the fifteen windows.
struct TestProgram {
  explicit TestProgram(QStringList args = {QStringLiteral("orvanta")}, QRect screen = {0, 0, 1280, 1024});
  ~TestProgram();
  void Create();
  void Destroy();

  TestAppDir dir;
  FakePlatform platform;
  SoundSystem sound{[this] { platform.AlertSound(); }};
  AppContext ctx;
  std::unique_ptr<Forms> forms;
};

std::filesystem::path GeneratedAppDir();

// Mouse input through the window, as the window system delivers it: the
// widget under the pointer gets the press and keeps the moves until release.
class Mouse {
 public:
  explicit Mouse(QWidget* window) : window_(window) {}
  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    button_ = button;
    last_ = at;
    QTest::mousePress(window_->windowHandle(), button, {}, at);
  }
  void Move(QPoint at) {
    last_ = at;
    QTest::mouseMove(window_->windowHandle(), at);
  }
  // At the last point: a release elsewhere would first bring a move.
  void Release() { QTest::mouseRelease(window_->windowHandle(), button_, {}, last_); }

 private:
  QWidget* window_;
  Qt::MouseButton button_ = Qt::LeftButton;
  QPoint last_;
};

