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
  // A table's next cell begins: its text follows the cells before it in the
  // row, after a mark that empty cells do not repeat.
  void NextCell() {
    if (!text_.isEmpty() && !text_.endsWith(kCellMark)) text_ += kCellMark;
    space_ = !text_.isEmpty();
  }
  qsizetype Size() const { return text_.size(); }
  QStringView Text() const { return text_; }
  QString Take() {
    space_ = false;
    if (!text_.isEmpty() && text_.back() == kCellMark.back() && text_.endsWith(kCellMark))
      text_.chop(kCellMark.size());  // the row's last cells were empty
    return std::exchange(text_, QString());
  }

 private:
  static constexpr QStringView kCellMark = u" ·";
  QString text_;
  bool space_ = false;
};

// Blank to a reader: white space of any kind, non-breaking ones included, and
// the characters of no width.
bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  if ((u > 0x20 && u < 0x85) || (u > 0xA0 && u < 0x1680)) return false;  // letters, the common case, at once
  return c.isSpace() || u == 0x200B || u == 0x2060 || u == 0xFEFF;
}

bool HasText(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return !IsBlank(c); });
}

// The book's lines, up to the cap on its characters.
class Lines {
 public:
  explicit Lines(qsizetype maxChars) : left_(maxChars) {}
  // A paragraph with nothing to read is left out, blanks at its ends are
  // trimmed; one past the cap is cut there.
  void Add(Paragraph& paragraph) {
    QString line = paragraph.Take();
    qsizetype from = 0, to = line.size();
    while (from < to && IsBlank(line[from])) ++from;
    while (to > from && IsBlank(line[to - 1])) --to;
    if (from == to || Full()) return;
    if (from > 0 || to < line.size()) line = line.sliced(from, to - from);
    if (line.size() > left_) {
      line.truncate(left_);
      while (IsBlank(line.back())) line.chop(1);  // the cut may fall just after a space
    }
    left_ -= line.size();
    list_.append(line);
  }
  bool Full() const { return left_ <= 0; }
  // Whether the paragraph already holds all the text there is room for.
  bool Overflows(const Paragraph& paragraph) const { return paragraph.Size() >= left_; }
  QStringList Take() { return std::move(list_); }
  bool Empty() const { return list_.isEmpty(); }
  // What has been added so far, to go back to when a document turns out to
  // be a contents page.
  struct Mark {
    qsizetype lines, left;
  };
  Mark Here() const { return {list_.size(), left_}; }
  void Back(const Mark& mark) {
    list_.resize(mark.lines);
    left_ = mark.left;
  }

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

// FictionBook: the paragraphs of the first body that is not the notes. A
// table's row is one, its cells in order.
bool IsParagraph(QStringView name) { return IsOneOf(name, {u"p", u"v", u"subtitle", u"text-author", u"tr"}); }

bool IsCell(QStringView name) { return IsOneOf(name, {u"td", u"th"}); }

bool IsNotesBody(QStringView name) { return IsOneOf(name, {u"notes", u"comments", u"footnotes"}); }

// XHTML: text outside these is the page's furniture; the navigation holds
// the contents and the landmarks.
bool IsSkipped(QStringView name) {
  return IsOneOf(name, {u"head", u"script", u"style", u"svg", u"math", u"template", u"noscript", u"nav"});
}

bool HasToken(QStringView value, std::initializer_list<const char16_t*> tokens) {
  for (QStringView token : value.tokenize(u' ', Qt::SkipEmptyParts))
    if (IsOneOf(token, tokens)) return true;
  return false;
}

// Notes, the marks that lead to them and back, and contents, as the EPUB
// vocabulary, the ARIA roles and the converters' classes name them: a reader
// goes to them, they are not read in the story's course. Also takes the
// element's id into `id` while it is empty. Runs for every element: the
// names are told apart by their length first.
bool IsLeftOut(const QXmlStreamAttributes& attributes, QString& id) {
  using namespace Qt::StringLiterals;
  for (const QXmlStreamAttribute& a : attributes) {
    const QStringView name = a.qualifiedName(), value = a.value();
    switch (name.size()) {
      case 2:
        if (id.isEmpty() && name == u"id"_s) id = value.toString();
        break;
      case 4:
        if (name == u"role"_s && value.contains(u"doc-"_s) &&
            HasToken(value, {u"doc-footnote", u"doc-endnotes", u"doc-endnote", u"doc-noteref", u"doc-backlink",
                             u"doc-toc", u"doc-pagelist"}))
          return true;
        break;
      case 5:
        // Every element of some books has a class; few name a note.
        if (name == u"class"_s && value.contains(u"footnote"_s, Qt::CaseInsensitive) &&
            HasToken(value, {u"footnotes", u"footnote-ref", u"footnote-back"}))
          return true;
        break;
      default:
        if (name.endsWith(u":type"_s) && HasToken(value, {u"footnotes", u"footnote", u"endnotes", u"endnote",
                                                          u"rearnotes", u"rearnote", u"noteref", u"toc",
                                                          u"landmarks", u"page-list"}))
          return true;
    }
  }
  return false;
}

// A link to a place in the book itself, not to the world outside.
bool IsInternalLink(QStringView href) {
  if (href.isEmpty()) return false;
  const qsizetype colon = href.indexOf(u':');
  if (colon < 0) return true;
  // A colon after a path's first character is no scheme's.
  const QStringView before = href.first(colon);
  return std::any_of(before.begin(), before.end(), [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
}

// Elements that begin and end a unit shown; everything else runs on inline.
bool IsBlock(QStringView name) {
  return IsOneOf(name, {u"p",       u"div",        u"h1",     u"h2",      u"h3",      u"h4",    u"h5",
                        u"h6",      u"li",         u"blockquote", u"dd",  u"dt",      u"pre",   u"td",
                        u"th",      u"tr",         u"caption", u"figcaption", u"figure", u"section", u"article",
                        u"aside",   u"header",     u"footer", u"main",    u"address", u"hr",
                        u"table",   u"ul",         u"ol",     u"dl",      u"body",    u"center", u"br"});
}

// A note's mark as a link's whole text: a number or asterisks, bare or in
// brackets ("1", "[12]", "*").
bool IsNoteMark(QStringView text) {
  text = text.trimmed();
  if (text.size() >= 2 && ((text.front() == u'[' && text.back() == u']') || (text.front() == u'(' && text.back() == u')')))
    text = text.sliced(1, text.size() - 2).trimmed();
  if (text.isEmpty() || text.size() > 4) return false;
  const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  return digits || std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'*'; });
}

// What one document turned out to be.
enum class Document { Story, Contents, Note };

// Reads one document of the book, at `path` in the archive. `noteTargets`
// gathers where the note marks lead ("path#id"); a document that begins at
// one of them is a note. A contents page has all its text in links into the book.
Document ReadXhtml(const ChunkSource& source, const QString& path, Lines& lines, QSet<QString>& noteTargets) {
  Paragraph block;
  int depth = 0, skipDepth = 0, rowDepth = 0, linkDepth = 0;
  bool linked = false, unlinked = false;
  QString linkText, linkTarget, firstId;
  QSet<QString> marked;  // kept only from a story: numbered links on a contents page lead to chapters
  // A link's text waits for its end: a note's mark is known by all of it.
  const auto endLink = [&] {
    if (!linkTarget.isEmpty() && IsNoteMark(linkText)) {
      marked.insert(linkTarget);
    } else {
      block.Append(linkText);
    }
    linkText.clear();
  };
  // A block ends a unit, except inside a table's row, where it parts words.
  const auto blockEdge = [&] {
    if (linkDepth) endLink();
    if (rowDepth)
      block.Append(u" ");
    else
      lines.Add(block);
  };
  ReadXml(source, [&](QXmlStreamReader& xml) {
    switch (xml.tokenType()) {
      case QXmlStreamReader::StartElement: {
        ++depth;
        const QStringView name = LocalName(xml.qualifiedName());
        if (skipDepth) return true;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (IsSkipped(name) || IsLeftOut(attributes, firstId)) {
          skipDepth = depth;
        } else if (rowDepth && IsCell(name)) {
          block.NextCell();
        } else if (!rowDepth && name.size() == 2 && name == u"tr") {
          lines.Add(block);
          rowDepth = depth;
        } else if (IsBlock(name)) {
          blockEdge();
        } else if (!linkDepth && name.size() == 1 && name.front() == u'a') {
          const QString href = attributes.value(QStringLiteral("href")).toString();
          if (IsInternalLink(href)) {
            linkDepth = depth;
            const qsizetype hash = href.indexOf(u'#');
            const QString file = href.first(hash < 0 ? href.size() : hash);
            linkTarget = hash < 0 ? QString() : (file.isEmpty() ? path : ResolveArchivePath(path, file)) + href.sliced(hash);
          }
        }
        return !lines.Full();
      }
      case QXmlStreamReader::EndElement:
        if (skipDepth == depth) {
          skipDepth = 0;
        } else if (!skipDepth) {
          if (depth == rowDepth) {
            rowDepth = 0;
            lines.Add(block);
          } else if (depth == linkDepth) {
            endLink();
            linkDepth = 0;
          } else if (IsBlock(LocalName(xml.qualifiedName()))) {
            blockEdge();
          }
        }
        --depth;
        return !lines.Full();
      case QXmlStreamReader::Characters:
        if (!skipDepth && depth > 0) {
          const QStringView text = xml.text();
          if (linkDepth) {
            linked = linked || HasText(text);
            if (linkText.size() < 64) {
              linkText += text;
              return true;
            }
            endLink();  // too long for a mark: it is the book's text
          }
          // Only what the paragraph kept is looked at: a run of spaces is not.
          const qsizetype before = block.Size();
          block.Append(text);
          unlinked = unlinked || (!linkDepth && HasText(block.Text().sliced(before)));
        }
        return !lines.Overflows(block);
      default:
        return true;
    }
  });
  // What a fault, a cap or the end left over.
  if (linkDepth) endLink();
  lines.Add(block);
  if (!firstId.isEmpty() && noteTargets.contains(path + u'#' + firstId)) return Document::Note;
  if (linked && !unlinked) return Document::Contents;
  noteTargets.unite(marked);
  return Document::Story;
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
  QSet<QString> contents;  // EPUB 2 names its contents page in the guide
  bool inManifest = false, inSpine = false, inGuide = false, hasSpine = false;
  const QByteArray opf = zip.Read(package, limits.indexCap);
  ReadXml(Slices(opf), [&](QXmlStreamReader& xml) {
    const QStringView name = LocalName(xml.qualifiedName());
    if (xml.tokenType() == QXmlStreamReader::EndElement) {
      if (name == u"manifest") inManifest = false;
      if (name == u"spine") inSpine = false;
      if (name == u"guide") inGuide = false;
      return true;
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement) return true;
    const QXmlStreamAttributes a = xml.attributes();
    if (name == u"manifest") {
      inManifest = true;
    } else if (name == u"spine") {
      inSpine = hasSpine = true;
    } else if (name == u"guide") {
      inGuide = true;
    } else if (inGuide && name == u"reference" && HasToken(a.value(QStringLiteral("type")), {u"toc"})) {
      contents.insert(ResolveArchivePath(package, a.value(QStringLiteral("href")).toString()));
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
  QSet<QString> seen, noteTargets;
  for (const QString& id : spine) {
    const auto it = manifest.constFind(id);
    if (it == manifest.cend() || it->nav || seen.contains(id)) continue;
    seen.insert(id);
    if (!it->type.isEmpty() && !it->type.contains(QStringLiteral("html"))) continue;
    const QString path = ResolveArchivePath(package, it->href);
    if (path.isEmpty() || contents.contains(path) || !zip.Has(path)) continue;
    const Lines::Mark before = lines.Here();
    try {
      if (ReadXhtml(zip.Stream(path, limits.entryCap), path, lines, noteTargets) != Document::Story) lines.Back(before);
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
  int depth = 0, bodyDepth = 0, paragraphDepth = 0, skipDepth = 0;
  bool bodyDone = false;
  const XmlOutcome outcome = ReadXml(source, [&](QXmlStreamReader& xml) {
    switch (xml.tokenType()) {
      case QXmlStreamReader::StartElement: {
        ++depth;
        const QStringView name = LocalName(xml.qualifiedName());
        if (depth == 1) return name == u"FictionBook";
        if (skipDepth) return true;
        if (!bodyDepth) {
          if (depth == 2 && name == u"body" && !IsNotesBody(xml.attributes().value(QStringLiteral("name"))))
            bodyDepth = depth;
        } else if (name.size() == 1 && name.front() == u'a' && xml.attributes().value(QStringLiteral("type")) == u"note") {
          skipDepth = depth;  // the note's mark; the notes are in a body of their own
        } else if (!paragraphDepth && IsParagraph(name)) {
          paragraphDepth = depth;
        } else if (paragraphDepth && IsCell(name)) {
          paragraph.NextCell();
        }
        return true;
      }
      case QXmlStreamReader::EndElement:
        if (depth == skipDepth) skipDepth = 0;
        if (depth == paragraphDepth) {
          lines.Add(paragraph);
          paragraphDepth = 0;
        }
        // The notes, the pictures and anything else after the main body are
        // not read at all.
        if (depth-- == bodyDepth) bodyDone = true;
        return !bodyDone && !lines.Full();
      case QXmlStreamReader::Characters:
        if (paragraphDepth && !skipDepth) paragraph.Append(xml.text());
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

bool IsBook(QIODevice& file) {
  const QByteArray head = file.peek(kHead);
  return IsZip(head) || XmlRootIs(head, u"FictionBook");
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
