#include "present/scale/frame_scaler.h"
#include "present/scale/frame_scaler_internal.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORV_X86 1
#include <immintrin.h>
#endif

namespace {

using frame_scaler::Columns;
using frame_scaler::kColumnBits;
using frame_scaler::kRowBits;
using frame_scaler::Lanes;

// a and b weighed (2^bits - w) : w, each channel truncated. Every kernel
// below does this same arithmetic in 16-bit lanes, where no sum exceeds
// 255 * 64, so all give the same pixels. Weights are in 64ths, which lets a
// pair of pixels be mixed by one multiply-add of bytes.
template <int bits>
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned w) {
  const unsigned iw = (1u << bits) - w;
  const std::uint32_t rb = (((a & 0xff00ffu) * iw + (b & 0xff00ffu) * w) >> bits) & 0xff00ffu;
  const std::uint32_t ag = ((((a >> 8) & 0xff00ffu) * iw + ((b >> 8) & 0xff00ffu) * w) >> bits & 0xff00ffu) << 8;
  return rb | ag;
}

inline unsigned WeightOf(const Lanes& l) { return l.w[4]; }

// A source row scaled across n target columns.
void ScaleRowPlain(const std::uint32_t* row, Columns c, std::uint32_t* out, int n, int i = 0) {
  for (; i < n; ++i)
    out[i] = Mix<kColumnBits>(row[c.first[i]], row[c.first[i] + 1], WeightOf(c.lanes[i]));
}

// Two rows mixed pixel by pixel with one weight.
void MixRowsPlain(const std::uint32_t* a, const std::uint32_t* b, unsigned w, std::uint32_t* out, int n, int i = 0) {
  for (; i < n; ++i) out[i] = Mix<kRowBits>(a[i], b[i], w);
}

#ifdef ORV_X86
// Two target pixels at a time: each is its source pair in 16-bit lanes times
// its column's weights, the pair's halves added.
void ScaleRowSse2(const std::uint32_t* row, Columns c, std::uint32_t* out, int n) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128i p0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c.first[i])), zero);
    const __m128i p1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c.first[i + 1])), zero);
    const __m128i m0 = _mm_mullo_epi16(p0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.lanes + i)));
    const __m128i m1 = _mm_mullo_epi16(p1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.lanes + i + 1)));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(m0, m1), _mm_unpackhi_epi64(m0, m1)),
                                       kColumnBits);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
  }
  ScaleRowPlain(row, c, out, n, i);
}

void MixRowsSse2(const std::uint32_t* a, const std::uint32_t* b, unsigned w, std::uint32_t* out, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
  const __m128i wa = _mm_set1_epi16(static_cast<short>((1u << kRowBits) - w));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa), _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
        kRowBits);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa), _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
        kRowBits);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  MixRowsPlain(a, b, w, out, n, i);
}

#define ORV_AVX2 __attribute__((target("avx2")))
// The pairs of two target pixels, side by side.
ORV_AVX2 inline __m128i PairsAvx2(const std::uint32_t* row, const int* first) {
  const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first[0]));
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(row + first[1])));
}

// Four target pixels from i on, in two 128-bit halves of two pixels each.
ORV_AVX2 inline void ScaleFourAvx2(const std::uint32_t* row, Columns c, std::uint32_t* out, int i) {
  // Pixels i and i + 1, then i + 2 and i + 3, each as its pair's 8 lanes.
  const __m256i m01 = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(PairsAvx2(row, c.first + i)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.lanes + i)));
  const __m256i m23 = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(PairsAvx2(row, c.first + i + 2)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.lanes + i + 2)));
  // Lane 0 holds the sums of pixels i and i + 2, lane 1 those of i + 1 and i + 3.
  const __m256i sum =
      _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(m01, m23), _mm256_unpackhi_epi64(m01, m23)),
                        kColumnBits);
  const __m256i packed = _mm256_packus_epi16(sum, sum);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                   _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1)));
}

// The pair weights of columns i, i + 1 and i + 4, i + 5, as the two lanes of
// interleaved pixels take them.
ORV_AVX2 inline __m256i PairWeightsAvx2(Columns c, int i) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c.pairs + i))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.pairs + i + 4)), 1);
}

// Eight target pixels from i on, where their pairs lie within eight source
// pixels (any scale up by 8/7 or more): those eight are loaded once and each
// target pixel's pair is picked out of them, interleaved channel by channel,
// so that one multiply-add per channel mixes it.
ORV_AVX2 inline void ScaleEightAvx2(const std::uint32_t* row, Columns c, std::uint32_t* out, int i) {
  const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c.first[i]));
  const __m256i at = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.groups[i].offset)));
  const __m256i left = _mm256_permutevar8x32_epi32(source, at);
  const __m256i right = _mm256_permutevar8x32_epi32(source, _mm256_add_epi32(at, _mm256_set1_epi32(1)));
  // In each 128-bit lane: pixels 0 and 1 (4 and 5) below, 2 and 3 (6 and 7) above.
  const __m256i low = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(left, right), PairWeightsAvx2(c, i)),
                                        kColumnBits);
  const __m256i high = _mm256_srli_epi16(
      _mm256_maddubs_epi16(_mm256_unpackhi_epi8(left, right), PairWeightsAvx2(c, i + 2)), kColumnBits);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
}

ORV_AVX2 inline void ScaleAnyEightAvx2(const std::uint32_t* row, Columns c, std::uint32_t* out, int i) {
  if (c.groups[i].offset[0] == 0) {
    ScaleEightAvx2(row, c, out, i);
  } else {
    ScaleFourAvx2(row, c, out, i);
    ScaleFourAvx2(row, c, out, i + 4);
  }
}

ORV_AVX2 void ScaleRowAvx2(const std::uint32_t* row, Columns c, std::uint32_t* out, int n) {
  if (n < 8) return ScaleRowPlain(row, c, out, n);
  for (int i = 0; i + 8 <= n; i += 8) ScaleAnyEightAvx2(row, c, out, i);
  if (n % 8) ScaleAnyEightAvx2(row, c, out, n - 8);  // the last eight again, overlapping: the same pixels
}

// Eight pixels of two rows, interleaved channel by channel so that one
// multiply-add per channel mixes them.
ORV_AVX2 inline void MixEightAvx2(const std::uint32_t* a, const std::uint32_t* b, __m256i weights,
                                  std::uint32_t* out, int i) {
  const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
  const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
  // Unpacking and packing within each 128-bit lane keeps the pixels in order.
  const __m256i lo =
      _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(pa, pb), weights), kRowBits);
  const __m256i hi =
      _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(pa, pb), weights), kRowBits);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
}

ORV_AVX2 void MixRowsAvx2(const std::uint32_t* a, const std::uint32_t* b, unsigned w, std::uint32_t* out, int n) {
  if (n < 8) return MixRowsPlain(a, b, w, out, n);
  // Byte pairs (first row, second row), as the interleaved channels take them.
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(((1u << kRowBits) - w) | w << 8));
  for (int i = 0; i + 8 <= n; i += 8) MixEightAvx2(a, b, weights, out, i);
  if (n % 8) MixEightAvx2(a, b, weights, out, n - 8);  // the last eight again, overlapping: the same pixels
}

#define ORV_AVX512 __attribute__((target("avx512f,avx512bw")))

ORV_AVX512 inline void MixSixteenAvx512(const std::uint32_t* a, const std::uint32_t* b, __m512i weights,
                                        std::uint32_t* out, int i) {
  const __m512i pa = _mm512_loadu_si512(a + i);
  const __m512i pb = _mm512_loadu_si512(b + i);
  const __m512i lo =
      _mm512_srli_epi16(_mm512_maddubs_epi16(_mm512_unpacklo_epi8(pa, pb), weights), kRowBits);
  const __m512i hi =
      _mm512_srli_epi16(_mm512_maddubs_epi16(_mm512_unpackhi_epi8(pa, pb), weights), kRowBits);
  _mm512_storeu_si512(out + i, _mm512_packus_epi16(lo, hi));
}

// GCC 12's own AVX-512 headers read an "undefined" vector they leave unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Sixteen target pixels from i on, where their pairs lie within sixteen
// source pixels (any scale up by 16/15 or more), as ScaleEightAvx2 does eight.
ORV_AVX512 inline void ScaleSixteenAvx512(const std::uint32_t* row, Columns c, std::uint32_t* out, int i) {
  const __m512i source = _mm512_loadu_si512(row + c.first[i]);
  const __m512i at = _mm512_sub_epi32(_mm512_loadu_si512(c.first + i), _mm512_set1_epi32(c.first[i]));
  const __m512i left = _mm512_permutexvar_epi32(at, source);
  const __m512i right = _mm512_permutexvar_epi32(_mm512_add_epi32(at, _mm512_set1_epi32(1)), source);
  // 128-bit lane k holds pixels 4k to 4k + 3; unpacking takes 4k and 4k + 1
  // below, 4k + 2 and 4k + 3 above, so the weights are picked out likewise.
  const __m512i w0 = _mm512_loadu_si512(c.pairs + i);
  const __m512i w1 = _mm512_loadu_si512(c.pairs + i + 8);
  const __m512i low = _mm512_srli_epi16(
      _mm512_maddubs_epi16(_mm512_unpacklo_epi8(left, right), _mm512_shuffle_i64x2(w0, w1, _MM_SHUFFLE(2, 0, 2, 0))),
      kColumnBits);
  const __m512i high = _mm512_srli_epi16(
      _mm512_maddubs_epi16(_mm512_unpackhi_epi8(left, right), _mm512_shuffle_i64x2(w0, w1, _MM_SHUFFLE(3, 1, 3, 1))),
      kColumnBits);
  _mm512_storeu_si512(out + i, _mm512_packus_epi16(low, high));
}

ORV_AVX512 inline void ScaleAnySixteenAvx512(const std::uint32_t* row, Columns c, std::uint32_t* out, int i) {
  if (c.wide[i]) {
    ScaleSixteenAvx512(row, c, out, i);
  } else {
    ScaleAnyEightAvx2(row, c, out, i);
    ScaleAnyEightAvx2(row, c, out, i + 8);
  }
}

ORV_AVX512 void ScaleRowAvx512(const std::uint32_t* row, Columns c, std::uint32_t* out, int n) {
  if (n < 16) return ScaleRowAvx2(row, c, out, n);
  for (int i = 0; i + 16 <= n; i += 16) ScaleAnySixteenAvx512(row, c, out, i);
  if (n % 16) ScaleAnySixteenAvx512(row, c, out, n - 16);  // overlapping, as above
}

// Rows are mixed 16 pixels at a time too: on a large screen every target
// pixel is mixed, while a source row is scaled across once for about three
// target rows.
ORV_AVX512 void MixRowsAvx512(const std::uint32_t* a, const std::uint32_t* b, unsigned w, std::uint32_t* out, int n) {
  if (n < 16) return MixRowsAvx2(a, b, w, out, n);
  const __m512i weights = _mm512_set1_epi16(static_cast<short>(((1u << kRowBits) - w) | w << 8));
  for (int i = 0; i + 16 <= n; i += 16) MixSixteenAvx512(a, b, weights, out, i);
  if (n % 16) MixSixteenAvx512(a, b, weights, out, n - 16);  // overlapping, as above
}
#endif

struct Kernels {
  FrameScaler::Kernels kind;
  void (*scaleRow)(const std::uint32_t*, Columns, std::uint32_t*, int);
  void (*mixRows)(const std::uint32_t*, const std::uint32_t*, unsigned, std::uint32_t*, int);
};

bool Supported(FrameScaler::Kernels k) {
  switch (k) {
    case FrameScaler::Kernels::Best:
    case FrameScaler::Kernels::Plain:
      return true;
#ifdef ORV_X86
    case FrameScaler::Kernels::Sse2:
      return true;
    case FrameScaler::Kernels::Avx2:
      return __builtin_cpu_supports("avx2");
    case FrameScaler::Kernels::Avx512:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
    default:
      return false;
  }
}

Kernels For(FrameScaler::Kernels k) {
  switch (k) {
#ifdef ORV_X86
    case FrameScaler::Kernels::Avx512:
      return {k, ScaleRowAvx512, MixRowsAvx512};
    case FrameScaler::Kernels::Avx2:
      return {k, ScaleRowAvx2, MixRowsAvx2};
    case FrameScaler::Kernels::Sse2:
      return {k, ScaleRowSse2, MixRowsSse2};
#endif
    default:
      return {FrameScaler::Kernels::Plain, [](const std::uint32_t* r, Columns c, std::uint32_t* o, int n) { ScaleRowPlain(r, c, o, n); },
              [](const std::uint32_t* a, const std::uint32_t* b, unsigned w, std::uint32_t* o, int n) {
                MixRowsPlain(a, b, w, o, n);
              }};
  }
}

FrameScaler::Kernels Best() {
  for (auto k : {FrameScaler::Kernels::Avx512, FrameScaler::Kernels::Avx2, FrameScaler::Kernels::Sse2})
    if (Supported(k)) return k;
  return FrameScaler::Kernels::Plain;
}

Kernels& kernels() {
  static Kernels k = For(FrameScaler::Chosen(std::getenv("ORVANTA_SCALER")));
  return k;
}

// Every cache line of `bytes` from `at`, soon to be read.
inline void Prefetch(const unsigned char* at, int bytes) {
  for (int offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
  __builtin_prefetch(at + bytes - 1);
}

}  // namespace

std::vector<FrameScaler::Tap> FrameScaler::Taps(int source, int target, int bits) {
  std::vector<Tap> taps;
  if (source < 2 || target < 1) return taps;
  taps.resize(static_cast<size_t>(target));
  for (int t = 0; t < target; ++t) {
    // The centre of target pixel t in source pixels, less half a pixel, in 16.16.
    const long long at = ((2LL * t + 1) * source * 65536) / (2LL * target) - 32768;
    const long long whole = at >> 16;  // floor, also left of the first pixel
    Tap& tap = taps[static_cast<size_t>(t)];
    // Beyond the first or the last pixel, that pixel alone.
    if (whole < 0)
      tap = {0, 0};
    else if (whole >= source - 1)
      tap = {source - 2, 1u << bits};
    else
      tap = {static_cast<int>(whole), static_cast<unsigned>((at & 0xffff) >> (16 - bits))};
  }
  return taps;
}

FrameScaler::FrameScaler() : columns_(std::make_unique<ColumnTables>()) {}
FrameScaler::~FrameScaler() = default;

bool FrameScaler::Usable() const { return !columns_->firsts.empty() && !rows_.empty(); }

void FrameScaler::Prepare(QSize source, QSize target) {
  if (source == source_ && target == target_) return;
  source_ = source;
  target_ = target;
  rows_ = Taps(source.height(), target.height(), kRowBits);
  const std::vector<Tap> columns = Taps(source.width(), target.width(), kColumnBits);
  const size_t n = columns.size();
  ColumnTables& t = *columns_;
  t.firsts.resize(n);
  t.lanes.resize(n);
  t.pairs.resize(n);
  t.groups.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned w = columns[i].weight, iw = (1u << kColumnBits) - w;
    t.firsts[i] = columns[i].first;
    for (int c = 0; c < 4; ++c) {
      t.lanes[i].w[c] = static_cast<std::uint16_t>(iw);
      t.lanes[i].w[c + 4] = static_cast<std::uint16_t>(w);
      t.pairs[i].w[2 * c] = static_cast<std::int8_t>(iw);
      t.pairs[i].w[2 * c + 1] = static_cast<std::int8_t>(w);
    }
  }
  // Eight columns from i on can be picked out of eight source pixels when
  // their pairs lie within them, all inside the row; sixteen likewise.
  t.wide.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    frame_scaler::Group& g = t.groups[i];
    const bool fits = i + 8 <= n && t.firsts[i] + 8 <= source.width() && t.firsts[i + 7] + 1 - t.firsts[i] <= 7;
    for (int k = 0; k < 8; ++k) g.offset[k] = fits ? static_cast<std::uint8_t>(t.firsts[i + k] - t.firsts[i]) : 0xff;
    t.wide[i] = i + 16 <= n && t.firsts[i] + 16 <= source.width() && t.firsts[i + 15] + 1 - t.firsts[i] <= 15;
  }
  if (!Usable()) rows_.clear(), t.firsts.clear();
}

const std::uint32_t* FrameScaler::Row(RowSource& source, int y, int keep, int left, int width) {
  if (held_[0] == y) return buffers_[0].data();
  if (held_[1] == y) return buffers_[1].data();
  const int slot = held_[0] == keep ? 1 : 0;
  std::vector<std::uint32_t>& buffer = buffers_[slot];
  buffer.resize(static_cast<size_t>(width));
  const int right = left + width - 1;
  const std::vector<int>& firsts = columns_->firsts;
  kernels().scaleRow(source.Row(y, firsts[static_cast<size_t>(left)], firsts[static_cast<size_t>(right)] + 1),
                     columns_->From(left), buffer.data(), width);
  held_[slot] = y;
  return buffer.data();
}

namespace {

// The rows of one picture. Between two frames the processor's caches lose
// what a part needs, and the rows lie a page apart, so each row would wait
// for memory from its start: the rows a few ahead are asked for while one is
// scaled.
class PictureRows final : public FrameScaler::RowSource {
 public:
  explicit PictureRows(const QImage& picture)
      : bits_(picture.constBits()), stride_(picture.bytesPerLine()), height_(picture.height()) {}
  const std::uint32_t* Row(int y, int, int) override {
    return reinterpret_cast<const std::uint32_t*>(bits_ + y * stride_);
  }
  void Ahead(int y, int left, int right) override {
    if (y < height_) Prefetch(bits_ + y * stride_ + left * 4, (right + 1 - left) * 4);
  }

 private:
  const uchar* bits_;
  qsizetype stride_;
  int height_;
};

}  // namespace

void FrameScaler::Scale(const QImage& source, QRect part, std::uint32_t* into, qsizetype stride) {
  const QImage::Format f = source.format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return;
  if (source.size() != source_) return;
  PictureRows rows(source);
  Scale(rows, part, into, stride);
}

void FrameScaler::Scale(RowSource& source, QRect part, std::uint32_t* into, qsizetype stride) {
  if (part.isEmpty() || !QRect(QPoint(), target_).contains(part) || !Usable()) return;
  held_[0] = held_[1] = -1;  // cached rows span the part's columns only
  const int width = part.width();
  // Parts are written packed, row after row, which the processor streams
  // unasked; the source is told of the rows a few ahead.
  constexpr int kAhead = 4;
  const int sourceLeft = columns_->firsts[static_cast<size_t>(part.left())];
  const int sourceRight = columns_->firsts[static_cast<size_t>(part.right())] + 1;
  auto* line = reinterpret_cast<unsigned char*>(into);
  for (int y = part.top(); y <= part.bottom(); ++y, line += stride) {
    const Tap& tap = rows_[static_cast<size_t>(y)];
    auto* out = reinterpret_cast<std::uint32_t*>(line);
    if (y + kAhead <= part.bottom())
      source.Ahead(std::min(rows_[static_cast<size_t>(y + kAhead)].first + 1, source_.height() - 1), sourceLeft,
                   sourceRight);
    if (tap.weight == 0 || tap.weight == 1u << kRowBits) {
      const std::uint32_t* a = Row(source, tap.first + (tap.weight ? 1 : 0), -1, part.left(), width);
      std::copy(a, a + width, out);
      continue;
    }
    const std::uint32_t* a = Row(source, tap.first, tap.first + 1, part.left(), width);
    const std::uint32_t* b = Row(source, tap.first + 1, tap.first, part.left(), width);
    kernels().mixRows(a, b, tap.weight, out, width);
  }
}

bool FrameScaler::UseKernels(Kernels k) {
  if (!Supported(k)) return false;
  kernels() = For(k == Kernels::Best ? Best() : k);
  return true;
}

FrameScaler::Kernels FrameScaler::Chosen(const char* asked) {
  if (!asked || !*asked) return Best();
  const std::pair<const char*, Kernels> names[] = {
      {"plain", Kernels::Plain}, {"sse2", Kernels::Sse2}, {"avx2", Kernels::Avx2}, {"avx512", Kernels::Avx512}};
  for (const auto& [name, k] : names)
    if (std::strcmp(asked, name) == 0) {
      if (Supported(k)) return k;
      qWarning("ORVANTA_SCALER=%s: this processor lacks those instructions; scaling with the best it has", asked);
      return Best();
    }
  qWarning("ORVANTA_SCALER=%s is none of plain, sse2, avx2, avx512; scaling with the best this processor has", asked);
  return Best();
}

FrameScaler::Kernels FrameScaler::InUse() { return kernels().kind; }

QImage FrameScaler::Scaled(const QImage& source) {
  QImage out(target_, QImage::Format_RGB32);
  Scale(source, QRect(QPoint(), target_), reinterpret_cast<std::uint32_t*>(out.bits()), out.bytesPerLine());
  return out;
}
