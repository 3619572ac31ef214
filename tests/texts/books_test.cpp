// The user's books as reading texts: FictionBook in its encodings, bare and
// zipped, EPUB 2 and 3, plain text with byte-order marks and KOI8-R, what of
// a book is left out, and what broken or hostile books do. The books are made
// here, the zips in memory, and by two converters from one story.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sessions/text_form.h"
#include "base/app_error.h"
#include "skin/context.h"
#include "platform/font_chooser.h"
#include "support/program_fixture.h"
#include "texts/book_reader.h"
#include "texts/book_zip.h"
#include "texts/plain_text.h"
#include "texts/reading_text.h"

// Failures show the text, not its code units.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One archive member. Both strings go into the zip as given: the name may climb with "..", and the
// data may hold bytes that are not UTF-8, such as a book in windows-1251.
struct Entry {
  std::string name;
  std::string data;
};

// A zip of these entries, deflated, built in memory.
QByteArray Zip(const std::vector<Entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close drops the archive's hold on this source. The extra reference keeps the finished
  // bytes readable afterwards; zip_source_free below gives it back.
  zip_source_keep(out);
  zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (const Entry& e : entries) {
    // With the last argument 0 libzip neither copies nor frees the data. It reads it when
    // zip_close writes the archive, so the entries must live until then.
    zip_source_t* data = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << e.name;
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  EXPECT_EQ(zip_close(archive), 0);
  QByteArray bytes;
  zip_stat_t st;
  // The written archive is read back out of the source. If it cannot be opened the result stays
  // empty, and the test that uses it fails on its own comparison.
  if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
    bytes.resize(static_cast<qsizetype>(st.size));
    zip_source_read(out, bytes.data(), st.size);
    zip_source_close(out);
  }
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

// Sends bytes from memory through the entry point that tells the formats apart, so the tests using
// it cover that choice too. A BookError passes through to the caller: a test that expects lines
// fails on it, one that expects an error goes through Failure.
QStringList Read(const QByteArray& bytes, const BookLimits& limits = {}) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadReadingText(buffer, limits);
}

// The error a book gets, or "" when it reads.
std::string Failure(const QByteArray& bytes, const BookLimits& limits = {}) {
  // Just BookError is turned into text. Another exception type leaves the helper and fails the
  // test, so a library's own error cannot pass for the reader's message.
  try {
    Read(bytes, limits);
  } catch (const BookError& e) {
    return e.what();
  }
  return {};
}

QStringList U(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

// A FictionBook with each part a reader meets; "%1" is its declared encoding.
const char* const kFictionBook = R"(<?xml version="1.0" encoding="%1"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<description><title-info><book-title>Название из описания</book-title>
<annotation><p>Аннотация не читается</p></annotation></title-info></description>
<body>
<title><p>Иван Петров</p><p>Утро</p></title>
<epigraph><p>Эпиграф книги</p><text-author>Автор эпиграфа</text-author></epigraph>
<section>
<title><p>Глава   первая</p></title>
<p>Первый <emphasis>абзац</emphasis> с <strong>выделением</strong> и сноской<a l:href="#n1" type="note">[1]</a>.</p>
<empty-line/>
<p>   </p>
<p>Второй
   абзац,&#160;через
   строки.</p>
<subtitle>* * *</subtitle>
<poem><stanza><v>&#160;&#160;Строка стиха один</v><v>Строка стиха два</v></stanza><text-author>Поэт</text-author></poem>
<p>&#160;&#160;</p>
<table><tr><th>Час</th><th>Ветер</th></tr><tr><td>06:00</td><td><emphasis>северный</emphasis> и <strong>сильный</strong></td></tr></table>
<image l:href="#pic"/>
</section>
</body>
<body name="notes"><section id="n1"><p>Текст сноски</p></section></body>
<binary id="pic" content-type="image/png">iVBORw0KGgo=</binary>
</FictionBook>
)";

// What has to come out of the book above. The description, the notes body, the binary, the picture
// and the note mark "[1]" give nothing, and neither do the empty line and the two blank
// paragraphs. Runs of spaces and line breaks shrink to one space. A no-break space stays inside a
// paragraph but goes at its edges, as before the first verse. A table row is one unit with its
// cells joined by " · ".
const QStringList kFictionBookLines = U({"Иван Петров", "Утро", "Эпиграф книги", "Автор эпиграфа", "Глава первая",
                                         "Первый абзац с выделением и сноской.", "Второй абзац,\u00a0через строки.",
                                         "* * *", "Строка стиха один", "Строка стиха два", "Поэт", "Час · Ветер",
                                         "06:00 · северный и сильный"});

// The bytes and the declared name are set apart so that they can differ: "UTF-16LE" bytes are
// declared as "UTF-16", which leaves the byte order to the mark at the start. Without a second
// argument the declaration names the encoding used.
QByteArray FictionBook(const char* encoding, const char* declared = nullptr) {
  const QString text = QString::fromUtf8(kFictionBook).arg(QString::fromLatin1(declared ? declared : encoding));
  QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
  EXPECT_TRUE(encoder.isValid()) << encoding;
  return encoder.encode(text);
}

// Opens the root element and leaves closing it to the caller, so a case can break off or go wrong
// wherever it likes. The body is taken as bytes and may hold broken UTF-8.
QByteArray Fb2(const std::string& body) {
  return QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook>" + body);
}

TEST(FictionBookTest, MainBodyParagraphsInEachEncoding) {
  struct Case {
    const char* encoding;
    const char* declared;
  };
  // The last pair gives the code page by its other name, CP1251, while the bytes stay those of
  // windows-1251. The two UTF-16 books carry the same declaration and differ in their byte order.
  const Case cases[] = {{"UTF-8", nullptr},     {"windows-1251", nullptr}, {"KOI8-R", nullptr},
                        {"UTF-16LE", "UTF-16"}, {"UTF-16BE", "UTF-16"},    {"windows-1251", "CP1251"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const QByteArray book = FictionBook(c.encoding, c.declared);
    EXPECT_EQ(Read(book), kFictionBookLines);
  }
  // Without a declaration, XML is UTF-8.
  QByteArray bare = FictionBook("UTF-8");
  // The byte-order mark and the declaration both stand before the first line break, so this cut
  // takes the two together. What is left starts at the root element, with nothing to name its
  // encoding.
  bare.remove(0, bare.indexOf('\n') + 1);
  EXPECT_EQ(Read(bare), kFictionBookLines);
}

TEST(FictionBookTest, ZippedBookIsItsOneFb2Entry) {
  const QByteArray book = FictionBook("windows-1251");
  // The book's entry lies in a folder and has its extension in capitals, and a text file comes
  // before it. Finding it must depend neither on its place in the archive nor on the case of its
  // name.
  const QByteArray zip = Zip({{"readme.txt", "not the book"}, {"Petrov/Utro.FB2", book.toStdString()}});
  EXPECT_EQ(Read(zip), kFictionBookLines);
}

TEST(FictionBookTest, PrefixesEntitiesAndUnknownNamesKeepTheText) {
  // An undeclared prefix, HTML entities and an unknown one, an unnamed second body.
  const QByteArray book = Fb2(
      "<fb:body><fb:section><fb:p>Слово&nbsp;&mdash; &laquo;слово&raquo; &bogus;</fb:p>"
      "<p><style name=\"x\">стиль</style> <strikethrough>зачёркнуто</strikethrough></p></fb:section></fb:body>"
      "<body><p>Вторая часть не читается</p></body></FictionBook>");
  // Elements count by the name after the prefix, declared or not. Known HTML entities become their
  // characters, while &bogus; stays as it was written, so no text is lost. The second body is left
  // out although it is not named "notes": the first one is the book.
  EXPECT_EQ(Read(book), U({"Слово\u00a0— «слово» &bogus;", "стиль зачёркнуто"}));
}

// Books arrive in pieces (zip entries, large files); a character split between
// pieces, or a broken one just before markup, reads as in one piece.
TEST(FictionBookTest, PiecesReadAsTheWhole) {
  // E1 announces a character of three bytes and F0 90 begins one of four, but a "<" follows in
  // both places. The decoder has to give the character up there without swallowing the markup, or
  // the end of the paragraph would be lost.
  const QByteArray book = Fb2("<body><p>Раз \xE1</p><p>два\xF0\x90</p><p>три ё</p></body></FictionBook>");
  // Hands the reader at most this many bytes a call. Once the book is used up the slice has length
  // 0, and that empty piece is what tells the reader the input has ended.
  auto read = [&](qsizetype step) {
    qsizetype at = 0;
    return ReadFictionBook([&]() -> QByteArrayView {
      const QByteArrayView piece = QByteArrayView(book).sliced(at, std::min(step, book.size() - at));
      at += piece.size();
      return piece;
    });
  };
  const QStringList whole = read(book.size());
  ASSERT_EQ(whole.size(), 3);
  EXPECT_EQ(whole[0], QString::fromUtf8("Раз \ufffd"));
  // The comparison looks at the first replacement character and leaves open how many the two stray
  // bytes give. The loop below still asks for the same number in pieces as in one go.
  EXPECT_TRUE(whole[1].startsWith(QString::fromUtf8("два\ufffd")));
  EXPECT_EQ(whole[2], QString::fromUtf8("три ё"));
  // One byte at a time splits each Cyrillic letter, which takes two bytes in UTF-8. The odd steps
  // drift against the letters, so the cuts also fall inside tags and entities at changing places.
  for (qsizetype step : {1, 2, 3, 5}) EXPECT_EQ(read(step), whole) << "in pieces of " << step;
}

// Plain text keeps today's rule; a byte-order mark names the encoding.
TEST(PlainTextTest, ByteOrderMarksAndTheOldRule) {
  const QString text = QString::fromUtf8("Первая строка\r\nВторая «строка»\n");
  const QStringList lines = U({"Первая строка", "Вторая «строка»"});
  // An encoder made with WriteBom puts the mark before the first text it encodes and not before
  // later ones, so each of these two serves one case below.
  QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
  QStringEncoder cp1251("windows-1251");
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
  };
  // The same two lines come back from five encodings, with "\r\n" and "\n" both ending a line and
  // the last break adding none. An XML file of another kind is read as text, tags included. An
  // empty file gives no lines and no error, unlike a book without text.
  const Case cases[] = {
      {"UTF-8", text.toUtf8(), lines},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), lines},
      {"UTF-16 LE", le.encode(text), lines},
      {"UTF-16 BE", be.encode(text), lines},
      {"CP1251", cp1251.encode(text), lines},
      // A mark then a bad byte: still UTF-8, not the code page of old.
      {"UTF-8 mark, bad byte", "\xEF\xBB\xBF\xD0\x9F\xFF", U({"П\ufffd"})},
      {"XML that is no FictionBook", "<?xml version=\"1.0\"?>\n<html><p>x</p></html>",
       U({"<?xml version=\"1.0\"?>", "<html><p>x</p></html>"})},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.bytes), c.lines);
  }
}

// KOI8-R is told from the code page by where its capitals fall; without
// clear evidence the text stays in the code page.
TEST(PlainTextTest, Koi8IsRecognisedWhereItsLettersSaySo) {
  // KOI8-R has its small letters at C0 to DF and its capitals at E0 to FF; the code page has them
  // the other way round. "Глава" in KOI8-R is E7 CC C1 D7 C1, which the code page reads as
  // "зМБЧБ": capitals after a small letter, as ordinary prose does not have them. A line wholly in
  // capitals lacks that sign in either encoding, which is why "ГЛАВА" comes out as "змбчб".
  QStringEncoder koi8("KOI8-R"), cp1251("windows-1251");
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* text;
  };
  const Case cases[] = {
      {"KOI8-R prose", koi8.encode(QString::fromUtf8("Глава первая\nСмотритель шёл по берегу.")),
       "Глава первая\nСмотритель шёл по берегу."},
      {"one KOI8-R line", koi8.encode(QString::fromUtf8("Глава первая")), "Глава первая"},
      {"the same in the code page", cp1251.encode(QString::fromUtf8("Глава первая\nСмотритель шёл по берегу.")),
       "Глава первая\nСмотритель шёл по берегу."},
      {"capitals in the code page", cp1251.encode(QString::fromUtf8("ВАЖНЕЙШИЕ ПОНЯТИЯ ИЗ ХИМИИ")),
       "ВАЖНЕЙШИЕ ПОНЯТИЯ ИЗ ХИМИИ"},
      // All capitals in KOI8-R are small letters of the code page: nothing tells them apart.
      {"capitals in KOI8-R", koi8.encode(QString::fromUtf8("ГЛАВА")), "змбчб"},
  };
  // Checks the decoder alone, before lines are split, so the expected text still holds its "\n".
  for (const Case& c : cases) EXPECT_EQ(DecodeReadingText(c.bytes), QString::fromUtf8(c.text)) << c.name;
}

TEST(PlainTextTest, Utf8OrCodePageAndEveryLineBreak) {
  // "Мир" in UTF-8 and in the code page.
  const QByteArray utf8 = QByteArray("\xef\xbb\xbf\xd0\x9c\xd0\xb8\xd1\x80\r\nline\n");
  // Three ways of ending a line meet here: a lone "\r", "\r\n", and the end of the text without a
  // break. The last three bytes are Ё, ё and №, which lie outside the code page's main block of
  // letters.
  const QByteArray cp1251 = QByteArray("\xcc\xe8\xf0\rline\r\n\xa8\xb8\xb9");
  EXPECT_EQ(SplitLines(DecodeReadingText(utf8)), QStringList({QStringLiteral("Мир"), QStringLiteral("line")}));
  EXPECT_EQ(SplitLines(DecodeReadingText(cp1251)),
            QStringList({QStringLiteral("Мир"), QStringLiteral("line"), QStringLiteral("Ёё№")}));
  // A blank line in the middle of a plain text is kept as an empty string, and an empty text gives
  // an empty list, not a list with one empty line.
  EXPECT_EQ(SplitLines(QStringLiteral("a\n\nb")), QStringList({"a", "", "b"}));
  EXPECT_TRUE(SplitLines(QString()).isEmpty());
  // Binary junk decodes to something, whatever it holds.
  const QByteArray junk("\x00\x98\xff\x80", 4);
  // One character for each byte, as a code page of single bytes gives. The length 4 is passed
  // above because the data starts with a zero byte, which would end a C string at once.
  EXPECT_EQ(DecodeReadingText(junk).size(), 4);
}

// A plain text past its cap is refused before it is read, whether its size is
// known beforehand or only once read; one at the cap is read.
TEST(PlainTextTest, LargerThanTheCapIsRefused) {
  // A buffer that says it is sequential, as a pipe would be. The reader then has no size to go by
  // beforehand and has to notice the cap while it reads.
  struct Stream : QBuffer {
    bool isSequential() const override { return true; }
  };
  for (const bool sequential : {false, true}) {
    // The first text is 1 + 1 + 7 + 1 = 10 bytes and lies exactly at the cap; the second has one
    // letter more, 11 bytes, and must be refused. Together they pin the limit as "more than", not
    // "at least".
    for (const QByteArray& bytes : {QByteArray("a\nbcdefgh\n"), QByteArray("a\nbcdefghi\n")}) {
      QBuffer plain;
      Stream stream;
      QBuffer& device = sequential ? stream : plain;
      device.setData(bytes);
      ASSERT_TRUE(device.open(QIODevice::ReadOnly));
      if (bytes.size() <= 10) {
        EXPECT_EQ(ReadPlainText(device, 10), QStringList({"a", "bcdefgh"})) << sequential;
      } else {
        try {
          ReadPlainText(device, 10);
          // Needed because a reader that simply returned would otherwise pass: the message is
          // checked in the catch alone.
          ADD_FAILURE() << "not refused, sequential " << sequential;
        } catch (const BookError& e) {
          EXPECT_STREQ(e.what(), "The text is larger than 10 bytes.");
        }
      }
    }
  }
  // The session's reader says which file, and reads none of a huge one.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("huge.txt"));
  {
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte past the cap is enough to be refused. The block closes the file before it is read.
    ASSERT_TRUE(huge.resize(kMaxPlainText + 1));  // sparse: nothing written
  }
  try {
    ReadTextFile(path);
    ADD_FAILURE() << "a text past the cap was read";
  } catch (const AppError& e) {
    // ReadTextFile turns the reader's BookError into the program's AppError and puts the path in
    // front, so the user learns which file was meant. The cap's own message follows unchanged.
    EXPECT_EQ(e.Text(), QStringLiteral("Cannot open file \"%1\". The text is larger than %2 bytes.")
                            .arg(path)
                            .arg(kMaxPlainText)
                            .toStdString());
  }
}

const char* const kContainer = R"(<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="%1" media-type="application/oebps-package+xml"/></rootfiles></container>)";

// Points the archive at its package document. The path goes in unchecked, so a case can name a
// document that is absent or lies above the root.
std::string Container(const std::string& packagePath) {
  return QString::fromUtf8(kContainer).arg(QString::fromStdString(packagePath)).toStdString();
}

// A well-formed chapter around the given body. The window title in its head must not turn up among
// the lines read. The doctype declares no entities, so names such as &nbsp; in a body have to be
// known to the reader itself.
std::string Xhtml(const std::string& body, const std::string& head = "<title>Заголовок окна</title>") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
         "<head>" + head + "</head><body>" + body + "</body></html>";
}

// An EPUB 3 book: the navigation first in the spine, chapters out of the
// manifest's order, a percent-escaped name, a note outside the reading order.
QByteArray Epub3() {
  // The manifest lists chapter 2 before chapter 1 and the spine the other way round, so the right
  // order can come from the spine alone. The spine also names the navigation, a picture and a note
  // marked linear="no", none of which may be read. The "#start" on the first chapter's link must
  // not become part of the entry's name.
  const std::string opf = R"(<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Книга</dc:title></metadata>
<manifest>
<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
<item id="c2" href="Text/chapter%202.xhtml" media-type="application/xhtml+xml"/>
<item id="c1" href="Text/ch1.xhtml#start" media-type="application/xhtml+xml"/>
<item id="css" href="style.css" media-type="text/css"/>
<item id="notes" href="Text/notes.xhtml" media-type="application/xhtml+xml"/>
<item id="cover" href="cover.jpg" media-type="image/jpeg"/>
</manifest>
<spine><itemref idref="nav"/><itemref idref="cover"/><itemref idref="c1"/><itemref idref="c2"/>
<itemref idref="notes" linear="no"/></spine>
</package>)";
  // Links in the package document count from its own folder: "Text/chapter%202.xhtml" in
  // OEBPS/content.opf is the entry "OEBPS/Text/chapter 2.xhtml", with the escape decoded to a
  // space.
  return Zip({
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml", Container("OEBPS/content.opf")},
      {"OEBPS/content.opf", opf},
      {"OEBPS/nav.xhtml", Xhtml("<nav epub:type=\"toc\"><ol><li><a href=\"Text/ch1.xhtml\">Оглавление</a></li></ol></nav>")},
      {"OEBPS/Text/ch1.xhtml",
       Xhtml("<h1>Глава&nbsp;1</h1>\n<p>&laquo;Первый абзац&raquo; &mdash; сказал <em>он</em>.</p>"
             "<script>var x = \"скрипт\";</script><blockquote><p>Цитата</p></blockquote>"
             "<div>Текст прямо в div<div>Вложенный блок</div></div>"
             "<ul><li>Пункт один</li><li>Пункт <b>два</b></li></ul>"
             "<p>Стих первая строка<br/>Стих вторая строка</p><p><img src=\"../cover.jpg\" alt=\"обложка\"/></p>",
             "<title>Заголовок окна</title><style>p { color: red }</style>")},
      {"OEBPS/Text/chapter 2.xhtml", Xhtml("<h2>Глава 2</h2><p>Последний абзац.</p>")},
      {"OEBPS/Text/notes.xhtml", Xhtml("<p>Примечание</p>")},
      {"OEBPS/style.css", "p { margin: 0 }"},
  });
}

TEST(EpubTest, Epub3ReadsTheSpinesDocumentsByTheirBlocks) {
  // A block makes a line of its own, and inline marks such as em and b do not. A div's own text
  // ends where the nested div begins, and a br splits a paragraph in two. Script, style and the
  // picture's alternative text leave nothing behind.
  EXPECT_EQ(Read(Epub3()), U({"Глава\u00a01", "«Первый абзац» — сказал он.", "Цитата", "Текст прямо в div",
                              "Вложенный блок", "Пункт один", "Пункт два", "Стих первая строка", "Стих вторая строка",
                              "Глава 2", "Последний абзац."}));
}

TEST(EpubTest, Epub2WithPrefixesDoctypeAndAFolderAbove) {
  // The package document stands in OPS and links to "../Chapters/one.html", which is the entry
  // "Chapters/one.html" at the top of the archive. Its elements carry a prefix, and the spine
  // names the ncx file just as its table of contents, so nothing of that is read.
  const std::string opf = R"(<?xml version="1.0" encoding="windows-1251"?>
<opf:package xmlns:opf="http://www.idpf.org/2007/opf" version="2.0">
<opf:manifest>
<opf:item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
<opf:item id="one" href="../Chapters/one.html" media-type="application/xhtml+xml"/>
</opf:manifest>
<opf:spine toc="ncx"><opf:itemref idref="one"/></opf:spine></opf:package>)";
  const std::string chapter =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
      "<body><h3>Часть&#xA0;первая</h3><p>Абзац&hellip; и &unknown; имя</p></body></html>";
  const QByteArray book = Zip({{"META-INF/container.xml", Container("OPS/book.opf")},
                               {"OPS/book.opf", opf},
                               {"OPS/toc.ncx", "<ncx><navMap><navPoint><text>Оглавление</text></navPoint></navMap></ncx>"},
                               {"Chapters/one.html", chapter}});
  // &hellip; becomes its character and &unknown; stays as written, as in a FictionBook. &#xA0; is
  // a numeric reference and gives the no-break space.
  EXPECT_EQ(Read(book), U({"Часть\u00a0первая", "Абзац… и &unknown; имя"}));
}

// An EPUB of these documents in reading order, with this guide.
QByteArray EpubOf(const std::vector<Entry>& documents, const std::string& guide = {}) {
  // A document's name serves as its manifest id, its link and its file name at once, so names must
  // differ and need no escaping. No item is marked as navigation here: what a contents page is has
  // to show from the guide or from the page itself.
  std::string manifest, spine;
  std::vector<Entry> entries = {{"META-INF/container.xml", Container("OEBPS/content.opf")}};
  for (const Entry& d : documents) {
    manifest += "<item id=\"" + d.name + "\" href=\"" + d.name + "\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + d.name + "\"/>";
    entries.push_back({"OEBPS/" + d.name, d.data});
  }
  entries.push_back({"OEBPS/content.opf", "<package><manifest>" + manifest + "</manifest><spine>" + spine +
                                              "</spine><guide>" + guide + "</guide></package>"});
  return Zip(entries);
}

TEST(EpubTest, NotesMarksBackLinksAndContentsAreLeftOut) {
  // The contents come in two forms: toc.xhtml is named by the guide, with a fragment on the link,
  // while inline_toc.xhtml has no mark at all and is nothing but a list of links. The four note
  // references are marked by epub:type, by role, by class, and the last just by a bracketed number
  // in a sup. The notes themselves stand in the chapter under several marks and in a file of their
  // own.
  const QByteArray book = EpubOf(
      {{"toc.xhtml", Xhtml("<h1>Оглавление</h1><p>Глава один</p>")},
       {"inline_toc.xhtml", Xhtml("<ul><li><a href=\"#top\">Книга</a><ul><li><a href=\"ch1.xhtml#c1\">Глава "
                                  "один</a></li><li><a href=\"ch1.xhtml#c1\">1</a></li></ul></li></ul><hr/>")},
       {"ch1.xhtml",
        Xhtml("<nav epub:type=\"landmarks\"><a href=\"ch1.xhtml\">Начало</a></nav>"
              "<h1 id=\"c1\">Глава один</h1>"
              "<p>Раз<a epub:type=\"noteref\" href=\"#n1\">1</a>, два<a role=\"doc-noteref\" href=\"#n2\"><sup>2</sup></a>"
              ", три<a class=\"footnote-ref\" href=\"#n3\">3</a>, четыре<a href=\"notes.xhtml#n4\"><sup>[4]</sup></a>.</p>"
              "<p>Ссылка <a href=\"https://example.org/\">наружу</a> и <a href=\"ch1.xhtml#c1\">к главе</a>.</p>"
              "<table><tr><th>Час</th><th>Ветер</th></tr><tr><td><p>06:00</p></td><td></td><td>тихо</td></tr></table>"
              "<p>&#160;&#160;</p><p>&#160;\u200b Стих &#160;</p>"
              "<aside epub:type=\"footnote\" id=\"n1\"><p>Первая сноска</p></aside>"
              "<section epub:type=\"footnotes\"><p>Сноски раздела</p></section>"
              "<div class=\"footnotes\"><p>Сноски второй версии</p></div>"
              "<section role=\"doc-endnotes\"><p>Концевые</p></section>"
              "<p>Конец<a role=\"doc-backlink\" href=\"#r\">↩︎</a></p>")},
       {"notes.xhtml", Xhtml("<h1 id=\"n4\">4</h1><p>Сноска в своём файле</p>")}},
      "<reference type=\"toc\" href=\"toc.xhtml#start\"/>");
  // "Глава один" appears once, from the chapter's heading and not from either contents page.
  // Ordinary links keep their words, so being a link is not enough to be dropped. The empty table
  // cell adds no second " · ", and the no-break and zero-width spaces around "Стих" are trimmed.
  EXPECT_EQ(Read(book), U({"Глава один", "Раз, два, три, четыре.", "Ссылка наружу и к главе.", "Час · Ветер",
                           "06:00 · тихо", "Стих", "Конец"}));
}

TEST(EpubTest, LinksAreResolvedInsideTheArchiveOnly) {
  struct Case {
    const char* base;
    const char* href;
    const char* path;
  };
  // A link counts from the folder of its base: "./Text/../b%20c.xhtml#frag" in OEBPS goes into
  // Text, back out, loses its fragment and becomes "OEBPS/b c.xhtml". One step up from OEBPS is
  // the archive's root and still allowed; a second one gives "". So does "%2E%2E/x.xhtml", which
  // shows that escapes are decoded before the climb is judged. A leading "/" means the archive's
  // root.
  const Case cases[] = {
      {"OEBPS/content.opf", "Text/a.xhtml", "OEBPS/Text/a.xhtml"},
      {"OEBPS/content.opf", "./Text/../b%20c.xhtml#frag", "OEBPS/b c.xhtml"},
      {"OEBPS/content.opf", "../x.xhtml", "x.xhtml"},
      {"OEBPS/content.opf", "../../x.xhtml", ""},
      {"content.opf", "../x.xhtml", ""},
      {"content.opf", "/abs/x.xhtml", "abs/x.xhtml"},
      {"content.opf", "http://example.org/x.xhtml", ""},
      {"content.opf", "%2E%2E/x.xhtml", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveArchivePath(QString::fromUtf8(c.base), QString::fromUtf8(c.href)), QString::fromUtf8(c.path))
        << c.base << " + " << c.href;
}

// Every case ends in the program's error or in the text read up to the fault.
TEST(BadBookTest, BrokenBooksGetAClearErrorOrTheTextUpToTheFault) {
  // Leaves the manifest open with one item in it, so that a case can add items, close it, and give
  // the spine it needs or none.
  const std::string opfHead = "<package><manifest><item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>";
  const QByteArray epub = Epub3();
  // Text that would show up in the result if an entry outside the archive's root were read.
  const std::string evil = Xhtml("<p>Из-за пределов</p>");
  // For a failing case the error is the start of the message, since details may follow it. An
  // empty error means the book must read, and then the lines are compared whole.
  struct Case {
    const char* name;
    QByteArray bytes;
    std::string error;  // "" when the lines below are read
    QStringList lines;
  };
  // Cut in half, a zip loses the directory at its end. The empty zip is such an end record alone,
  // 4 + 18 = 22 bytes. Where entries climb, "../../evil.xhtml" leaves the root, and
  // "../evil.xhtml" resolves to "evil.xhtml", which must not match the stored names with ".." in
  // them. A fault after some text keeps that text, and in an EPUB the next chapter still follows;
  // a fault before any text is an error. In the entity case a is 10 characters and b to f are ten
  // times the one before, so the last paragraph would grow to ten million.
  const Case cases[] = {
      {"zip header then junk", "PK\x03\x04 this is not a zip at all", "The archive is damaged", {}},
      {"EPUB cut in half", epub.left(epub.size() / 2), "The archive is damaged", {}},
      {"empty zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), "The archive holds no FictionBook or EPUB book.", {}},
      {"zip without a book", Zip({{"a.txt", "текст"}}), "The archive holds no FictionBook or EPUB book.", {}},
      {"EPUB without container", Zip({{"mimetype", "application/epub+zip"}, {"c.xhtml", Xhtml("<p>x</p>")}}),
       "The EPUB has no package document.", {}},
      {"container without rootfile", Zip({{"META-INF/container.xml", "<container><rootfiles/></container>"}}),
       "The EPUB has no package document.", {}},
      {"package document missing", Zip({{"META-INF/container.xml", Container("content.opf")}}),
       "The EPUB has no package document.", {}},
      {"package document above the root", Zip({{"META-INF/container.xml", Container("../content.opf")},
                                               {"../content.opf", opfHead + "</manifest><spine><itemref idref=\"c\"/></spine></package>"},
                                               {"c.xhtml", Xhtml("<p>x</p>")}}),
       "The EPUB has no package document.", {}},
      {"no spine", Zip({{"META-INF/container.xml", Container("content.opf")},
                        {"content.opf", opfHead + "</manifest></package>"}, {"c.xhtml", Xhtml("<p>x</p>")}}),
       "The EPUB has no spine.", {}},
      {"empty spine", Zip({{"META-INF/container.xml", Container("content.opf")},
                           {"content.opf", opfHead + "</manifest><spine/></package>"}}),
       "The EPUB has no spine.", {}},
      {"entries that climb", Zip({{"META-INF/container.xml", Container("OEBPS/content.opf")},
                                  {"OEBPS/content.opf",
                                   "<package><manifest><item id=\"e\" href=\"../../evil.xhtml\"/>"
                                   "<item id=\"f\" href=\"../evil.xhtml\"/><item id=\"c\" href=\"c.xhtml\"/></manifest>"
                                   "<spine><itemref idref=\"e\"/><itemref idref=\"f\"/><itemref idref=\"c\"/></spine></package>"},
                                  {"../evil.xhtml", evil}, {"OEBPS/../evil.xhtml", evil}, {"OEBPS/c.xhtml", Xhtml("<p>Своё</p>")}}),
       "", U({"Своё"})},
      {"EPUB without text", Zip({{"META-INF/container.xml", Container("content.opf")},
                                 {"content.opf", opfHead + "</manifest><spine><itemref idref=\"c\"/></spine></package>"},
                                 {"c.xhtml", Xhtml("<p>  </p><img src=\"x.png\"/>")}}),
       "The book holds no text.", {}},
      {"EPUB chapter broken midway", Zip({{"META-INF/container.xml", Container("content.opf")},
                                          {"content.opf", opfHead + "<item id=\"d\" href=\"d.xhtml\"/></manifest>"
                                                          "<spine><itemref idref=\"c\"/><itemref idref=\"d\"/></spine></package>"},
                                          {"c.xhtml", "<html><body><p>До сбоя</p><p>Сбой</b></body></html>"},
                                          {"d.xhtml", Xhtml("<p>Следующая глава</p>")}}),
       "", U({"До сбоя", "Сбой", "Следующая глава"})},
      {"FictionBook without text", Fb2("<body><section><empty-line/><p> </p></section></body></FictionBook>"),
       "The book holds no text.", {}},
      {"FictionBook with only notes", Fb2("<body name=\"notes\"><p>Сноска</p></body></FictionBook>"),
       "The book holds no text.", {}},
      {"FictionBook broken midway", Fb2("<body><section><p>Один</p><p>Два</p><p>Три</section></body>"), "",
       U({"Один", "Два", "Три"})},
      {"FictionBook cut short", Fb2("<body><section><p>Один</p><p>Два и"), "", U({"Один", "Два и"})},
      {"FictionBook broken at once", Fb2("<body><<p>Один</p></body></FictionBook>"), "The book is damaged: ", {}},
      {"FictionBook in an unknown encoding",
       "<?xml version=\"1.0\" encoding=\"x-nobody-knows\"?><FictionBook><body><p>x</p></body></FictionBook>",
       "The book's encoding \"x-nobody-knows\" is unknown.", {}},
      {"entities that expand a billion times",
       "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY a \"aaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
       "<FictionBook><body><p>Раз</p><p>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</p></body></FictionBook>",
       "", U({"Раз"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.empty()) {
      EXPECT_EQ(Read(c.bytes), c.lines);
    } else {
      // rfind from position 0 asks whether the message starts with the expected text. A book that
      // reads after all gives "", which fails this check too.
      EXPECT_EQ(Failure(c.bytes).rfind(c.error, 0), 0u) << Failure(c.bytes);
    }
  }
}

TEST(BadBookTest, ExternalEntitiesAreNeverFetched) {
  // The process number makes the content this run's own, so a file left behind by another run
  // cannot be mistaken for it.
  const QString secret = QStringLiteral("secret-%1").arg(QCoreApplication::applicationPid());
  const std::string path = "/tmp/orvanta-books-test-secret.txt";
  // The stream is a temporary and closes at the end of the statement, so the file is there in full
  // before the book is read. Without a readable file the absence of its text would prove nothing.
  std::ofstream(path) << secret.toStdString();
  const QByteArray book = QByteArray::fromStdString(
      "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY x SYSTEM \"file://" + path +
      "\">]><FictionBook><body><p>Начало &x; конец</p></body></FictionBook>");
  QStringList lines;
  // Dropping the entity and refusing the book are both accepted. On a refusal the list stays
  // empty, and the check below is for the file's content alone.
  try {
    lines = Read(book);
  } catch (const BookError&) {
  }
  EXPECT_FALSE(lines.join(u'\n').contains(secret));
  std::remove(path.c_str());
}

// The caps: an entry, the archive and the text stop where they are set; what
// was read before stays.
TEST(BadBookTest, ZipBombsAndHugeBooksStopAtTheirCaps) {
  // Small caps, so that small books reach them: 1 MiB for an entry, 3 MiB for the archive as a
  // whole and 1000 characters of text.
  BookLimits limits;
  limits.entryCap = 1 << 20;
  limits.archiveBudget = 3 << 20;
  limits.maxChars = 1000;
  const std::string spaces(8 << 20, ' ');  // a few kilobytes once deflated
  // "слово " is 6 characters but 11 bytes in UTF-8, so this is a little over 2 MiB and holds far
  // more characters than the cap allows.
  const std::string words = [] {
    std::string s;
    while (s.size() < (2u << 20)) s += "слово ";
    return s;
  }();
  // Puts the chapters into an EPUB in the order given, with the package document at the archive's
  // root so that links are plain entry names. Chapters go in as they are, and may be longer than a
  // cap or broken.
  auto epub = [&](const std::vector<Entry>& chapters) {
    std::string opf = "<package><manifest>", spine;
    std::vector<Entry> entries = {{"META-INF/container.xml", Container("content.opf")}};
    for (const Entry& c : chapters) {
      opf += "<item id=\"" + c.name + "\" href=\"" + c.name + "\"/>";
      spine += "<itemref idref=\"" + c.name + "\"/>";
      entries.push_back(c);
    }
    entries.push_back({"content.opf", opf + "</manifest><spine>" + spine + "</spine></package>"});
    return Zip(entries);
  };

  // One entry inflating far past its cap: the text before it, then the next chapter.
  const QStringList bomb = Read(epub({{"a.xhtml", "<html><body><p>Перед бомбой</p><p>" + spaces + "</p></body></html>"},
                                      {"b.xhtml", Xhtml("<p>После бомбы</p>")}}),
                                limits);
  // The 8 MiB of spaces run past the entry's cap of 1 MiB, so the first chapter ends inside them
  // and its second paragraph comes to nothing. A capped entry ends just that chapter: the
  // archive's budget is larger, and the next one is still read.
  EXPECT_EQ(bomb, U({"Перед бомбой", "После бомбы"}));

  // Entries that each stay under the cap but spend the budget: reading stops.
  std::vector<Entry> chapters;
  // A chapter is a little over 900 KiB, or 921600 bytes, and so under the entry's cap of 1048576.
  // Three take 2764800 of the budget's 3145728 bytes. The fourth gets to its heading within what
  // is left and runs out in the spaces behind it, so chapters 4 and 5 are not reached.
  for (int i = 0; i < 6; ++i)
    chapters.push_back({"c" + std::to_string(i) + ".xhtml",
                        "<html><body><p>Глава " + std::to_string(i) + "</p><p>" + spaces.substr(0, 900 << 10) + "</p></body></html>"});
  const QStringList spent = Read(epub(chapters), limits);
  EXPECT_EQ(spent, U({"Глава 0", "Глава 1", "Глава 2", "Глава 3"}));

  // A book with more text than the cap keeps the first maxChars characters.
  const QStringList capped = Read(Fb2("<body><p>" + words + "</p><p>дальше</p></body></FictionBook>"), limits);
  // The cap falls inside the first paragraph, so the second one does not appear. 166 words take
  // 996 characters and the last four are "слов": the cut is made at the exact count, not at a
  // word.
  ASSERT_EQ(capped.size(), 1);
  EXPECT_EQ(capped[0].size(), 1000);
  EXPECT_TRUE(capped[0].startsWith(QString::fromUtf8("слово слово")));

  // A file past the size limit is refused before it is read.
  limits.maxFile = 100;
  // The other caps stay as set above; the size of the file is judged before them, so its message
  // is the one that comes.
  EXPECT_EQ(Failure(FictionBook("UTF-8"), limits), "The book is larger than 100 bytes.");
}

// Books made by two converters no one here wrote, from one story: every word
// of the story once and in order, none of its notes or contents. Only the
// title page may come before it.
const char* const kStory = R"(---
title: Маяк
author: Иван Петров
lang: ru
---

# Глава первая

Смотритель шёл по берегу, и *каждый* шаг отдавался в **мокром** песке.[^1] Ветер с моря нёс соль и крики чаек.

| Час   | Ветер    |
|-------|----------|
| 06:00 | северный |
| 18:00 | южный    |

![](mayak.png)

# Глава вторая

| Над водой горит огонь,
|     тихий свет ночной.
| Не гаси его, не тронь —
|     он всегда с тобой.

Утром лодка вернулась к причалу.[^2] Сторож _зажёг_ огонь, и «свет» пошёл над водой.

[^1]: Песок здесь всегда сырой.
[^2]: Причал построили в прошлом веке.
)";

// Reduces a text to its runs of letters and digits in small letters. Markup, quotes, dashes and
// table bars, which the converters write in their own ways, then make no difference; "06:00"
// becomes the two words "06" and "00".
QStringList Words(const QString& text) {
  QStringList words;
  for (const auto& m : QRegularExpression(QStringLiteral("[\\p{L}\\p{N}]+"), QRegularExpression::UseUnicodePropertiesOption)
                           .globalMatch(text))
    words << m.captured().toLower();
  return words;
}

// The story's words, the title page's and the notes', from the source.
struct StoryWords {
  QStringList story, front, notes;
};
// Works on the Markdown source itself, so a change to the story needs no second list of words. The
// source starts with "---", which makes section 0 empty, section 1 the lines about the book and
// section 2 the rest. The table's rule ends in "|", so it is not taken for another "---" line.
StoryWords SplitStory() {
  const QString source = QString::fromUtf8(kStory);
  const QString front = source.section(QStringLiteral("---\n"), 1, 1);
  QString body = source.section(QStringLiteral("---\n"), 2);
  StoryWords words;
  // The part after the first colon is the value a title page may show. The language line is left
  // out of the words allowed there.
  for (const QString& line : front.split(u'\n'))
    if (!line.startsWith(QStringLiteral("lang"))) words.front << Words(line.section(u':', 1));
  for (const QString& line : body.split(u'\n'))
    if (line.startsWith(QStringLiteral("[^"))) words.notes << Words(line.section(u':', 1));
  // The definitions go first, by the "[^1]:" at their start. Were the marks removed first, these
  // lines could no longer be told from the story, and the notes would count as part of it.
  body.remove(QRegularExpression(QStringLiteral("^\\[\\^\\d\\]:.*$"), QRegularExpression::MultilineOption));
  // A note mark and a picture link hold characters that Words would count, such as "1", "mayak"
  // and "png", though neither belongs to the text being read.
  body.remove(QRegularExpression(QStringLiteral("\\[\\^\\d\\]|!\\[\\]\\([^)]*\\)")));
  words.story = Words(body);
  return words;
}

// Runs a converter inside the test's folder, so file names in its arguments are relative to that.
// A program that fails to start, crashes, returns an error or takes longer than two minutes counts
// as failed. Its two output channels are merged so that the failure shows its error text.
bool Convert(const QString& program, const QStringList& args, const QString& dir) {
  QProcess process;
  process.setWorkingDirectory(dir);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  const bool done = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
  // A failed conversion is recorded but does not end the test, so the books from the other
  // conversions are still checked.
  EXPECT_TRUE(done) << program.toStdString() << " " << args.join(u' ').toStdString() << ":\n"
                    << process.readAll().toStdString();
  return done;
}

TEST(ConvertedBooksTest, EveryWordOfTheStoryOnceInOrderAndNoNotesOrContents) {
  const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
  if (pandoc.isEmpty()) GTEST_SKIP() << "pandoc is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString at = dir.path();
  {
    QFile source(at + QStringLiteral("/story.md"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(kStory);
  }
  // The story shows a picture by this name, so the converters have a real one to put into their
  // books.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(at + QStringLiteral("/mayak.png")));

  QStringList books;
  // A book is listed once its conversion has worked, so a failed one is not reported a second time
  // as unreadable.
  const auto make = [&](const QString& program, const QStringList& args, const QString& book) {
    if (Convert(program, args, at)) books << book;
  };
  make(pandoc, {"story.md", "--toc", "-o", "pandoc3.epub"}, "pandoc3.epub");
  make(pandoc, {"story.md", "--toc", "-t", "epub2", "-o", "pandoc2.epub"}, "pandoc2.epub");
  make(pandoc, {"story.md", "-t", "fb2", "-o", "pandoc.fb2"}, "pandoc.fb2");
  {
    // The same FictionBook zipped takes the path through the archive. The block's end closes the
    // new file, which has to be complete before the reader opens it.
    QFile fb2(at + QStringLiteral("/pandoc.fb2")), zip(at + QStringLiteral("/pandoc.fb2.zip"));
    ASSERT_TRUE(fb2.open(QIODevice::ReadOnly) && zip.open(QIODevice::WriteOnly));
    zip.write(Zip({{"pandoc.fb2", fb2.readAll().toStdString()}}));
    books << "pandoc.fb2.zip";
  }
  const QString calibre = QStandardPaths::findExecutable(QStringLiteral("ebook-convert"));
  if (!calibre.isEmpty()) {
    // This page is input for the next converter and no book to read. It is passed with an empty
    // name, which removeAll takes out of the list below.
    make(pandoc, {"story.md", "-s", "--toc", "-o", "story.html"}, {});
    make(calibre, {"story.html", "calibre2.epub", "--no-default-epub-cover"}, "calibre2.epub");
    make(calibre, {"story.html", "calibre3.epub", "--no-default-epub-cover", "--epub-version=3"}, "calibre3.epub");
    make(calibre, {"pandoc.fb2", "calibre_fb2.epub", "--no-default-epub-cover"}, "calibre_fb2.epub");
  }
  books.removeAll(QString());

  const StoryWords want = SplitStory();
  // Guards the comparison: with no words to look for, a book without text would pass as holding
  // the whole story.
  ASSERT_GT(want.story.size(), 40);
  for (const QString& book : books) {
    SCOPED_TRACE(book.toStdString());
    bool isBook = false;
    const QStringList lines = ReadTextFile(at + u'/' + book, &isBook);
    EXPECT_TRUE(isBook);
    QStringList got = Words(lines.join(u'\n'));
    // Looks at the words as they stand at each call, so it can be asked again while title-page
    // words are taken off the front. The loop below stops at the first word that is not from the
    // title page or as soon as the story begins. With fewer words than the story has, the lists
    // differ in length and the answer is false.
    const auto storyFirst = [&] { return got.first(std::min(got.size(), want.story.size())) == want.story; };
    while (!got.isEmpty() && want.front.contains(got.front()) && !storyFirst()) got.removeFirst();
    // The story whole, then nothing of it again and nothing of the notes.
    const QStringList after = got.mid(want.story.size());
    // The exact comparison covers a word lost, doubled or out of order within the story. Behind
    // it, one word from the story or the notes is enough to fail, which catches notes put at the
    // end of a book and a contents list read after the text.
    EXPECT_TRUE(storyFirst() && std::none_of(after.begin(), after.end(), [&](const QString& w) {
                  return want.story.contains(w) || want.notes.contains(w);
                })) << "read:\n" << lines.join(u'\n').toStdString();
    for (const QString& line : lines) {
      // The arrow back from a note is neither letter nor digit, so the comparison of words would
      // not see it. The same is true of a blank unit, checked next.
      EXPECT_FALSE(line.contains(u'↩')) << line.toStdString();
      EXPECT_NE(line.trimmed(), QString()) << "a blank unit";
    }
  }
  // The books made by pandoc have been checked by now. The skip shows that the others are missing,
  // and a check that failed above still fails the test.
  if (calibre.isEmpty()) GTEST_SKIP() << "calibre is not installed: only pandoc's books were read";
}

// The session reads a book the user chose and reports one it cannot read.
class BookSessionTest : public ProgramFixture {
 protected:
  // Leaves the settings window as if the user had picked this file, without opening a dialog: the
  // bytes are written into the program's folder, and the file name and the two tags are set. It
  // has to come before StartTextSession.
  void Choose(const QByteArray& bytes, const char* name) {
    const auto path = program.dir.path() / name;
    std::ofstream(path, std::ios::binary) << bytes.toStdString();
    gen.OpenDialog1FileName = QString::fromStdString(path.string());
    gen.radio[10]->Tag = 0;
    gen.radio[13]->Tag = 1;
  }
  TTextForm& text = *f.TextForm;
};

TEST_F(BookSessionTest, ChosenBookIsReadAndABrokenOneReported) {
  Choose(Epub3(), "Книга.epub");
  text.PrepareSurface();
  // Run under Guard, an error from the session ends up as a message of the platform, so the test
  // can read it instead of being ended by it.
  Guard(platform, [&] { text.StartTextSession(); });
  EXPECT_TRUE(platform.messages.empty());
  // At the start the session shows the file's name, without its folder. The book's own lines wait
  // in TextLines.
  EXPECT_EQ(text.CurrentLine, QString::fromUtf8("Книга.epub"));
  EXPECT_EQ(text.TextLines.value(0), QString::fromUtf8("Глава\u00a01"));
  EXPECT_TRUE(text.Time.isActive());
  // The surface is closed before the second session prepares it again.
  text.DXDraw1->Finalize();

  Choose("PK\x03\x04 broken", "broken.fb2.zip");
  text.PrepareSurface();
  Guard(platform, [&] { text.StartTextSession(); });
  // The first session left no message, so exactly one means that the damaged book was reported
  // once.
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Cannot open file \"%1\". The archive is damaged")
                                                  .arg(gen.OpenDialog1FileName)))
      << platform.messages[0].toStdString();
  // The name is set even when the reading fails, so it is not the sign of a book that was read.
  EXPECT_EQ(text.CurrentLine, "broken.fb2.zip");
  text.DXDraw1->Finalize();
}

// A book's long paragraph is shown whole, in units the session's font fits
// on the screen; a plain text's long line keeps its rule: its beginning.
TEST_F(BookSessionTest, ALongParagraphIsShownWholeInUnitsThatFit) {
  std::ofstream(program.dir.path() / "Config.ini", std::ios::app) << "\r\n[SAFETY]\r\nAccepted=1\r\n";
  QString paragraph;
  // The running number makes the sentences differ, so a unit that is dropped, doubled or misplaced
  // shows when the units are joined again.
  for (int i = 1; paragraph.size() < 1365; ++i)
    paragraph += QStringLiteral("Смотритель шёл по берегу %1, и каждый шаг отдавался в мокром песке. ").arg(i);
  // Takes off the space after the last sentence, which the reader would trim as well and which
  // would spoil the exact comparison below.
  paragraph = paragraph.trimmed();
  const QByteArray book = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><body><p>" + paragraph.toUtf8() +
                          "</p><p>Конец.</p></body></FictionBook>";
  // Plays a whole session by calling the timer's handler directly and returns the units in the
  // order shown. On the way it checks two things for each unit: that its pieces add up to the full
  // text, and that they fit on the screen one below the other.
  const auto show = [&](const QByteArray& bytes, const char* name) {
    Choose(bytes, name);
    text.PrepareSurface();
    Guard(platform, [&] { text.StartTextSession(); });
    EXPECT_TRUE(platform.messages.empty());
    text.LineIndex = -1;  // from the first line on
    QStringList shown;
    const int height = QFontMetrics(text.TextFont.ToQFont()).height();
    // The handler moves on to the next line before it is looked at, so the index starts at -1 and
    // the loop ends once the last line has been shown.
    do {
      text.TextTimerTimer();
      shown << text.CurrentLine;
      QString drawn;
      for (const QString& piece : text.Pieces()) drawn += piece;
      EXPECT_EQ(drawn, text.CurrentLine) << "drawn whole";
      // The text starts at 307.2 and the screen ends at 768, which leaves 460.8 for the pieces.
      // Nine lines fit as long as one is at most 51.2 high.
      EXPECT_LE(307.2 + double(text.Pieces().size()) * height, 768.0) << "on the screen whole";
    } while (text.LineIndex + 1 < text.TextLines.size());
    text.DXDraw1->Finalize();
    return shown;
  };
  gen.Label1Font.size = 36;  // nine lines of it fill the screen below the text's top
  const QStringList units = show(book, "long.fb2");
  ASSERT_GT(units.size(), 3);
  // Joined with single spaces, the units give back the paragraph exactly: nothing is lost or
  // repeated, and the spaces where it was cut are the only thing taken out. The last unit is the
  // book's second paragraph, which is not merged into the first.
  EXPECT_EQ(units.mid(0, units.size() - 1).join(u' '), paragraph);
  EXPECT_EQ(units.back(), QStringLiteral("Конец."));
  for (const QString& unit : units) EXPECT_TRUE(unit.endsWith(u'.')) << "cut at a sentence's end";

  // The same paragraph as a plain text. It does not go through show, whose check that the pieces
  // make up the whole line cannot hold where just the beginning is drawn.
  const QStringList plain = [&] {
    Choose(paragraph.toUtf8() + "\n", "long.txt");
    text.PrepareSurface();
    Guard(platform, [&] { text.StartTextSession(); });
    text.TextTimerTimer();
    text.DXDraw1->Finalize();
    return text.TextLines;
  }();
  EXPECT_EQ(plain, QStringList{paragraph});
  // The line itself is kept whole, in the list and as the current one. It is shortened when it is
  // laid out in pieces, not when the file is read.
  EXPECT_EQ(text.CurrentLine, paragraph);
  EXPECT_EQ(text.Pieces().size(), 1u) << "only its beginning is shown";
}

TEST_F(BookSessionTest, BothDialogsOfferTheBooksAfterTheirTwoFilters) {
  // No answer is queued, so both dialogs count as cancelled, but the fake platform has recorded
  // their requests by then.
  gen.radio11Click();
  gen.radio13Click();
  ASSERT_EQ(platform.fileRequests.size(), 2u);
  for (const auto& request : platform.fileRequests) {
    // The program writes a filter as a label and its patterns by turns, parted by "|". For Qt the
    // patterns go into brackets after the label, with spaces for ";" and ";;" between the filters.
    // "*.*" becomes "*", which takes in names without a dot.
    EXPECT_EQ(request.filter, QString::fromUtf8("TXT файлы|*.txt|Все файлы|*.*|Книги FB2 и EPUB|*.fb2;*.fb2.zip;*.epub"));
    EXPECT_EQ(QtFileFilter(request.filter),
              QString::fromUtf8("TXT файлы (*.txt);;Все файлы (*);;Книги FB2 и EPUB (*.fb2 *.fb2.zip *.epub)"));
  }
}

}  // namespace
