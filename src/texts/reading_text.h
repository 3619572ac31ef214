#pragma once

#include <QString>
#include <QStringList>

// The lines a text session shows from the file at `path`, whatever it holds:
// plain text in its encodings, a FictionBook (bare or zipped) or an EPUB.
// Throws AppError naming the file and why it cannot be read, for the error box.
// `book` is set when the lines are a book's paragraphs rather than a plain
// text's lines.
QStringList ReadTextFile(const QString& path, bool* book = nullptr);
