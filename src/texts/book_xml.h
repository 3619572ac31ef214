#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <functional>
#include <stdexcept>

// XML of the user's books: its encoding found from the bytes, the text fed to
// QXmlStreamReader piece by piece, HTML's named entities known.

// A book that cannot be read; the message says why, for the error box.
class BookError : public std::runtime_error {
 public:
  explicit BookError(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Bytes of XML to text, by the byte-order mark or else the encoding its
// declaration names (UTF-8 when it names none). Throws BookError for an
// encoding nobody knows. Decodes a stream in pieces of any size.
class XmlDecoder {
 public:
  explicit XmlDecoder(QByteArrayView head);
  QString Decode(QByteArrayView bytes);
  // The same as UTF-8. Valid UTF-8 passes through untouched, the quickest
  // for the reader; a piece with a bad byte is decoded with replacement
  // characters, where the reader would stop.
  QByteArray DecodeToUtf8(QByteArrayView bytes);

 private:
  enum class Kind { Utf8, Cp1251, Other } kind_ = Kind::Utf8;
  QStringDecoder decoder_;
  qsizetype skip_ = 0;  // the byte-order mark, left out of the text
  QByteArray pending_;  // a character a piece broke off in, in UTF-8
};

// The encoding named in an XML declaration at the start of the bytes, or empty.
QByteArray DeclaredEncoding(QByteArrayView head);

// Pieces of a book's bytes in order; an empty piece ends them.
using ChunkSource = std::function<QByteArrayView()>;

// Runs QXmlStreamReader over the pieces. `token` sees every token and returns
// false to stop. The reader gets no DTD and no external entity; HTML's named
// entities are known, any other undeclared one is kept as it was written.
// `complete` when the document was read to its end or stopped by `token`;
// otherwise it broke off (not well-formed, or the pieces ran out) and `error`
// says where.
struct XmlOutcome {
  bool complete = false;
  QString error;
};
XmlOutcome ReadXml(const ChunkSource& source, const std::function<bool(QXmlStreamReader&)>& token);

// Whether the bytes are XML whose first element has this local name.
bool XmlRootIs(QByteArrayView head, QStringView localName);

// An element's name without its namespace prefix.
QStringView LocalName(QStringView qualifiedName);

// The character of an HTML named entity, or 0.
char32_t HtmlEntity(QStringView name);
