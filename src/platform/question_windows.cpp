// The platform's questions with buttons of their own: the safety question and
// the power-off countdown.
#include "platform/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A dialog above a full-screen session, which stays on top: one under it
// could not be answered.
void MakeDialog(QDialog& dialog, const QString& title) {
  dialog.setWindowTitle(title);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setWindowIcon(QApplication::windowIcon());
}

QDialogButtonBox* AddButtons(QDialog& dialog, QPushButton*& confirmButton, const QString& confirm,
                             const QString& cancel) {
  auto* buttons = new QDialogButtonBox(&dialog);
  if (!confirm.isEmpty()) {
    confirmButton = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    confirmButton->setAutoDefault(false);
  }
  QPushButton* cancelButton = buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  // Enter takes the careful answer.
  cancelButton->setDefault(true);
  cancelButton->setFocus();
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

bool QtPlatform::AskConfirm(const QString& title, const QString& richText, const QString& confirm,
                            const QString& cancel) {
  QDialog dialog;
  MakeDialog(dialog, title);
  auto* text = new QLabel(richText, &dialog);
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  // A line of about seventy letters reads best; the window fits the text's height.
  text->setFixedWidth(text->fontMetrics().averageCharWidth() * 80);
  text->setContentsMargins(4, 0, 4, 4);
  QPushButton* confirmButton = nullptr;
  QDialogButtonBox* buttons = AddButtons(dialog, confirmButton, confirm, cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(12);
  layout->addWidget(text);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return dialog.exec() == QDialog::Accepted;
}

bool QtPlatform::CountDown(const QString& title, const QString& text, const QString& cancel, int seconds) {
  QDialog dialog;
  MakeDialog(dialog, title);
  auto* icon = new QLabel(&dialog);
  const int side = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
  icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &dialog).pixmap(side, side));
  auto* label = new QLabel(&dialog);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.25);
  label->setFont(font);
  // Wide enough for the longest count, so the window does not jump as it counts.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text.arg(seconds * 10)) + 8);
  QPushButton* none = nullptr;
  QDialogButtonBox* buttons = AddButtons(dialog, none, QString(), cancel);
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(label, 1);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(14);
  layout->addLayout(row);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Counted against the clock, so a busy machine shows the true seconds left.
  QElapsedTimer clock;
  clock.start();
  const qint64 end = static_cast<qint64>(seconds) * 1000;
  bool ranOut = false;
  QTimer tick;
  const auto show = [&] {
    const qint64 left = end - clock.elapsed();
    if (left <= 0) {
      ranOut = true;
      dialog.accept();
      return;
    }
    label->setText(text.arg((left + 999) / 1000));
  };
  QObject::connect(&tick, &QTimer::timeout, &dialog, show);
  tick.start(200);
  show();
  dialog.exec();
  return ranOut;
}
