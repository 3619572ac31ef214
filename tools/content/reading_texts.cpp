// The built-in reading texts: written in UTF-8 under content/texts, shipped in
// the Windows Cyrillic code page that users' own texts come in.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "generators.h"
#include "output.h"
#include "texts/cp1251.h"

// Does nothing when no content directory is set, but a directory without a texts folder is an
// error.
void GenerateReadingTexts(ContentSink& out) {
  if (out.contentDir.empty()) return;
  const std::filesystem::path dir = out.contentDir / "texts";
  if (!std::filesystem::is_directory(dir)) throw std::runtime_error("No texts in " + dir.string());
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The comparison is case-sensitive, so a file ending in .TXT is passed over.
    if (entry.path().extension() != ".txt") continue;
    QFile file(QString::fromStdString(entry.path().string()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read " + entry.path().string());
    const QString text = QString::fromUtf8(file.readAll());
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // Each UTF-16 unit becomes one byte, which makes the reserved size exact. A character that
    // cannot be converted stops the run with the file's name and the character's code, so no text
    // goes out with a letter lost or replaced.
    for (const QChar c : text) {
      const int b = UnicodeToCp1251(c.unicode());
      if (b < 0)
        throw std::runtime_error(entry.path().string() + ": character U+" +
                                 QString::number(c.unicode(), 16).toStdString() + " has no place in the code page");
      bytes.push_back(static_cast<char>(b));
    }
    out.Bytes("to read\\" + entry.path().filename().string(), bytes, "text");
  }
}
