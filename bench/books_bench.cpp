// Opening the user's books: a 10 MB FictionBook (bare and zipped) and 10 MB
// EPUBs, made here with words of Russian text, each read as the session reads
// it (from the file). Also a 100 MB illustrated FictionBook and a zip bomb
// with the reader's own caps. Prints the best and median of a few runs.
//
//   books_bench [runs, default 5]
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "texts/book_reader.h"

namespace {

// The fixed seed and the fixed order of calls give the same texts on every start, so rows of two
// runs can be compared. All generators draw from this one sequence: adding, removing or moving a
// case in main changes the random content of the cases after it.
std::mt19937 rng(15);

// A sentence of Russian words of varied length, so deflate packs it as it packs books.
std::string Sentence() {
  static const char* const words[] = {"и", "в", "не", "он", "на", "я", "что", "тот", "быть", "с", "а", "весь",
                                      "это", "как", "она", "по", "но", "они", "к", "у", "ты", "из", "мы", "за",
                                      "вы", "так", "же", "от", "сказать", "этот", "который", "мочь", "человек",
                                      "о", "один", "еще", "бы", "такой", "только", "себя", "свое", "какой",
                                      "когда", "уже", "для", "вот", "кто", "да", "говорить", "год", "знать",
                                      "мой", "до", "или", "если", "время", "рука", "нет", "самый", "ни", "стать",
                                      "большой", "даже", "другой", "наш", "свой", "ну", "под", "где", "дело"};
  // Both bounds are inclusive, hence the minus one for the index. A sentence gets 4 to 14 drawn
  // words after its fixed opening word.
  std::uniform_int_distribution<int> pick(0, std::size(words) - 1), length(4, 14);
  std::string s = "Начало";
  for (int n = length(rng); n > 0; --n) s += std::string(" ") + words[pick(rng)];
  return s + ".";
}

// Sizes are counted in UTF-8 bytes, where a Cyrillic letter takes two, and include the tags. The
// size is tested before each paragraph of four sentences, so the result runs past the request by
// less than one paragraph; a request of 0 gives an empty string.
std::string Paragraphs(std::size_t bytes, const char* open, const char* close) {
  std::string out;
  while (out.size() < bytes) {
    out += open;
    for (int i = 0; i < 4; ++i) out += Sentence() + " ";
    out += close;
    out += "\n";
  }
  return out;
}

std::string FictionBook(std::size_t textBytes, std::size_t binaryBytes = 0) {
  std::string book = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/"
                     "fictionbook/2.0\"><description><title-info><book-title>Книга</book-title></title-info>"
                     "</description><body><section><title><p>Глава</p></title>\n";
  book += Paragraphs(textBytes, "<p>", "</p>");
  book += "</section></body><body name=\"notes\"><section><p>Сноска</p></section></body>";
  if (binaryBytes) {
    book += "<binary id=\"pic\" content-type=\"image/jpeg\">";
    std::uniform_int_distribution<int> b64(0, 63);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Stands in for base64 picture data: 76 characters, then a line break at i = 76, 153 and so
    // on. The breaks count towards binaryBytes.
    for (std::size_t i = 0; i < binaryBytes; ++i) book += (i % 77 == 76) ? '\n' : alphabet[b64(rng)];
    book += "</binary>";
  }
  return book + "</FictionBook>\n";
}

// Builds the archive wholly in memory and returns its bytes. The entries must stay alive and
// unchanged until zip_close, because libzip is given pointers to their data and reads and packs it
// only there.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to this source. The extra one taken here keeps the
  // finished bytes readable afterwards, and zip_source_free below releases it.
  zip_source_keep(out);
  zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (const auto& [name, data] : entries) {
    const zip_int64_t i = zip_file_add(archive, name.c_str(), zip_source_buffer(archive, data.data(), data.size(), 0), 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 6);
  }
  zip_close(archive);
  std::string bytes;
  zip_stat_t st;
  // Asked only after the close, when the size is that of the packed archive.
  zip_source_stat(out, &st);
  bytes.resize(st.size);
  zip_source_open(out);
  zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  zip_source_free(out);
  return bytes;
}

std::string Epub(std::size_t textBytes) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                                 "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"}};
  std::string manifest, spine;
  const std::size_t chapter = 200 * 1024;
  // One chapter file per started 200 KB: 10 MB is 51.2 chapters' worth, so n runs from 0 to 51 and
  // makes 52 files.
  for (std::size_t n = 0; n * chapter < textBytes; ++n) {
    const std::string id = "c" + std::to_string(n);
    // The href is relative to the folder of content.opf, so Text/c0.xhtml here has to match the
    // entry OEBPS/Text/c0.xhtml added below.
    manifest += "<item id=\"" + id + "\" href=\"Text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
    entries.push_back({"OEBPS/Text/" + id + ".xhtml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/"
                       "1999/xhtml\"><head><title>Глава</title></head><body><h2>Глава&nbsp;" +
                           std::to_string(n) + "</h2>\n" + Paragraphs(chapter, "<p class=\"text\">", "</p>") +
                           "</body></html>"});
  }
  // Comes after the loop because the manifest and spine are complete only then.
  entries.push_back({"OEBPS/content.opf", "<package version=\"3.0\"><manifest>" + manifest + "</manifest><spine>" +
                                              spine + "</spine></package>"});
  return Zip(entries);
}

// Times one opening and reading, including the release of the returned list. A BookError does not
// stop the benchmark: the time up to the failure still counts, and lines becomes -1, which shows
// in the printed row.
double Seconds(const QString& path, qsizetype& lines) {
  const auto start = std::chrono::steady_clock::now();
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  try {
    lines = ReadReadingText(file).size();
  } catch (const BookError& e) {
    std::printf("  (error: %s)\n", e.what());
    lines = -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Measure(const QTemporaryDir& dir, const char* what, const std::string& bytes, int runs) {
  // The label doubles as the file name, so it must hold no slash and must differ from the other
  // labels to keep the files apart.
  const QString path = dir.filePath(QString::fromUtf8(what).replace(u' ', u'_'));
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing flushes what QFile still buffers; the timed reads open the file anew and would
  // otherwise miss its end.
  out.close();
  std::vector<double> times;
  qsizetype lines = 0;
  for (int i = 0; i < runs; ++i) times.push_back(Seconds(path, lines));
  std::sort(times.begin(), times.end());
  // The size is that of the file written, so a zip shows its packed size. With 5 runs the median
  // is times[2]; with an even count such as 4 it is also times[2], the upper of the middle two. At
  // least one run is needed, as front() on an empty list is undefined.
  std::printf("%-44s %8.1f MB %9lld lines   best %6.3f s   median %6.3f s\n", what, bytes.size() / 1048576.0,
              static_cast<long long>(lines), times.front(), times[times.size() / 2]);
}

// The field is matched as a prefix and must include its colon; atol then skips the blanks and
// stops at the unit. Gives -1 when the file can't be opened or has no such field.
long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  char line[256];
  long kb = -1;
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atol(line + std::strlen(field));
  if (f) std::fclose(f);
  return kb;
}

// A plain text read as the session reads it, first in a child of its own so
// that the peak it reaches is its own, before this process has memory to reuse: time, peak and held memory over the file's size.
void MeasurePlain(const QString& path, const char* what, qint64 size, int runs) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  // The child only reads the text and reports through the pipe. It leaves by _exit, so rows copied
  // from the parent's unflushed stdout are not printed a second time.
  const pid_t child = ::fork();
  if (child == 0) {
    ::malloc_trim(0);  // the heap's free pages would be reused unseen
    const long before = StatusKb("VmRSS:");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    long held = 0;
    try {
      // The list must still be alive when the next line samples the memory, or the held figure
      // would miss it. After a BookError held stays 0, while the peak is still reported.
      const QStringList text = ReadReadingText(file);
      held = StatusKb("VmRSS:") - before;
    } catch (const BookError&) {
    }
    const long figures[2] = {StatusKb("VmHWM:") - before, held};
    [[maybe_unused]] auto n = ::write(pipeFds[1], figures, sizeof figures);
    ::_exit(0);
  }
  long figures[2] = {0, 0};
  // Waits for the child's figures; with the waitpid below, the timed runs start only once the
  // child is gone and no longer competes for processor and memory.
  [[maybe_unused]] auto n = ::read(pipeFds[0], figures, sizeof figures);
  ::waitpid(child, nullptr, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  std::vector<double> times;
  qsizetype lines = 0;
  for (int i = 0; i < runs; ++i) times.push_back(Seconds(path, lines));
  std::sort(times.begin(), times.end());
  const double mb = size / 1048576.0;
  // The figures are in KB, so they are brought to MB and divided by the file's: a peak of 63488 KB
  // is 62 MB, or 2.0x for a 31 MB file.
  std::printf("%-44s %8.1f MB %9lld lines   best %6.3f s   median %6.3f s   peak %.1fx held %.1fx the file\n", what,
              mb, static_cast<long long>(lines), times.front(), times[times.size() / 2], figures[0] / 1024.0 / mb,
              figures[1] / 1024.0 / mb);
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number, zero or a negative one becomes a single run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const std::string fb2 = FictionBook(10 << 20);
  Measure(dir, "FictionBook, 10 MB file", fb2, runs);
  // Packs the same book as the row above, so the two rows differ by the unpacking alone.
  Measure(dir, "FictionBook in a zip, 10 MB inside", Zip({{"book.fb2", fb2}}), runs);
  Measure(dir, "EPUB, 10 MB of XHTML inside", Epub(10 << 20), runs);
  const std::string big = Epub(36 << 20);
  Measure(dir, "EPUB, 36 MB of XHTML (text cap reached)", big, runs);
  Measure(dir, "FictionBook, 100 MB with pictures", FictionBook(2 << 20, 98 << 20), std::min(runs, 3));
  // The initializer list is copied into the vector, so two strings of 1 GB exist at once while the
  // archive is built.
  Measure(dir, "zip bomb: 1 GB of spaces in one paragraph",
          Zip({{"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"a.opf\"/></rootfiles></container>"},
               {"a.opf", "<package><manifest><item id=\"a\" href=\"a.xhtml\"/></manifest><spine><itemref idref=\"a\"/>"
                         "</spine></package>"},
               {"a.xhtml", "<html><body><p>Текст</p><p>" + std::string(1u << 30, ' ') + "</p></body></html>"}}),
          std::min(runs, 3));
  // Plain texts: one just under the cap, in lines of Russian sentences, and
  // one of 2 GB (sparse, nothing written).
  {
    const QString path = dir.filePath(QStringLiteral("plain.txt"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    while (out.size() < (31 << 20)) out.write((Sentence() + "\n").c_str());
    out.close();
    // The size is taken from the closed file, since the last sentence can carry it slightly past
    // 31 MB.
    MeasurePlain(path, "plain text, 31 MB of UTF-8 lines", out.size(), runs);
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    QFile sparse(huge);
    sparse.open(QIODevice::WriteOnly);
    // The cast comes before the shift because 2 << 30 is 2147483648, one more than an int holds.
    // The unwritten range reads back as zero bytes.
    sparse.resize(qint64(2) << 30);
    sparse.close();
    MeasurePlain(huge, "plain text, 2 GB", qint64(2) << 30, std::min(runs, 3));
  }
  return 0;
}
