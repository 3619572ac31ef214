/*
 * Returns a file's lines, with a failed open and a BookError both turned into an AppError of one
 * wording that names the path and the cause.
 */
#include "texts/reading_text.h"

#include <QFile>

#include "base/app_error.h"
#include "texts/book_reader.h"

QStringList ReadTextFile(const QString& path, bool* book) {
  const auto unreadable = [&](const QString& why) {
    return AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, why).toStdString());
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw unreadable(file.errorString());
  if (book) *book = IsBook(file);
  try {
    return ReadReadingText(file);
  } catch (const BookError& e) {
    throw unreadable(QString::fromStdString(e.what()));
  }
}
