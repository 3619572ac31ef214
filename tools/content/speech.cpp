// The spoken inductions of the pendulum session: the scripts in
// content/speech read by Festival's Russian voice, slowed a little by sox and
// laid over a soft, slowly changing chord.
//
// A script holds one phrase a line, each followed by a short pause; every
// empty line adds a long pause. "+" before a vowel puts the stress where the
// voice's dictionary would put it wrong.
//
// Festival takes tens of seconds, so when ORV_CONTENT_CACHE names a folder the
// slowed voice is kept there under a hash of everything that shapes it.

#include <sndfile.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators.h"
#include "output.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

constexpr const char* kVoice = "voice_msu_ru_nsh_clunits";
constexpr double kTempo = 0.9;        // the voice a tenth slower, its pitch kept
constexpr double kLinePause = 1.0;    // seconds after each line
constexpr double kBreakPause = 3.0;   // seconds added by each empty line
constexpr double kLead = 5.0;         // chord alone before the first word
constexpr double kTail = 10.0;        // and after the last
constexpr double kPeak = 0.56;        // -5 dBFS, as loud as the program's other sounds
constexpr double kPadBelowVoice = 18; // dB between spoken passages and the chord
// Bump when the making of the voice track changes in a way the key misses.
constexpr int kCacheVersion = 1;

struct Line {
  QString text;
  double pause = 0;  // seconds of silence after it, before slowing
};

using Mono = std::vector<float>;

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Only what the voice's letter rules know: anything else would stop Festival
// halfway through a script.
std::vector<Line> ReadScript(const fs::path& file) {
  QFile f(QString::fromStdString(file.string()));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read " + file.string());
  const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  std::vector<Line> lines;
  for (int n = 0; n < rows.size(); ++n) {
    const QString row = rows[n].trimmed();
    if (row.isEmpty()) {
      if (!lines.empty()) lines.back().pause += kBreakPause;
      continue;
    }
    for (const QChar c : row) {
      const char16_t u = c.unicode();
      const bool cyrillic = (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
      if (!cyrillic && !QStringLiteral(" .,!?;:-+").contains(c))
        throw std::runtime_error(file.string() + ":" + std::to_string(n + 1) + ": the voice cannot read \"" +
                                 Utf8(QString(c)) + "\"");
    }
    lines.push_back({row, kLinePause});
  }
  if (lines.empty()) throw std::runtime_error(file.string() + " is empty");
  return lines;
}

Mono ReadWav(const QString& path, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (!f) throw std::runtime_error("Cannot read " + Utf8(path) + ": " + sf_strerror(nullptr));
  std::vector<float> raw(size_t(info.frames) * size_t(info.channels));
  const sf_count_t got = sf_readf_float(f, raw.data(), info.frames);
  sf_close(f);
  if (got != info.frames) throw std::runtime_error("Cannot read " + Utf8(path) + ": short read");
  rate = info.samplerate;
  Mono mono(size_t(info.frames));
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = raw[i * size_t(info.channels)];
  return mono;
}

void WriteWav(const QString& path, const Mono& s, int rate, int format) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("Cannot write " + Utf8(path) + ": " + sf_strerror(nullptr));
  const sf_count_t wrote = sf_writef_float(f, s.data(), sf_count_t(s.size()));
  if (sf_close(f) != 0 || wrote != sf_count_t(s.size())) throw std::runtime_error("Cannot write " + Utf8(path));
}

void Run(const QString& program, const QStringList& args, const char* packages, const QString& workDir) {
  if (QStandardPaths::findExecutable(program).isEmpty())
    throw std::runtime_error(Utf8(program) + " not found: apt-get install " + packages);
  QProcess p;
  p.setWorkingDirectory(workDir);
  p.start(program, args);
  if (!p.waitForStarted() || !p.waitForFinished(600000))
    throw std::runtime_error(Utf8(program) + " did not run to the end");
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::string why = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput()).trimmed().toStdString();
    if (why.find(kVoice) != std::string::npos) why += " (is festvox-ru installed?)";
    throw std::runtime_error(Utf8(program) + " failed: " + why);
  }
}

// Festival pads each phrase with its own silence of varying length; cut it so
// the pauses are the script's.
void TrimSilence(Mono& s, int rate) {
  const float floor = 0.004f;
  const auto loud = [&](float v) { return std::abs(v) > floor; };
  auto first = std::find_if(s.begin(), s.end(), loud);
  if (first == s.end()) {
    s.clear();
    return;
  }
  auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
  const long margin = rate / 50;
  first -= std::min<long>(margin, first - s.begin());
  last += std::min<long>(margin, s.end() - last);
  s = Mono(first, last);
}

// The script read aloud, phrase by phrase with its pauses, slowed and at
// 44100 Hz.
Mono Voice(const std::vector<Line>& lines, const QString& tmp) {
  QString program = QStringLiteral("(%1)\n").arg(QLatin1String(kVoice));
  for (size_t i = 0; i < lines.size(); ++i)
    program += QStringLiteral("(utt.save.wave (utt.synth (Utterance Text \"%1\")) \"%2.wav\" 'riff)\n")
                   .arg(lines[i].text)
                   .arg(i);
  QFile scm(tmp + "/read.scm");
  if (!scm.open(QIODevice::WriteOnly) || scm.write(program.toUtf8()) < 0)
    throw std::runtime_error("Cannot write " + Utf8(scm.fileName()));
  scm.close();
  Run("festival", {"-b", "read.scm"}, "festival festvox-ru", tmp);

  Mono spoken;
  int rate = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int r = 0;
    Mono phrase = ReadWav(tmp + QStringLiteral("/%1.wav").arg(i), r);
    if (rate && r != rate) throw std::runtime_error("Festival changed its sample rate midway");
    rate = r;
    TrimSilence(phrase, rate);
    if (phrase.empty()) throw std::runtime_error("Festival said nothing for \"" + Utf8(lines[i].text) + "\"");
    spoken.insert(spoken.end(), phrase.begin(), phrase.end());
    // Pauses stretch with the voice, so they are shortened beforehand.
    spoken.insert(spoken.end(), size_t(std::lround(lines[i].pause * kTempo * rate)), 0.0f);
  }
  WriteWav(tmp + "/spoken.wav", spoken, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  Run("sox", {"-D", "-R", "spoken.wav", "-e", "floating-point", "-b", "32", "slow.wav", "tempo", "-s",
              QString::number(kTempo), "rate", "-v", QString::number(kSampleRate)},
      "sox", tmp);
  Mono slow = ReadWav(tmp + "/slow.wav", rate);
  if (rate != kSampleRate) throw std::runtime_error("sox left the voice at " + std::to_string(rate) + " Hz");
  return slow;
}

Mono CachedVoice(const fs::path& script, const std::vector<Line>& lines) {
  QByteArray recipe = QByteArray::number(kCacheVersion) + kVoice + QByteArray::number(kTempo);
  for (const Line& l : lines) recipe += l.text.toUtf8() + '\n' + QByteArray::number(l.pause) + '\n';
  const QString key = QString::fromLatin1(QCryptographicHash::hash(recipe, QCryptographicHash::Sha1).toHex());

  const char* env = std::getenv("ORV_CONTENT_CACHE");
  const QString cacheDir = env && *env ? QString::fromLocal8Bit(env) + "/speech" : QString();
  const QString stem = QString::fromStdString(script.stem().string());
  const QString cached = cacheDir + "/" + stem + "." + key + ".flac";
  if (!cacheDir.isEmpty() && QFile::exists(cached)) {
    int rate = 0;
    Mono voice = ReadWav(cached, rate);
    if (rate == kSampleRate) return voice;
  }

  QTemporaryDir tmp;
  if (!tmp.isValid()) throw std::runtime_error("Cannot make a temporary folder");
  Mono voice = Voice(lines, tmp.path());
  if (!cacheDir.isEmpty() && QDir().mkpath(cacheDir)) {
    for (const QString& old : QDir(cacheDir).entryList({stem + ".*.flac"})) QFile::remove(cacheDir + "/" + old);
    // Lossless and small; 16 bits is what the voice ends up as anyway.
    WriteWav(cached, voice, kSampleRate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    int rate = 0;
    voice = ReadWav(cached, rate);  // the same samples a later build will read
  }
  return voice;
}

// The chord holds nothing above 500 Hz, so it is worked out at a quarter of
// the rate and stretched by linear interpolation while mixing; the images
// this leaves lie some 55 dB under it.
constexpr int kPadStep = 4;
constexpr double kPadRate = kRate / kPadStep;

// Sine oscillator by rotation: one complex product a sample instead of a
// sin(), written out because std::complex's product checks for infinities.
class Osc {
 public:
  explicit Osc(double hz, double phase = 0)
      : re_(std::cos(phase)), im_(std::sin(phase)), c_(std::cos(2 * kPi * hz / kPadRate)), s_(std::sin(2 * kPi * hz / kPadRate)) {}
  void Step() {
    const double re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
  }
  double Re() const { return re_; }
  double Im() const { return im_; }
  void Renormalise() {
    const double g = 1 / std::sqrt(re_ * re_ + im_ * im_);
    re_ *= g;
    im_ *= g;
  }

 private:
  double re_, im_, c_, s_;
};

// A soft open chord on D: each note a pair of slightly detuned sines per side,
// its level and overtone swelling on slow cycles of their own, so the chord's
// colour keeps changing without a beat to follow. Stereo at kPadRate.
std::vector<float> Pad(size_t frames) {
  struct Note {
    double hz, level, cycle, phase;
  };
  static constexpr std::array<Note, 6> notes{{{73.42, 1.00, 53, 0.0},
                                               {110.00, 0.75, 41, 1.3},
                                               {146.83, 0.55, 67, 2.1},
                                               {164.81, 0.30, 37, 4.0},
                                               {185.00, 0.22, 71, 5.2},
                                               {220.00, 0.38, 47, 3.1}}};
  struct Voice {
    Osc a, b;
    double level, cycle, phase, bright;
  };
  std::array<std::vector<Voice>, 2> sides;
  for (int side = 0; side < 2; ++side)
    for (size_t n = 0; n < notes.size(); ++n) {
      const Note& nt = notes[n];
      const double cents = (side == 0 ? 4.0 : 6.0) + double(n);
      const double up = std::pow(2.0, cents / 1200.0);
      sides[size_t(side)].push_back({Osc(nt.hz * up, nt.phase + side), Osc(nt.hz / up, nt.phase * 2 + side),
                                     nt.level, nt.cycle * (side ? 1.07 : 1.0), nt.phase, 29.0 + 7.0 * double(n)});
    }

  const size_t slow = frames / kPadStep + 2;
  std::vector<float> low(slow * 2);
  const size_t block = 64;  // levels move slowly enough to update per block
  for (size_t start = 0; start < slow; start += block) {
    const double t = double(start) / kPadRate;
    for (int side = 0; side < 2; ++side) {
      for (Voice& v : sides[size_t(side)]) {
        const double swell = v.level * (0.55 + 0.45 * std::sin(2 * kPi * t / v.cycle + v.phase));
        const double overtone = 0.18 * (0.5 + 0.5 * std::sin(2 * kPi * t / v.bright + v.phase));
        for (size_t i = start; i < std::min(slow, start + block); ++i) {
          const double re = v.a.Re() + v.b.Re(), im = v.a.Im() + v.b.Im();
          v.a.Step();
          v.b.Step();
          // Im·Re of the pair is a sum of sines near the octave: an overtone for free.
          const double s = im + overtone * im * re;
          low[2 * i + size_t(side)] += float(swell * s);
        }
        v.a.Renormalise();
        v.b.Renormalise();
      }
    }
  }
  return low;
}

double SpeechRms(const Mono& voice) {
  // Loudness of the passages that hold speech: mean power of 50 ms windows
  // within 30 dB of the loudest.
  const size_t w = size_t(kRate / 20);
  std::vector<double> power;
  for (size_t i = 0; i + w <= voice.size(); i += w) {
    double p = 0;
    for (size_t j = i; j < i + w; ++j) p += double(voice[j]) * voice[j];
    power.push_back(p / double(w));
  }
  const double top = power.empty() ? 0 : *std::max_element(power.begin(), power.end());
  double sum = 0;
  int n = 0;
  for (double p : power)
    if (p > top * 1e-3) sum += p, ++n;
  if (n == 0) throw std::runtime_error("the voice track is silent");
  return std::sqrt(sum / n);
}

std::vector<float> Mix(const Mono& voice) {
  const size_t lead = size_t(kLead * kRate), tail = size_t(kTail * kRate);
  const size_t frames = lead + voice.size() + tail;
  const std::vector<float> pad = Pad(frames);

  double padPower = 0;
  for (float v : pad) padPower += double(v) * v;
  const double padRms = std::sqrt(padPower / double(pad.size()));
  const double padGain = SpeechRms(voice) * std::pow(10.0, -kPadBelowVoice / 20) / padRms;

  const size_t fadeIn = size_t(6 * kRate), fadeOut = size_t(9 * kRate);
  std::vector<float> out(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    double fade = 1;
    if (i < fadeIn) fade = 0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeIn));
    if (frames - i < fadeOut) fade = std::min(fade, 0.5 - 0.5 * std::cos(kPi * double(frames - i) / double(fadeOut)));
    const double v = i >= lead && i - lead < voice.size() ? voice[i - lead] : 0.0;
    const size_t k = 2 * (i / kPadStep);
    const double x = double(i % kPadStep) / kPadStep;
    for (size_t c = 0; c < 2; ++c)
      out[2 * i + c] = float(v + padGain * fade * (pad[k + c] + x * (pad[k + 2 + c] - pad[k + c])));
  }
  float peak = 1e-9f;
  for (float v : out) peak = std::max(peak, std::abs(v));
  for (float& v : out) v = float(v * kPeak / peak);
  return out;
}

}  // namespace

void GenerateSpeech(ContentSink& out) {
  if (out.contentDir.empty()) return;
  struct Recording {
    const char* script;
    const char* file;
  };
  // On disk beside the other sounds; listed as the session spells them.
  for (const Recording& r : {Recording{"light_trance.txt", "light trance.wav"},
                             Recording{"enter_to_trance.txt", "Enter_to_Trance.wav"},
                             Recording{"quit_of_trance.txt", "Quit_of_Trance.wav"}}) {
    const fs::path script = out.contentDir / "speech" / r.script;
    const std::vector<Line> lines = ReadScript(script);
    const std::vector<float> stereo = Mix(CachedVoice(script, lines));
    out.Sound(std::string("sounds\\") + r.file, stereo, 2, std::string("Sounds\\") + r.file);
  }
}
