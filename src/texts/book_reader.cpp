#include "texts/book_reader.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "texts/book_zip.h"
#include "texts/plain_text.h"

namespace {

// Enough of a file to tell a book from plain text.
constexpr qint64 kHead = 64 * 1024;
// Pieces fed to the XML reader from a book held in memory.
constexpr qsizetype kSlice = 1 << 20;

bool IsZip(QByteArrayView head) { return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"); }

bool IsOneOf(QStringView name, std::initializer_list<const char16_t*> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const char16_t* n) { return name.compare(QStringView(n), Qt::CaseInsensitive) == 0; });
}

ChunkSource Slices(const QByteArray& bytes) {
  return [&bytes, at = qsizetype(0)]() mutable {
    const QByteArrayView piece = QByteArrayView(bytes).sliced(at, std::min(kSlice, bytes.size() - at));
    at += piece.size();
    return piece;
  };
}

bool IsXmlSpace(QChar c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r'; }

// A paragraph's text as the reader hands it over in pieces: each run of XML
// white space becomes one space, none at either end. Collapsing as it comes
// keeps a paragraph of nothing but white space from growing.
class Paragraph {
 public:
  void Append(QStringView piece) {
    qsizetype i = 0;
    while (i < piece.size()) {
      if (IsXmlSpace(piece[i])) {
        space_ = !text_.isEmpty();
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < piece.size() && !IsXmlSpace(piece[end])) ++end;
      if (space_) text_ += u' ';
      space_ = false;
      text_ += piece.sliced(i, end - i);
      i = end;
    }
  }
  qsizetype Size() const { return text_.size(); }
  QString Take() {
    space_ = false;
    return std::exchange(text_, QString());
  }

 private:
  QString text_;
  bool space_ = false;
};

// The book's lines, up to the cap on its characters.
class Lines {
 public:
  explicit Lines(qsizetype maxChars) : left_(maxChars) {}
  // An empty paragraph is left out; one past the cap is cut there.
  void Add(Paragraph& paragraph) {
    QString line = paragraph.Take();
    if (line.isEmpty() || Full()) return;
    if (line.size() > left_) {
      line.truncate(left_);
      while (line.endsWith(u' ')) line.chop(1);  // the cut may fall just after a space
    }
    left_ -= line.size();
    list_.append(line);
  }
  bool Full() const { return left_ <= 0; }
  // Whether the paragraph already holds all the text there is room for.
  bool Overflows(const Paragraph& paragraph) const { return paragraph.Size() >= left_; }
  QStringList Take() { return std::move(list_); }
  bool Empty() const { return list_.isEmpty(); }

 private:
  qsizetype left_;
  QStringList list_;
};

[[noreturn]] void NoText() { throw BookError(QStringLiteral("The book holds no text.")); }

// What the reader gets: the text up to a fault when there is some, else the fault.
QStringList Finish(Lines& lines, const XmlOutcome& outcome) {
  if (!lines.Empty()) return lines.Take();
  if (!outcome.complete) throw BookError(QStringLiteral("The book is damaged: %1").arg(outcome.error));
  NoText();
}

// FictionBook: the paragraphs of the first body that is not the notes.
bool IsParagraph(QStringView name) {
  return IsOneOf(name, {u"p", u"v", u"subtitle", u"text-author", u"td", u"th"});
}

bool IsNotesBody(QStringView name) { return IsOneOf(name, {u"notes", u"comments", u"footnotes"}); }

// XHTML: text outside these is the page's furniture.
bool IsSkipped(QStringView name) {
  return IsOneOf(name, {u"head", u"script", u"style", u"svg", u"math", u"template", u"noscript"});
}

// Elements that begin and end a unit shown; everything else runs on inline.
bool IsBlock(QStringView name) {
  return IsOneOf(name, {u"p",       u"div",        u"h1",     u"h2",      u"h3",      u"h4",    u"h5",
                        u"h6",      u"li",         u"blockquote", u"dd",  u"dt",      u"pre",   u"td",
                        u"th",      u"tr",         u"caption", u"figcaption", u"figure", u"section", u"article",
                        u"aside",   u"header",     u"footer", u"nav",     u"main",    u"address", u"hr",
                        u"table",   u"ul",         u"ol",     u"dl",      u"body",    u"center", u"br"});
}

void ReadXhtml(const ChunkSource& source, Lines& lines) {
  Paragraph block;
  int depth = 0, skipDepth = 0;
  ReadXml(source, [&](QXmlStreamReader& xml) {
    switch (xml.tokenType()) {
      case QXmlStreamReader::StartElement: {
        ++depth;
        const QStringView name = LocalName(xml.qualifiedName());
        if (skipDepth) return true;
        if (IsSkipped(name)) {
          skipDepth = depth;
        } else if (IsBlock(name)) {
          lines.Add(block);
        }
        return !lines.Full();
      }
      case QXmlStreamReader::EndElement:
        if (skipDepth == depth) {
          skipDepth = 0;
        } else if (!skipDepth && IsBlock(LocalName(xml.qualifiedName()))) {
          lines.Add(block);
        }
        --depth;
        return !lines.Full();
      case QXmlStreamReader::Characters:
        if (!skipDepth && depth > 0) block.Append(xml.text());
        return !lines.Overflows(block);
      default:
        return true;
    }
  });
  // What a fault, a cap or the end left over.
  lines.Add(block);
}

QStringList ReadEpub(BookArchive& zip, const BookLimits& limits) {
  QString package;
  const QByteArray container = zip.Read(QStringLiteral("META-INF/container.xml"), limits.indexCap);
  ReadXml(Slices(container), [&](QXmlStreamReader& xml) {
    if (xml.tokenType() != QXmlStreamReader::StartElement || LocalName(xml.qualifiedName()) != u"rootfile") return true;
    const QStringView type = xml.attributes().value(QStringLiteral("media-type"));
    if (!type.isEmpty() && type != u"application/oebps-package+xml") return true;
    package = ResolveArchivePath({}, xml.attributes().value(QStringLiteral("full-path")).toString());
    return package.isEmpty();
  });
  if (package.isEmpty() || !zip.Has(package)) throw BookError(QStringLiteral("The EPUB has no package document."));

  struct Item {
    QString href, type;
    bool nav = false;
  };
  QHash<QString, Item> manifest;
  QStringList spine;
  bool inManifest = false, inSpine = false, hasSpine = false;
  const QByteArray opf = zip.Read(package, limits.indexCap);
  ReadXml(Slices(opf), [&](QXmlStreamReader& xml) {
    const QStringView name = LocalName(xml.qualifiedName());
    if (xml.tokenType() == QXmlStreamReader::EndElement) {
      if (name == u"manifest") inManifest = false;
      if (name == u"spine") inSpine = false;
      return true;
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement) return true;
    const QXmlStreamAttributes a = xml.attributes();
    if (name == u"manifest") {
      inManifest = true;
    } else if (name == u"spine") {
      inSpine = hasSpine = true;
    } else if (inManifest && name == u"item") {
      const bool nav = a.value(QStringLiteral("properties")).split(u' ').contains(u"nav");
      manifest.insert(a.value(QStringLiteral("id")).toString(),
                      {a.value(QStringLiteral("href")).toString(), a.value(QStringLiteral("media-type")).toString(), nav});
    } else if (inSpine && name == u"itemref" && a.value(QStringLiteral("linear")) != u"no") {
      // Left out of the reading order: notes and covers a reader jumps to.
      spine.append(a.value(QStringLiteral("idref")).toString());
    }
    return true;
  });
  if (!hasSpine || spine.isEmpty()) throw BookError(QStringLiteral("The EPUB has no spine."));

  Lines lines(limits.maxChars);
  QSet<QString> seen;
  for (const QString& id : spine) {
    const auto it = manifest.constFind(id);
    if (it == manifest.cend() || it->nav || seen.contains(id)) continue;
    seen.insert(id);
    if (!it->type.isEmpty() && !it->type.contains(QStringLiteral("html"))) continue;
    const QString path = ResolveArchivePath(package, it->href);
    if (path.isEmpty() || !zip.Has(path)) continue;
    try {
      ReadXhtml(zip.Stream(path, limits.entryCap), lines);
    } catch (const BookError&) {
      // A chapter in an encoding nobody knows: the others still read.
    }
    if (lines.Full() || zip.Spent()) break;
  }
  if (lines.Empty()) NoText();
  return lines.Take();
}

}  // namespace

QStringList ReadFictionBook(const ChunkSource& source, const BookLimits& limits) {
  Lines lines(limits.maxChars);
  Paragraph paragraph;
  int depth = 0, bodyDepth = 0, paragraphDepth = 0;
  bool bodyDone = false;
  const XmlOutcome outcome = ReadXml(source, [&](QXmlStreamReader& xml) {
    switch (xml.tokenType()) {
      case QXmlStreamReader::StartElement: {
        ++depth;
        const QStringView name = LocalName(xml.qualifiedName());
        if (depth == 1) return name == u"FictionBook";
        if (!bodyDepth) {
          if (depth == 2 && name == u"body" && !IsNotesBody(xml.attributes().value(QStringLiteral("name"))))
            bodyDepth = depth;
        } else if (!paragraphDepth && IsParagraph(name)) {
          paragraphDepth = depth;
        }
        return true;
      }
      case QXmlStreamReader::EndElement:
        if (depth == paragraphDepth) {
          lines.Add(paragraph);
          paragraphDepth = 0;
        }
        // The notes, the pictures and anything else after the main body are
        // not read at all.
        if (depth-- == bodyDepth) bodyDone = true;
        return !bodyDone && !lines.Full();
      case QXmlStreamReader::Characters:
        if (paragraphDepth) paragraph.Append(xml.text());
        return !lines.Overflows(paragraph);
      default:
        return true;
    }
  });
  lines.Add(paragraph);
  return Finish(lines, outcome);
}

QStringList ReadZippedBook(const QByteArray& bytes, const BookLimits& limits) {
  BookArchive zip(bytes, limits.archiveBudget);
  if (zip.Has(QStringLiteral("META-INF/container.xml"))) return ReadEpub(zip, limits);
  for (const QString& name : zip.Names())
    if (name.endsWith(QStringLiteral(".fb2"), Qt::CaseInsensitive))
      return ReadFictionBook(zip.Stream(name, limits.entryCap), limits);
  if (zip.Read(QStringLiteral("mimetype"), 64).trimmed() == "application/epub+zip")
    throw BookError(QStringLiteral("The EPUB has no package document."));
  throw BookError(QStringLiteral("The archive holds no FictionBook or EPUB book."));
}

QStringList ReadReadingText(QIODevice& file, const BookLimits& limits) {
  const QByteArray head = file.peek(kHead);
  const bool zip = IsZip(head);
  if (!zip && !XmlRootIs(head, u"FictionBook")) return ReadPlainText(file);
  if (file.size() > limits.maxFile)
    throw BookError(QStringLiteral("The book is larger than %1 bytes.").arg(limits.maxFile));
  const QByteArray bytes = file.readAll();
  return zip ? ReadZippedBook(bytes, limits) : ReadFictionBook(Slices(bytes), limits);
}
