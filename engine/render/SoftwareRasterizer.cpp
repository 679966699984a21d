#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {

// A pixel bound from a float, clamped before the conversion: damaged or huge
// geometry (or NaN) far off the picture must not overflow the int.
int boundOf(const float v, const int lo, const int hi) {
    // Written as a negated comparison so that NaN, which fails it, ends up at lo.
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// boundOf(std::ceil(v), lo, hi), without the library's ceil (the base
// x86-64 set has no rounding instruction, and the call was a seventh of the
// per-row work): for whole bounds, ceil(v) > lo exactly when v > lo, and
// ceil(v) >= hi exactly when v > hi - 1. Bounds are pixel counts, exact as floats.
inline int ceilBound(const float v, const int lo, const int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v > static_cast<float>(hi - 1)) return hi;
    const int i = static_cast<int>(v);  // v lies in (lo, hi - 1]
    return static_cast<float>(i) < v ? i + 1 : i;
}

// Limits only the automatic choice; a thread count given to the constructor is used as it is.
constexpr unsigned kMaxThreads = 8;

// CPU time of the calling thread, in milliseconds.
double threadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) {
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    }
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 64-bit mixing for the tile signatures: each word goes through a
// multiply-xorshift finaliser before it is folded in, so that structured
// inputs (neighbouring floats, small counters) still spread over all bits.
inline uint64_t mixWord(uint64_t h, uint64_t v) {
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

inline uint64_t mixFloats(uint64_t h, const float a, const float b) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return mixWord(h, (static_cast<uint64_t>(x) << 32) | y);
}

inline uint64_t colourWord(const Color4B& c) {
    return static_cast<uint64_t>(c.r) | (static_cast<uint64_t>(c.g) << 8) | (static_cast<uint64_t>(c.b) << 16) |
           (static_cast<uint64_t>(c.a) << 24);
}

// a * b / 255 rounded to nearest without a division, for a and b in 0..255. 255 * 255 gives 65153
// after the 128 is added, then (65153 + 254) >> 8 = 255, so full times full stays full; 128 * 128
// gives 64.
inline unsigned mul255(const unsigned a, const unsigned b) {
    const unsigned t = a * b + 128u;
    return (t + (t >> 8)) >> 8;
}

enum class Mode { Alpha, Additive, Opaque, Multiply, Generic };

// Picks a specialised formula for the known factor pairs; other pairs take the slower per-channel
// path through factor().
Mode modeOf(const BlendFunc& b) {
    if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) return Mode::Alpha;
    if (b == BlendFunc::ADDITIVE) return Mode::Additive;
    if (b == BlendFunc::DISABLE) return Mode::Opaque;
    if (b.src == BlendFunc::DstColor && b.dst == BlendFunc::Zero) return Mode::Multiply;
    return Mode::Generic;
}

// The blend factor as 0..255, where 255 means one. sc and dc are the source and destination values
// of the channel being blended, while sa is the source alpha for all channels.
unsigned factor(const BlendFunc::Factor f, const unsigned sc, const unsigned sa, const unsigned dc) {
    switch (f) {
        case BlendFunc::Zero: return 0;
        case BlendFunc::One: return 255;
        case BlendFunc::SrcAlpha: return sa;
        case BlendFunc::OneMinusSrcAlpha: return 255 - sa;
        case BlendFunc::DstColor: return dc;
        case BlendFunc::OneMinusSrcColor: return 255 - sc;
    }
    return 255;
}

// Writes one source pixel (straight alpha) onto the destination.
inline void blendPixel(uint8_t* d, const unsigned r, const unsigned g, const unsigned b, const unsigned a,
                       const Mode mode, const BlendFunc& func) {
    switch (mode) {
        case Mode::Alpha: {
            if (a == 0) return;
            if (a == 255) {
                d[0] = static_cast<uint8_t>(r);
                d[1] = static_cast<uint8_t>(g);
                d[2] = static_cast<uint8_t>(b);
                d[3] = 255;
                return;
            }
            const unsigned ia = 255 - a;
            // No clamp is needed: the weights a and 255 - a add up to 255, so even two full
            // channels give exactly 255.
            d[0] = static_cast<uint8_t>(mul255(r, a) + mul255(d[0], ia));
            d[1] = static_cast<uint8_t>(mul255(g, a) + mul255(d[1], ia));
            d[2] = static_cast<uint8_t>(mul255(b, a) + mul255(d[2], ia));
            d[3] = static_cast<uint8_t>(a + mul255(d[3], ia));
            return;
        }
        case Mode::Additive: {
            if (a == 0) return;
            // The sum can pass 255 and has to saturate, or bright spots would wrap to dark. The
            // destination alpha is left alone.
            d[0] = static_cast<uint8_t>(std::min(255u, d[0] + mul255(r, a)));
            d[1] = static_cast<uint8_t>(std::min(255u, d[1] + mul255(g, a)));
            d[2] = static_cast<uint8_t>(std::min(255u, d[2] + mul255(b, a)));
            return;
        }
        case Mode::Opaque:
            d[0] = static_cast<uint8_t>(r);
            d[1] = static_cast<uint8_t>(g);
            d[2] = static_cast<uint8_t>(b);
            d[3] = static_cast<uint8_t>(a);
            return;
        case Mode::Multiply:
            // The source alpha plays no part here, and the destination alpha stays.
            d[0] = static_cast<uint8_t>(mul255(r, d[0]));
            d[1] = static_cast<uint8_t>(mul255(g, d[1]));
            d[2] = static_cast<uint8_t>(mul255(b, d[2]));
            return;
        case Mode::Generic: {
            const unsigned s[4] = {r, g, b, a};
            for (int i = 0; i < 4; ++i) {
                // Each channel reads only its own old d[i], so writing in place is fine. With both
                // factors at one the sum may reach 510, hence the clamp below.
                const unsigned v = mul255(s[i], factor(func.src, s[i], a, d[i])) + mul255(d[i], factor(func.dst, s[i], a, d[i]));
                d[i] = static_cast<uint8_t>(std::min(255u, v));
            }
            return;
        }
    }
}

// memcpy avoids the alignment and aliasing rules that a pointer cast would break. The packed
// helpers below expect red in the low byte and alpha in the top one, which is what R, G, B, A
// bytes give on a little-endian machine.
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, const uint32_t v) { std::memcpy(p, &v, 4); }

// Straight-alpha "over" for an opaque-enough destination, all channels at
// once; alpha goes to a + d * (1 - a).
inline uint32_t over32(const uint32_t src, const uint32_t dst) {
    const unsigned a = src >> 24;
    // Stretches 0..255 to 0..256 so that >> 8 can stand in for a division by 255: 127 stays 127,
    // 128 becomes 129 and 255 becomes 256, which is full weight.
    const unsigned w = a + (a >> 7);  // 0..256
    // Red and blue share one multiplication. The weights add up to 256, so a lane holds at most
    // 255 * 256 = 65280 and cannot carry into the next.
    const uint32_t rb = (((src & 0x00FF00FFu) * w + (dst & 0x00FF00FFu) * (256u - w)) >> 8) & 0x00FF00FFu;
    const uint32_t g = ((((src >> 8) & 0xFFu) * w + ((dst >> 8) & 0xFFu) * (256u - w)) >> 8) & 0xFFu;
    const unsigned da = dst >> 24;
    const unsigned outA = a + ((da * (256u - w)) >> 8);
    return rb | (g << 8) | (std::min(255u, outA) << 24);
}

// Bilinear blend of a 2 x 2 texel block with 16-bit lanes (GCC/Clang vector
// extensions: plain C++ to the reader, SIMD to the compiler). `r0`/`r1` point
// at the left texel of the upper and lower row; fx, fy in 0..256.
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));
typedef uint16_t U16x4 __attribute__((vector_size(8)));
typedef uint8_t U8x4 __attribute__((vector_size(4)));

// Declared early for the overload below. Both row pointers need 8 readable bytes, that is two
// neighbouring texels.
inline uint32_t bilinear32(const uint8_t* r0, const uint8_t* r1, const uint16_t fx, const uint16_t fy);

// Same for four separate texels (clamped at the texture's border).
inline uint32_t bilinear32(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11,
                           const uint16_t fx, const uint16_t fy) {
    // Packs the four texels as two short rows, so that border pixels go through the same
    // arithmetic as inner ones.
    uint8_t upper[8];
    uint8_t lower[8];
    std::memcpy(upper, p00, 4);
    std::memcpy(upper + 4, p10, 4);
    std::memcpy(lower, p01, 4);
    std::memcpy(lower + 4, p11, 4);
    return bilinear32(upper, lower, fx, fy);
}

// The filtered texel as four 16-bit lanes (each 0..255).
inline U16x4 bilinear16(const uint8_t* r0, const uint8_t* r1, const uint16_t fx, const uint16_t fy) {
    U8x8 a;
    U8x8 b;
    std::memcpy(&a, r0, 8);
    std::memcpy(&b, r1, 8);
    const U16x8 top = __builtin_convertvector(a, U16x8);
    const U16x8 bottom = __builtin_convertvector(b, U16x8);
    const U16x8 v = (top * static_cast<uint16_t>(256 - fy) + bottom * fy) >> 8;
    const uint16_t gx = static_cast<uint16_t>(256 - fx);
    const U16x8 w = {gx, gx, gx, gx, fx, fx, fx, fx};
    const U16x8 h = v * w;
    const U16x4 left = __builtin_shufflevector(h, h, 0, 1, 2, 3);
    const U16x4 right = __builtin_shufflevector(h, h, 4, 5, 6, 7);
    return (left + right) >> 8;
}

inline uint32_t bilinear32(const uint8_t* r0, const uint8_t* r1, const uint16_t fx, const uint16_t fy) {
    U8x8 a;
    U8x8 b;
    std::memcpy(&a, r0, 8);
    std::memcpy(&b, r1, 8);
    const U16x8 top = __builtin_convertvector(a, U16x8);
    const U16x8 bottom = __builtin_convertvector(b, U16x8);
    // Mixes the rows first. The weights add up to 256, so a lane never exceeds 65280 and fits 16
    // bits. With fy = 64, a 100 above a 200 gives (100 * 192 + 200 * 64) >> 8 = 125.
    const U16x8 v = (top * static_cast<uint16_t>(256 - fy) + bottom * fy) >> 8;
    const uint16_t gx = static_cast<uint16_t>(256 - fx);
    // Lanes 0 to 3 are the channels of the left texel and lanes 4 to 7 those of the right one; the
    // two halves are added below.
    const U16x8 w = {gx, gx, gx, gx, fx, fx, fx, fx};
    const U16x8 h = v * w;
    const U16x4 left = __builtin_shufflevector(h, h, 0, 1, 2, 3);
    const U16x4 right = __builtin_shufflevector(h, h, 4, 5, 6, 7);
    const U8x4 out = __builtin_convertvector((left + right) >> 8, U8x4);
    uint32_t texel;
    std::memcpy(&texel, &out, 4);
    return texel;
}

// Whether the 2 x 2 texels at `r0` (left texel of the upper row) are all
// fully transparent: their filtered, tinted alpha is 0 whatever the weights
// and the tint, so the pixel is left as it is.
inline bool clearBlock(const uint8_t* r0, const size_t stride) {
    uint64_t top;
    uint64_t bottom;
    std::memcpy(&top, r0, 8);
    std::memcpy(&bottom, r0 + stride, 8);
    return ((top | bottom) & 0xFF000000FF000000ull) == 0;
}

// Additive (source alpha, one) on colour; the destination alpha stays.
inline uint32_t add32(const uint32_t src, const uint32_t dst) {
    const unsigned a = src >> 24;
    const unsigned w = a + (a >> 7);
    // Channels are added one by one because each must saturate by itself; in a packed sum an
    // overflow would spill into its neighbour.
    const unsigned r = std::min(255u, (dst & 0xFFu) + (((src & 0xFFu) * w) >> 8));
    const unsigned g = std::min(255u, ((dst >> 8) & 0xFFu) + ((((src >> 8) & 0xFFu) * w) >> 8));
    const unsigned b = std::min(255u, ((dst >> 16) & 0xFFu) + ((((src >> 16) & 0xFFu) * w) >> 8));
    return r | (g << 8) | (b << 16) | (dst & 0xFF000000u);
}

// The steps k in [0, n) where lo <= f0 + df * k <= hi, as [k0, k1).
void interiorRange(const int64_t f0, const int64_t df, const int64_t lo, const int64_t hi, const int n, int& k0,
                   int& k1) {
    if (df == 0) {
        const bool in = f0 >= lo && f0 <= hi;
        k0 = 0;
        k1 = in ? n : 0;
        return;
    }
    // Every step a whole step inside (the common case): what the divisions
    // below give then, without them.
    const int64_t end = f0 + df * n;
    if (df > 0 ? (f0 >= lo + df && end <= hi) : (f0 <= hi + df && end >= lo)) {
        k0 = 0;
        k1 = n;
        return;
    }
    double a = static_cast<double>(lo - f0) / static_cast<double>(df);
    double b = static_cast<double>(hi - f0) / static_cast<double>(df);
    if (df < 0) std::swap(a, b);
    // Stay one step inside the exact bounds: rounding must never let a step out.
    k0 = static_cast<int>(std::clamp(std::ceil(a) + 1.0, 0.0, static_cast<double>(n)));
    k1 = static_cast<int>(std::clamp(std::floor(b), 0.0, static_cast<double>(n)));
    if (k1 < k0) k1 = k0;
}

// Largest 16.16 texel coordinate that needs no clamping: nearest reads texel
// c >> 16; bilinear reads (c - 0.5) >> 16 and the one after it.
int64_t upperBound(const int size, const bool bilinear) {
    // For size 4, nearest gives 262143, and 262143 >> 16 is 3, the last texel. Bilinear gives
    // 229375; less half a texel that is 196607, which lies in texel 2 and leaves texel 3 as its
    // right neighbour.
    const int64_t s = static_cast<int64_t>(size);
    return bilinear ? ((s - 1) << 16) + 32767 : (s << 16) - 1;
}

// Filtered pixels two at a time on eight 16-bit lanes (each pixel's four
// channels side by side), blended without a branch: a source alpha of 0
// gives weight 0 and leaves the destination as it is, 255 gives weight 256
// and the source itself, so every pixel comes out as the one-pixel loops
// below write it. Pairs whose texels are all fully transparent are passed
// over without arithmetic. Returns the pixels drawn (an even number, 0
// without SSE2); `d`, `ufx` and `vfx` are left at the first pixel not drawn.
template <bool kAdditive, bool kWhite>
int bilinearPairs(uint8_t*& d, const int count, const uint8_t* tex, const size_t stride, int64_t& ufx, int64_t& vfx,
                  const int64_t dufx, const int64_t dvfx, const Color4B tint) {
#if defined(__SSE2__)
    if (count < 2) return 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint8 = _mm_setr_epi16(tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a);
    const __m128i k128 = _mm_set1_epi16(128);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    // The 16.16 coordinates of pixels A and B, as 32-bit lanes u, v, u, v:
    // inside the texture they lie in [0, 2^31), where 32-bit sums wrap to
    // exactly what 64-bit ones give.
    const int64_t su = ufx - 32768, sv = vfx - 32768;
    __m128i uv = _mm_setr_epi32(static_cast<int32_t>(su), static_cast<int32_t>(sv), static_cast<int32_t>(su + dufx),
                                static_cast<int32_t>(sv + dvfx));
    const __m128i step = _mm_setr_epi32(static_cast<int32_t>(2 * dufx), static_cast<int32_t>(2 * dvfx),
                                        static_cast<int32_t>(2 * dufx), static_cast<int32_t>(2 * dvfx));
    // The texel addresses come from the same coordinates kept in general
    // registers: moving lanes out of vector registers would put the
    // transfer's latency in front of every pair's loads.
    const uint32_t stepU = static_cast<uint32_t>(2 * dufx), stepV = static_cast<uint32_t>(2 * dvfx);
    uint32_t uA = static_cast<uint32_t>(su), vA = static_cast<uint32_t>(sv);
    uint32_t uB = static_cast<uint32_t>(su + dufx), vB = static_cast<uint32_t>(sv + dvfx);
    int k = 0;
    for (; k + 2 <= count; k += 2, d += 8, uv = _mm_add_epi32(uv, step), uA += stepU, vA += stepV, uB += stepU, vB += stepV) {
        const uint8_t* a0 = tex + static_cast<size_t>(vA >> 16) * stride + static_cast<size_t>(uA >> 16) * 4;
        const uint8_t* b0 = tex + static_cast<size_t>(vB >> 16) * stride + static_cast<size_t>(uB >> 16) * 4;
        const __m128i topA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a0));
        const __m128i bottomA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a0 + stride));
        const __m128i topB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b0));
        const __m128i bottomB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b0 + stride));
        const __m128i any = _mm_or_si128(_mm_or_si128(topA, bottomA), _mm_or_si128(topB, bottomB));
        if ((static_cast<uint64_t>(_mm_cvtsi128_si64(any)) & 0xFF000000FF000000ull) == 0) continue;
        // Lanes: left texels of A and B, right texels of A and B, each row.
        const __m128i top = _mm_unpacklo_epi32(topA, topB), bottom = _mm_unpacklo_epi32(bottomA, bottomB);
        const __m128i tl = _mm_unpacklo_epi8(top, zero), tr = _mm_unpackhi_epi8(top, zero);
        const __m128i bl = _mm_unpacklo_epi8(bottom, zero), br = _mm_unpackhi_epi8(bottom, zero);
        // Weights fx, fy of A in the low four lanes, of B in the high four.
        const __m128i f = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(uv, 8), byte), zero);  // fxA fyA fxB fyB
        const __m128i fy = _mm_unpacklo_epi64(_mm_shufflelo_epi16(f, 0x55), _mm_shufflelo_epi16(f, 0xFF));
        const __m128i fx = _mm_unpacklo_epi64(_mm_shufflelo_epi16(f, 0x00), _mm_shufflelo_epi16(f, 0xAA));
        const __m128i gy = _mm_sub_epi16(k256, fy), gx = _mm_sub_epi16(k256, fx);
        const __m128i left = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tl, gy), _mm_mullo_epi16(bl, fy)), 8);
        const __m128i right = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tr, gy), _mm_mullo_epi16(br, fy)), 8);
        __m128i c = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, gx), _mm_mullo_epi16(right, fx)), 8);
        if (!kWhite) {
            c = _mm_add_epi16(_mm_mullo_epi16(c, tint8), k128);
            c = _mm_srli_epi16(_mm_add_epi16(c, _mm_srli_epi16(c, 8)), 8);
        }
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
        const __m128i w = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        const __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
        __m128i out;
        // Lanes stay within 0..510 where they are compared, so the signed
        // minimum is the unsigned one.
        if (kAdditive) {
            const __m128i sum = _mm_min_epi16(_mm_add_epi16(dst, _mm_srli_epi16(_mm_mullo_epi16(c, w), 8)), k255);
            out = _mm_or_si128(_mm_andnot_si128(alphaLanes, sum), _mm_and_si128(alphaLanes, dst));
        } else {
            const __m128i iw = _mm_sub_epi16(k256, w);
            const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, w), _mm_mullo_epi16(dst, iw)), 8);
            const __m128i a = _mm_min_epi16(_mm_add_epi16(alpha, _mm_srli_epi16(_mm_mullo_epi16(dst, iw), 8)), k255);
            out = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, a));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(out, out));
    }
    ufx += dufx * k;
    vfx += dvfx * k;
    return k;
#else
    (void)d, (void)count, (void)tex, (void)stride, (void)ufx, (void)vfx, (void)dufx, (void)dvfx, (void)tint;
    return 0;
#endif
}

#if defined(__SSE2__)
// over32 on four pixels at once, on 16-bit lanes: a source alpha of 0 gives
// weight 0 and leaves the destination, 255 gives 256 and the source, so each
// pixel comes out as over32 (or the skip of a transparent texel, or the copy
// of an opaque one) writes it.
inline void over4(uint8_t* d, const uint8_t* src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const auto blend = [&](const __m128i c, const __m128i dst) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
        const __m128i w = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        const __m128i iw = _mm_sub_epi16(k256, w);
        const __m128i rest = _mm_mullo_epi16(dst, iw);
        const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, w), rest), 8);
        const __m128i a = _mm_min_epi16(_mm_add_epi16(alpha, _mm_srli_epi16(rest, 8)), k255);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, a));
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
}
#endif

// The pixels of a fast span whose texel reads need no clamping, with the
// choices made once per span rather than per pixel. Same arithmetic as the
// general loop in drawTriangle, so the same pixels.
template <bool kBilinear, bool kAdditive, bool kWhite>
void interiorSpan(uint8_t* d, const int count, const uint8_t* tex, const size_t stride, int64_t ufx, int64_t vfx,
                  const int64_t dufx, const int64_t dvfx, const Color4B tint) {
    if (kBilinear && kAdditive) {
        // Tint and additive blend on the filter's 16-bit lanes: every step
        // stays below 65536, so the lanes give what mul255 and add32 give.
        const U16x4 tint16 = {tint.r, tint.g, tint.b, tint.a};
        const int pairs = bilinearPairs<kAdditive, kWhite>(d, count, tex, stride, ufx, vfx, dufx, dvfx, tint);
        for (int k = pairs; k < count; ++k, d += 4, ufx += dufx, vfx += dvfx) {
            const int64_t su = ufx - 32768, sv = vfx - 32768;
            const uint16_t fx = static_cast<uint16_t>((su >> 8) & 255), fy = static_cast<uint16_t>((sv >> 8) & 255);
            const uint8_t* r0 = tex + static_cast<size_t>(sv >> 16) * stride + static_cast<size_t>(su >> 16) * 4;
            if (clearBlock(r0, stride)) continue;
            U16x4 c = bilinear16(r0, r0 + stride, fx, fy);
            if (!kWhite) {
                c = c * tint16 + 128;
                c = (c + (c >> 8)) >> 8;
            }
            const uint16_t a = c[3];
            if (a == 0) continue;
            const uint16_t w = static_cast<uint16_t>(a + (a >> 7));
            U8x4 dst8;
            std::memcpy(&dst8, d, 4);
            const U16x4 dst = __builtin_convertvector(dst8, U16x4);
            U16x4 sum = dst + ((c * w) >> 8);
            const U16x4 top = {255, 255, 255, 255};
            sum = sum > top ? top : sum;
            sum[3] = dst[3];
            const U8x4 out = __builtin_convertvector(sum, U8x4);
            std::memcpy(d, &out, 4);
        }
        return;
    }
    if (kBilinear) {
        // The same for "over": each channel's s * w + d * (256 - w) stays
        // below 65536, as in over32's packed lanes.
        const U16x4 tint16 = {tint.r, tint.g, tint.b, tint.a};
        const int pairs = bilinearPairs<kAdditive, kWhite>(d, count, tex, stride, ufx, vfx, dufx, dvfx, tint);
        for (int k = pairs; k < count; ++k, d += 4, ufx += dufx, vfx += dvfx) {
            const int64_t su = ufx - 32768, sv = vfx - 32768;
            const uint16_t fx = static_cast<uint16_t>((su >> 8) & 255), fy = static_cast<uint16_t>((sv >> 8) & 255);
            const uint8_t* r0 = tex + static_cast<size_t>(sv >> 16) * stride + static_cast<size_t>(su >> 16) * 4;
            if (clearBlock(r0, stride)) continue;
            U16x4 c = bilinear16(r0, r0 + stride, fx, fy);
            if (!kWhite) {
                c = c * tint16 + 128;
                c = (c + (c >> 8)) >> 8;
            }
            const uint16_t a = c[3];
            if (a == 0) continue;
            if (a == 255) {
                const U8x4 out = __builtin_convertvector(c, U8x4);
                std::memcpy(d, &out, 4);
                continue;
            }
            const uint16_t w = static_cast<uint16_t>(a + (a >> 7));
            U8x4 dst8;
            std::memcpy(&dst8, d, 4);
            const U16x4 dst = __builtin_convertvector(dst8, U16x4);
            U16x4 out16 = (c * w + dst * static_cast<uint16_t>(256 - w)) >> 8;
            out16[3] = static_cast<uint16_t>(std::min(255, a + ((dst[3] * (256 - w)) >> 8)));
            const U8x4 out = __builtin_convertvector(out16, U8x4);
            std::memcpy(d, &out, 4);
        }
        return;
    }
    if (!kBilinear && !kAdditive && kWhite && dufx == 65536 && dvfx == 0) {
        // A picture drawn at its own size: texels side by side in one row.
        // Four opaque ones in a row are copied as they are.
        const uint8_t* src = tex + static_cast<size_t>(vfx >> 16) * stride + static_cast<size_t>(ufx >> 16) * 4;
        int k = 0;
        for (; k + 4 <= count; k += 4, d += 16, src += 16) {
            uint32_t q[4];
            std::memcpy(q, src, 16);
            if ((q[0] & q[1] & q[2] & q[3]) >> 24 == 255) {
                std::memcpy(d, q, 16);
                continue;
            }
            if ((q[0] | q[1] | q[2] | q[3]) >> 24 == 0) continue;
#if defined(__SSE2__)
            over4(d, src);
            continue;
#endif
            for (int i = 0; i < 4; ++i) {
                const unsigned a = q[i] >> 24;
                if (a == 0) continue;
                store32(d + 4 * i, a == 255 ? q[i] : over32(q[i], load32(d + 4 * i)));
            }
        }
        for (; k < count; ++k, d += 4, src += 4) {
            const uint32_t texel = load32(src);
            const unsigned a = texel >> 24;
            if (a == 0) continue;
            store32(d, a == 255 ? texel : over32(texel, load32(d)));
        }
        return;
    }
    for (int k = 0; k < count; ++k, d += 4, ufx += dufx, vfx += dvfx) {
        uint32_t texel;
        if (kBilinear) {
            const int64_t su = ufx - 32768, sv = vfx - 32768;
            const uint16_t fx = static_cast<uint16_t>((su >> 8) & 255), fy = static_cast<uint16_t>((sv >> 8) & 255);
            const uint8_t* r0 = tex + static_cast<size_t>(sv >> 16) * stride + static_cast<size_t>(su >> 16) * 4;
            if (clearBlock(r0, stride)) continue;
            texel = bilinear32(r0, r0 + stride, fx, fy);
        } else {
            texel = load32(tex + static_cast<size_t>(vfx >> 16) * stride + static_cast<size_t>(ufx >> 16) * 4);
            if ((texel >> 24) == 0) continue;
        }
        if (!kWhite) {
            texel = mul255(texel & 0xFFu, tint.r) | (mul255((texel >> 8) & 0xFFu, tint.g) << 8) |
                    (mul255((texel >> 16) & 0xFFu, tint.b) << 16) | (mul255(texel >> 24, tint.a) << 24);
        }
        const unsigned a = texel >> 24;
        if (a == 0) continue;
        if (kAdditive) {
            store32(d, add32(texel, load32(d)));
        } else {
            store32(d, a == 255 ? texel : over32(texel, load32(d)));
        }
    }
}

struct Plane {
    float dx = 0.0f, dy = 0.0f, base = 0.0f;  // value at (x, y) = base + dx * x + dy * y
};

// Finds the plane that takes the values f0, f1 and f2 at the three corners. invArea must be one
// over the signed cross product of the same corners, so that the winding cancels out. For corners
// (0,0), (4,0), (0,4) with values 0, 8, 0 and invArea 1/16, dx is 2 and dy is 0.
Plane planeOf(const float* x, const float* y, const float f0, const float f1, const float f2, const float invArea) {
    Plane p;
    p.dx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) * invArea;
    p.dy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) * invArea;
    p.base = f0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

// What the rows of a textured, one-coloured triangle with normal or
// additive blending need: the common case, drawn by fastRows.
struct FastRows {
    const uint8_t* tex = nullptr;
    int texW = 0, texH = 0;
    size_t stride = 0;
    bool bilinear = false, additive = false, white = false;
    Color4B tint;
    Plane pu, pv;
    int64_t dufx = 0, dvfx = 0, margin = 0, uUpper = 0, vUpper = 0;
    float ex[3], ey[3], edx[3], edy[3], esdx[3];
    int eside[3];  // 1: bounds on the right, -1: on the left, 0: flat
    int clipX0 = 0, clipX1 = 0, colMin = 0, colMax = 0;
    uint8_t* pixels = nullptr;
    size_t pitch = 0;
};

// A pixel whose texel reads may fall outside the texture (near its border),
// so every read is clamped: what interiorSpan does per pixel, in general form.
void borderPixel(const FastRows& r, uint8_t* d, const int64_t ufx, const int64_t vfx) {
    const uint8_t* tex = r.tex;
    const size_t stride = r.stride;
    const int texW = r.texW, texH = r.texH;
    uint32_t texel;
    if (r.bilinear) {
        const int64_t su = ufx - 32768, sv = vfx - 32768;
        const uint16_t fx = static_cast<uint16_t>((su >> 8) & 255), fy = static_cast<uint16_t>((sv >> 8) & 255);
        const int ix = static_cast<int>(su >> 16), iy = static_cast<int>(sv >> 16);
        const int x0 = std::clamp(ix, 0, texW - 1), x1 = std::clamp(ix + 1, 0, texW - 1);
        const uint8_t* r0 = tex + static_cast<size_t>(std::clamp(iy, 0, texH - 1)) * stride;
        const uint8_t* r1 = tex + static_cast<size_t>(std::clamp(iy + 1, 0, texH - 1)) * stride;
        texel = bilinear32(r0 + x0 * 4, r0 + x1 * 4, r1 + x0 * 4, r1 + x1 * 4, fx, fy);
    } else {
        const int ix = std::clamp(static_cast<int>(ufx >> 16), 0, texW - 1);
        const int iy = std::clamp(static_cast<int>(vfx >> 16), 0, texH - 1);
        texel = load32(tex + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 4);
    }
    if (!r.white) {
        const Color4B& c = r.tint;
        texel = mul255(texel & 0xFFu, c.r) | (mul255((texel >> 8) & 0xFFu, c.g) << 8) |
                (mul255((texel >> 16) & 0xFFu, c.b) << 16) | (mul255(texel >> 24, c.a) << 24);
    }
    const unsigned a = texel >> 24;
    if (a == 0) return;
    store32(d, r.additive ? add32(texel, load32(d)) : a == 255 ? texel : over32(texel, load32(d)));
}

// The rows [ry0, ry1) of such a triangle, cut to the columns [colMin,
// colMax). Texel coordinates are affine along a span, so the pixels that
// sample inside the texture (no clamping needed) form one interval [k0, k1)
// of steps from the span's start; those go through interiorSpan, inlined
// here with its choices made once per triangle.
template <bool kBilinear, bool kAdditive, bool kWhite>
void fastRows(const FastRows& r, const int ry0, const int ry1) {
    const float clipLeft = static_cast<float>(r.clipX0), clipRight = static_cast<float>(r.clipX1);
    for (int y = ry0; y < ry1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = clipLeft, right = clipRight;
        bool empty = false;
        for (int e = 0; e < 3 && !empty; ++e) {
            if (r.eside[e] == 0) {
                if (r.esdx[e] * (yc - r.ey[e]) < 0.0f) empty = true;
                continue;
            }
            const float xAt = r.ex[e] + r.edx[e] * (yc - r.ey[e]) / r.edy[e];
            if (r.eside[e] > 0) right = std::min(right, xAt);  // inside: x <= xAt
            else left = std::max(left, xAt);
        }
        if (empty) continue;
        const int xs = ceilBound(left - 0.5f, r.clipX0, r.clipX1);
        const int xe = ceilBound(right - 0.5f, r.clipX0, r.clipX1);
        const int ws = std::max(xs, r.colMin), we = std::min(xe, r.colMax);
        if (ws >= we) continue;
        const int skip = ws - xs;
        uint8_t* d = r.pixels + static_cast<size_t>(y) * r.pitch + static_cast<size_t>(ws) * 4;
        const float xc = static_cast<float>(xs) + 0.5f;
        // Texel coordinates in 16.16 fixed point.
        const float u0 = r.pu.base + r.pu.dx * xc + r.pu.dy * yc;
        const float v0 = r.pv.base + r.pv.dx * xc + r.pv.dy * yc;
        int64_t ufx = static_cast<int64_t>(u0 * 65536.0f);
        int64_t vfx = static_cast<int64_t>(v0 * 65536.0f);
        const int64_t dufx = r.dufx, dvfx = r.dvfx;
        const int n = xe - xs;
        int k0 = 0;
        int k1 = n;
        int kv0 = 0;
        int kv1 = n;
        const int64_t uEnd = ufx + dufx * n, vEnd = vfx + dvfx * n;
        // Every step a whole step inside (the common case): what
        // interiorRange gives then, without the call.
        const bool uInside = dufx > 0 ? (ufx >= r.margin + dufx && uEnd <= r.uUpper)
                                      : dufx < 0 && ufx <= r.uUpper + dufx && uEnd >= r.margin;
        const bool vInside = dvfx > 0 ? (vfx >= r.margin + dvfx && vEnd <= r.vUpper)
                                      : dvfx < 0 && vfx <= r.vUpper + dvfx && vEnd >= r.margin;
        if (!uInside) interiorRange(ufx, dufx, r.margin, r.uUpper, n, k0, k1);
        if (!vInside) interiorRange(vfx, dvfx, r.margin, r.vUpper, n, kv0, kv1);
        k0 = std::max(k0, kv0);
        k1 = std::max(k0, std::min(k1, kv1));
        ufx += dufx * skip;
        vfx += dvfx * skip;
        const int kEnd = we - xs;
        int k = skip;
        // Before the interior, the interior in one go, after it.
        for (; k < kEnd && k < k0; ++k, d += 4, ufx += dufx, vfx += dvfx) borderPixel(r, d, ufx, vfx);
        if (k < kEnd && k < k1) {
            const int count = std::min(k1, kEnd) - k;
            interiorSpan<kBilinear, kAdditive, kWhite>(d, count, r.tex, r.stride, ufx, vfx, dufx, dvfx, r.tint);
            d += static_cast<size_t>(count) * 4;
            ufx += dufx * count;
            vfx += dvfx * count;
            k += count;
        }
        for (; k < kEnd; ++k, d += 4, ufx += dufx, vfx += dvfx) borderPixel(r, d, ufx, vfx);
    }
}

using FastRowsFn = void (*)(const FastRows&, int, int);

FastRowsFn fastRowsFor(const bool bilinear, const bool additive, const bool white) {
    static const FastRowsFn table[8] = {
        fastRows<false, false, false>, fastRows<false, false, true>, fastRows<false, true, false>,
        fastRows<false, true, true>,   fastRows<true, false, false>,  fastRows<true, false, true>,
        fastRows<true, true, false>,   fastRows<true, true, true>,
    };
    return table[(bilinear ? 4 : 0) | (additive ? 2 : 0) | (white ? 1 : 0)];
}

}  // namespace

unsigned SoftwareRasterizer::usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

SoftwareRasterizer::SoftwareRasterizer(unsigned threads) {
    // More workers than the cores we may use only take turns and add wake-ups.
    if (threads == 0) threads = std::clamp(usableCores(), 1u, kMaxThreads);
    for (unsigned i = 1; i < threads; ++i) _workers.emplace_back([this, i] { workerLoop(i); });
}

SoftwareRasterizer::~SoftwareRasterizer() {
    {
        // _quit changes under the mutex so that a worker cannot check it, miss the notification
        // and then sleep for good. The joins must end before the members the workers use are
        // destroyed.
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void SoftwareRasterizer::setTarget(uint8_t* pixels, const int widthPx, const int heightPx, const int pitch) {
    _pixels = pixels;
    _width = std::max(0, widthPx);
    _height = std::max(0, heightPx);
    _pitch = pitch;
    _cols = (_width + kTileW - 1) / kTileW;
    _rows = (_height + kTileH - 1) / kTileH;
    _shown.assign(tileCount(), 0);
    _drawn.assign(tileCount(), 0);
    _kept.assign(tileCount() * kTileW * kTileH * 4, 0);
    _hidesCache.clear();  // the tiles' edges moved
    invalidate();
}

void SoftwareRasterizer::setRetained(const bool retained) {
    _retained = retained;
    invalidate();
}

void SoftwareRasterizer::invalidate() {
    std::fill(_shown.begin(), _shown.end(), 0);
    _keptHash.assign(tileCount(), 0);
    _keptCount.assign(tileCount(), 0);
    _lastStart.assign(tileCount() + 1, 0);
    _lastHashes.clear();
}

void SoftwareRasterizer::retargetTexture(const uint8_t* from, const uint8_t* to) {
    for (Command& cmd : _commands) {
        if (cmd.tex == from) cmd.tex = to;
    }
}

std::vector<SoftwareRasterizer::ClipRect> SoftwareRasterizer::drawnSinceClear() const {
    std::vector<ClipRect> out;
    for (int r = 0; r < _rows; ++r) {
        int c = 0;
        while (c < _cols) {
            if (!_drawn[static_cast<size_t>(r * _cols + c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < _cols && _drawn[static_cast<size_t>(r * _cols + c)]) ++c;
            out.push_back(ClipRect{start * kTileW, r * kTileH, std::min(_width, c * kTileW),
                                   std::min(_height, (r + 1) * kTileH)});
        }
    }
    return out;
}

void SoftwareRasterizer::clear(const Color4B& colour) {
    // A clear makes everything recorded before it invisible.
    _commands.clear();
    _tris.clear();
    _clearPending = true;
    _clearColour = colour;
    std::fill(_drawn.begin(), _drawn.end(), 0);
}

void SoftwareRasterizer::addTriangles(const uint8_t* texturePixels, const int textureW, const int textureH,
                                      const bool smooth, const Vertex* vertices, const uint16_t* indices,
                                      const size_t indexCount, const BlendFunc& blend, const ClipRect& clip,
                                      const float scaleX, const float scaleY, const float heightPx,
                                      const uint64_t textureKey) {
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    const bool merge = !_commands.empty() && _commands.back().tex == texturePixels &&
                       _commands.back().blend == blend && _commands.back().smooth == smooth &&
                       _commands.back().clip.x0 == clip.x0 && _commands.back().clip.y0 == clip.y0 &&
                       _commands.back().clip.x1 == clip.x1 && _commands.back().clip.y1 == clip.y1 &&
                       _commands.back().textureKey == textureKey;
    if (!merge) {
        Command cmd;
        cmd.tex = texturePixels;
        cmd.texW = textureW;
        cmd.texH = textureH;
        cmd.smooth = smooth;
        cmd.blend = blend;
        cmd.clip = clip;
        cmd.firstTri = _tris.size();
        uint64_t h = mixWord(0x5EED, textureKey ? textureKey : reinterpret_cast<uintptr_t>(texturePixels));
        h = mixWord(h, (static_cast<uint64_t>(static_cast<uint32_t>(textureW)) << 32) | static_cast<uint32_t>(textureH));
        h = mixWord(h, (static_cast<uint64_t>(smooth) << 16) | (static_cast<uint64_t>(blend.src) << 8) | blend.dst);
        h = mixWord(h, (static_cast<uint64_t>(static_cast<uint32_t>(clip.x0)) << 32) | static_cast<uint32_t>(clip.y0));
        h = mixWord(h, (static_cast<uint64_t>(static_cast<uint32_t>(clip.x1)) << 32) | static_cast<uint32_t>(clip.y1));
        cmd.hash = h;
        cmd.textureKey = textureKey;
        _commands.push_back(cmd);
    }
    const Command& cmd = _commands.back();
    const uint32_t commandIndex = static_cast<uint32_t>(_commands.size() - 1);
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        Tri t;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[indices[i + static_cast<size_t>(k)]];
            t.x[k] = v.position.x * scaleX;
            t.y[k] = heightPx - v.position.y * scaleY;
            t.u[k] = v.uv.x;
            t.v[k] = v.uv.y;
            t.c[k] = v.color;
        }
        const float minY = std::min({t.y[0], t.y[1], t.y[2]});
        const float maxY = std::max({t.y[0], t.y[1], t.y[2]});
        if (!(maxY > minY)) continue;  // flat, or NaN
        t.rowMin = static_cast<int>(std::clamp(std::ceil(minY - 0.5f), 0.0f, static_cast<float>(_height)));
        t.rowMax = static_cast<int>(std::clamp(std::ceil(maxY - 0.5f), 0.0f, static_cast<float>(_height)));
        t.rowMin = std::max(t.rowMin, clip.y0);
        t.rowMax = std::min(t.rowMax, clip.y1);
        if (t.rowMin >= t.rowMax) continue;
        // A pixel is written only where its centre lies inside the triangle;
        // the extra pixel each side keeps rounding from ever leaving a tile out.
        const float minX = std::min({t.x[0], t.x[1], t.x[2]});
        const float maxX = std::max({t.x[0], t.x[1], t.x[2]});
        t.colMin = boundOf(std::floor(minX) - 1.0f, clip.x0, clip.x1);
        t.colMax = boundOf(std::ceil(maxX) + 2.0f, clip.x0, clip.x1);
        if (!(minX == minX) || !(maxX == maxX)) {
            t.colMin = clip.x0;
            t.colMax = clip.x1;
        }
        if (t.colMin >= t.colMax) continue;
        t.command = commandIndex;
        uint64_t h = cmd.hash;
        for (int k = 0; k < 3; ++k) {
            h = mixFloats(h, t.x[k], t.y[k]);
            h = mixFloats(h, t.u[k], t.v[k]);
            h = mixWord(h, colourWord(t.c[k]));
        }
        t.hash = h;
        _tris.push_back(t);
    }
    _commands.back().triCount = _tris.size() - _commands.back().firstTri;
}

void SoftwareRasterizer::flush() {
    if (_pixels && hasPending() && tileCount() > 0) {
        bin();
        runTiles();
    } else {
        _lastDrawnTiles = 0;
    }
    _commands.clear();
    _tris.clear();
    _clearPending = false;
}

void SoftwareRasterizer::bin() {
    const size_t tiles = tileCount();
    _binStart.assign(tiles + 1, 0);
    for (const Tri& t : _tris) {
        const int r0 = t.rowMin / kTileH, r1 = (t.rowMax - 1) / kTileH;
        const int c0 = t.colMin / kTileW, c1 = (t.colMax - 1) / kTileW;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) ++_binStart[static_cast<size_t>(r * _cols + c) + 1];
        }
    }
    for (size_t i = 0; i < tiles; ++i) _binStart[i + 1] += _binStart[i];
    _binned.resize(_binStart[tiles]);
    std::vector<uint32_t> fill(_binStart.begin(), _binStart.end() - 1);
    for (size_t i = 0; i < _tris.size(); ++i) {
        const Tri& t = _tris[i];
        const int r0 = t.rowMin / kTileH, r1 = (t.rowMax - 1) / kTileH;
        const int c0 = t.colMin / kTileW, c1 = (t.colMax - 1) / kTileW;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) _binned[fill[static_cast<size_t>(r * _cols + c)]++] = static_cast<uint32_t>(i);
        }
    }

    if (_clearPending) cullHidden();

    _dirty.clear();
    const bool layered = _retained && _clearPending;
    _restoreFrom.assign(tiles, kNone);
    _keepAt.assign(tiles, kNone);
    for (size_t tile = 0; tile < tiles; ++tile) {
        const uint32_t b0 = _binStart[tile], b1 = _binStart[tile + 1];
        if (!_clearPending) {
            // Drawn over what the tile shows: it no longer matches any signature.
            if (b0 == b1) continue;
            _shown[tile] = 0;
        } else if (_retained) {
            uint64_t h = mixWord(0xC1EA, colourWord(_clearColour));
            for (uint32_t i = b0; i < b1; ++i) h = mixWord(h, _tris[_binned[i]].hash);
            h |= 1;  // 0 means unknown
            if (h == _shown[tile]) continue;
            _shown[tile] = h;
        }
        if (layered) planTile(tile, b0, b1);
        _dirty.push_back(static_cast<uint32_t>(tile));
        _drawn[tile] = 1;
    }
    if (layered) {
        // This frame's signatures become the last frame's, for every tile.
        _nextStart.resize(tiles + 1);
        _nextHashes.resize(_binned.size());
        for (size_t i = 0; i < _binned.size(); ++i) _nextHashes[i] = _tris[_binned[i]].hash;
        std::copy(_binStart.begin(), _binStart.end(), _nextStart.begin());
        std::swap(_nextHashes, _lastHashes);
        std::swap(_nextStart, _lastStart);
    } else {
        // A frame drawn over the old picture: what the tiles held before is gone.
        std::fill(_keptHash.begin(), _keptHash.end(), 0);
        _lastStart.assign(tiles + 1, 0);
        _lastHashes.clear();
    }
    _lastDrawnTiles = _dirty.size();
    // Neighbouring dirty tiles of a row draw as one run: a triangle across
    // them is set up once per row of pixels rather than once per tile.
    _runs.clear();
    for (size_t i = 0; i < _dirty.size();) {
        const int row = static_cast<int>(_dirty[i] / static_cast<uint32_t>(_cols));
        const int c0 = static_cast<int>(_dirty[i] % static_cast<uint32_t>(_cols));
        int c1 = c0 + 1;
        ++i;
        while (i < _dirty.size() && _dirty[i] == _dirty[i - 1] + 1 &&
               static_cast<int>(_dirty[i] / static_cast<uint32_t>(_cols)) == row) {
            ++c1;
            ++i;
        }
        _runs.push_back(Run{row, c0, c1});
    }
}

const SoftwareRasterizer::OpaqueMap& SoftwareRasterizer::opaqueMapOf(const Command& cmd) {
    auto found = _opaqueMaps.find(cmd.textureKey);
    if (found != _opaqueMaps.end()) return found->second;
    // Textures come and go (a text's picture is new each time it changes):
    // forget them all now and then rather than track which are gone.
    if (_opaqueMaps.size() >= 64) _opaqueMaps.clear();
    OpaqueMap& m = _opaqueMaps[cmd.textureKey];
    m.bw = (cmd.texW + kOpaqueBlock - 1) / kOpaqueBlock;
    m.bh = (cmd.texH + kOpaqueBlock - 1) / kOpaqueBlock;
    const size_t w1 = static_cast<size_t>(m.bw) + 1;
    m.sums.assign(w1 * (static_cast<size_t>(m.bh) + 1), 0);
    std::vector<uint8_t> clearBlocks(static_cast<size_t>(m.bw) * static_cast<size_t>(m.bh), 0);
    const size_t stride = static_cast<size_t>(cmd.texW) * 4;
    for (int y = 0; y < cmd.texH; ++y) {
        const uint8_t* p = cmd.tex + static_cast<size_t>(y) * stride;
        for (int x = 0; x < cmd.texW; ++x) {
            if (p[static_cast<size_t>(x) * 4 + 3] != 255) {
                clearBlocks[static_cast<size_t>(y / kOpaqueBlock) * static_cast<size_t>(m.bw) +
                            static_cast<size_t>(x / kOpaqueBlock)] = 1;
            }
        }
    }
    for (int by = 0; by < m.bh; ++by) {
        for (int bx = 0; bx < m.bw; ++bx) {
            const size_t i = (static_cast<size_t>(by) + 1) * w1 + static_cast<size_t>(bx) + 1;
            m.sums[i] = clearBlocks[static_cast<size_t>(by) * static_cast<size_t>(m.bw) + static_cast<size_t>(bx)] +
                        m.sums[i - 1] + m.sums[i - w1] - m.sums[i - w1 - 1];
        }
    }
    return m;
}

bool SoftwareRasterizer::hidesTile(const Tri& t, const Tri* partner, const int tile) {
    // A triangle's signature holds all that the answer depends on (its
    // vertices, texture content, blend and clip), and most recur frame
    // after frame.
    const uint64_t key = mixWord(mixWord(t.hash, partner ? partner->hash : 0x9A1Eu), static_cast<uint64_t>(tile));
    const auto known = _hidesCache.find(key);
    if (known != _hidesCache.end()) return known->second != 0;
    if (_hidesCache.size() >= 65536) _hidesCache.clear();
    const bool hides = coversTile(t, partner, tile);
    _hidesCache.emplace(key, hides ? 1 : 0);
    return hides;
}

bool SoftwareRasterizer::coversTile(const Tri& t, const Tri* partner, const int tile) {
    const Command& cmd = _commands[t.command];
    const int col = tile % _cols, row = tile / _cols;
    const int tx0 = col * kTileW, ty0 = row * kTileH;
    const int tx1 = std::min(_width, tx0 + kTileW), ty1 = std::min(_height, ty0 + kTileH);
    if (cmd.clip.x0 > tx0 || cmd.clip.x1 < tx1 || cmd.clip.y0 > ty0 || cmd.clip.y1 < ty1) return false;
    const Tri* parts[2] = {&t, partner};
    const int n = partner ? 2 : 1;
    // The edges and texel planes as drawTriangle works them out.
    float ex[2][3], ey[2][3], edx[2][3], edy[2][3], esdx[2][3];
    int eside[2][3];
    float umin = 1e30f, umax = -1e30f, vmin = 1e30f, vmax = -1e30f;
    const float tw = static_cast<float>(cmd.texW), th = static_cast<float>(cmd.texH);
    for (int k = 0; k < n; ++k) {
        const Tri& p = *parts[k];
        const float area = (p.x[1] - p.x[0]) * (p.y[2] - p.y[0]) - (p.x[2] - p.x[0]) * (p.y[1] - p.y[0]);
        if (!(std::fabs(area) > 1e-9f)) return false;
        const float invArea = 1.0f / area;
        const float s = area > 0.0f ? 1.0f : -1.0f;
        for (int e = 0; e < 3; ++e) {
            const int j = (e + 1) % 3;
            ex[k][e] = p.x[e];
            ey[k][e] = p.y[e];
            edx[k][e] = p.x[j] - p.x[e];
            edy[k][e] = p.y[j] - p.y[e];
            esdx[k][e] = s * edx[k][e];
            const float sdy = s * edy[k][e];
            eside[k][e] = sdy == 0.0f ? 0 : sdy > 0.0f ? 1 : -1;
        }
        // The mapping is affine: over the tile its extremes lie at the corners.
        const Plane pu = planeOf(p.x, p.y, p.u[0] * tw, p.u[1] * tw, p.u[2] * tw, invArea);
        const Plane pv = planeOf(p.x, p.y, p.v[0] * th, p.v[1] * th, p.v[2] * th, invArea);
        for (const float cx : {static_cast<float>(tx0) + 0.5f, static_cast<float>(tx1) - 0.5f}) {
            for (const float cy : {static_cast<float>(ty0) + 0.5f, static_cast<float>(ty1) - 0.5f}) {
                const float u = pu.base + pu.dx * cx + pu.dy * cy, v = pv.base + pv.dx * cx + pv.dy * cy;
                umin = std::min(umin, u);
                umax = std::max(umax, u);
                vmin = std::min(vmin, v);
                vmax = std::max(vmax, v);
            }
        }
    }
    if (!(umin > -1e6f && umax < 1e6f && vmin > -1e6f && vmax < 1e6f)) return false;
    // Every pixel of every row written by one of the two, the spans worked
    // out with the row loop's own arithmetic (the two halves of a quad meet
    // on their shared edge without a gap or a margin).
    const float clipLeft = static_cast<float>(cmd.clip.x0), clipRight = static_cast<float>(cmd.clip.x1);
    for (int y = ty0; y < ty1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        int xs[2], xe[2];
        int spans = 0;
        for (int k = 0; k < n; ++k) {
            if (y < parts[k]->rowMin || y >= parts[k]->rowMax) continue;
            float left = clipLeft, right = clipRight;
            bool empty = false;
            for (int e = 0; e < 3 && !empty; ++e) {
                if (eside[k][e] == 0) {
                    if (esdx[k][e] * (yc - ey[k][e]) < 0.0f) empty = true;
                    continue;
                }
                const float xAt = ex[k][e] + edx[k][e] * (yc - ey[k][e]) / edy[k][e];
                if (eside[k][e] > 0) right = std::min(right, xAt);
                else left = std::max(left, xAt);
            }
            if (empty) continue;
            xs[spans] = ceilBound(left - 0.5f, cmd.clip.x0, cmd.clip.x1);
            xe[spans] = ceilBound(right - 0.5f, cmd.clip.x0, cmd.clip.x1);
            if (xs[spans] < xe[spans]) ++spans;
        }
        if (spans == 0) return false;
        int first = 0;
        if (spans == 2 && xs[1] < xs[0]) first = 1;
        int end = xe[first];
        if (spans == 2 && xs[1 - first] <= end) end = std::max(end, xe[1 - first]);
        if (xs[first] > tx0 || end < tx1) return false;
    }
    // Every texel the tile may read opaque: nearest and filtered reads, with
    // their clamping at the border, stay within two texels of the corners'.
    const OpaqueMap& m = opaqueMapOf(cmd);
    const int x0 = std::clamp(static_cast<int>(std::floor(umin - 0.5f)) - 2, 0, cmd.texW - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor(umax)) + 2, 0, cmd.texW - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(vmin - 0.5f)) - 2, 0, cmd.texH - 1);
    const int y1 = std::clamp(static_cast<int>(std::floor(vmax)) + 2, 0, cmd.texH - 1);
    const size_t w1 = static_cast<size_t>(m.bw) + 1;
    const size_t bx0 = static_cast<size_t>(x0 / kOpaqueBlock), bx1 = static_cast<size_t>(x1 / kOpaqueBlock) + 1;
    const size_t by0 = static_cast<size_t>(y0 / kOpaqueBlock), by1 = static_cast<size_t>(y1 / kOpaqueBlock) + 1;
    return m.sums[by1 * w1 + bx1] - m.sums[by0 * w1 + bx1] - m.sums[by1 * w1 + bx0] + m.sums[by0 * w1 + bx0] == 0;
}

void SoftwareRasterizer::cullHidden() {
    const size_t tiles = tileCount();
    // Which commands may hide what is under them: a texture known by its
    // content, drawn "over" through the one-coloured row loop.
    thread_local std::vector<uint8_t> eligible;
    eligible.assign(_commands.size(), 0);
    for (size_t i = 0; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        eligible[i] = c.tex != nullptr && c.texW > 0 && c.texH > 0 && c.textureKey != 0 &&
                      modeOf(c.blend) == Mode::Alpha;
    }
    const auto opaqueTint = [](const Tri& t) {
        return t.c[0].a == 255 && t.c[0] == t.c[1] && t.c[0] == t.c[2];
    };
    uint32_t write = 0;
    uint32_t b0 = _binStart[0];
    for (size_t tile = 0; tile < tiles; ++tile) {
        const uint32_t b1 = _binStart[tile + 1];
        const int col = static_cast<int>(tile % static_cast<size_t>(_cols));
        const int row = static_cast<int>(tile / static_cast<size_t>(_cols));
        const int tx0 = col * kTileW, ty0 = row * kTileH;
        const int tx1 = std::min(_width, tx0 + kTileW), ty1 = std::min(_height, ty0 + kTileH);
        const auto spans = [&](const int c0, const int c1, const int r0, const int r1) {
            return c0 <= tx0 && c1 >= tx1 && r0 <= ty0 && r1 >= ty1;
        };
        uint32_t from = b0;
        for (uint32_t p = b1; p > b0;) {
            --p;
            const uint32_t index = _binned[p];
            const Tri& t = _tris[index];
            if (eligible[t.command] && opaqueTint(t)) {
                if (spans(t.colMin, t.colMax, t.rowMin, t.rowMax) && hidesTile(t, nullptr, static_cast<int>(tile))) {
                    from = p;
                    break;
                }
                if (p > b0 && _binned[p - 1] + 1 == index) {
                    const Tri& q = _tris[index - 1];
                    if (q.command == t.command && opaqueTint(q) && q.c[0] == t.c[0] &&
                        spans(std::min(t.colMin, q.colMin), std::max(t.colMax, q.colMax),
                              std::min(t.rowMin, q.rowMin), std::max(t.rowMax, q.rowMax)) &&
                        hidesTile(t, &q, static_cast<int>(tile))) {
                        from = p - 1;
                        break;
                    }
                }
            }
        }
        _binStart[tile] = write;
        for (uint32_t p = from; p < b1; ++p) _binned[write++] = _binned[p];
        b0 = b1;
    }
    _binStart[tiles] = write;
    _binned.resize(write);
}

void SoftwareRasterizer::planTile(const size_t tile, const uint32_t b0, const uint32_t b1) {
    const uint32_t count = b1 - b0;
    uint64_t h = mixWord(0xC1EA, colourWord(_clearColour));
    // The kept copy still holds this frame's first layers?
    uint32_t from = 0;
    if (_keptHash[tile] != 0 && _keptCount[tile] <= count) {
        uint64_t k = h;
        for (uint32_t i = 0; i < _keptCount[tile]; ++i) k = mixWord(k, _tris[_binned[b0 + i]].hash);
        if ((k | 1) == _keptHash[tile]) from = _keptCount[tile];
    }
    if (from > 0) _restoreFrom[tile] = from < count ? _binned[b0 + from] : kEnd;
    // The layers that did not change since the last frame are likely to stay:
    // keep the tile as they leave it, when that is more than the copy holds.
    const uint32_t l0 = _lastStart[tile], l1 = _lastStart[tile + 1];
    uint32_t same = 0;
    while (same < count && same < l1 - l0 && _lastHashes[l0 + same] == _tris[_binned[b0 + same]].hash) ++same;
    if (same > from) {
        for (uint32_t i = 0; i < same; ++i) h = mixWord(h, _tris[_binned[b0 + i]].hash);
        _keptHash[tile] = h | 1;
        _keptCount[tile] = same;
        _keepAt[tile] = same < count ? _binned[b0 + same] : kEnd;
    }
}

void SoftwareRasterizer::copyTile(const size_t tile, const bool toKept) const {
    const int col = static_cast<int>(tile % static_cast<size_t>(_cols)), row = static_cast<int>(tile / static_cast<size_t>(_cols));
    const int x0 = col * kTileW, y0 = row * kTileH;
    const int w = std::min(_width - x0, kTileW), h = std::min(_height - y0, kTileH);
    // Written by one thread only: each tile belongs to one run.
    uint8_t* kept = _kept.data() + tile * static_cast<size_t>(kTileW * kTileH * 4);
    for (int y = 0; y < h; ++y) {
        uint8_t* picture = _pixels + static_cast<size_t>(y0 + y) * static_cast<size_t>(_pitch) + static_cast<size_t>(x0) * 4;
        uint8_t* copy = kept + static_cast<size_t>(y) * kTileW * 4;
        if (toKept) {
            std::memcpy(copy, picture, static_cast<size_t>(w) * 4);
        } else {
            std::memcpy(picture, copy, static_cast<size_t>(w) * 4);
        }
    }
}

void SoftwareRasterizer::runTiles() {
    // Frames that come far apart (a window showing every third frame of a
    // page nobody touches) leave the calling thread time to draw more alone;
    // frames as fast as they can go (offscreen) or at the display's rate
    // keep the plain budget.
    const auto now = std::chrono::steady_clock::now();
    const double sinceLastMs =
        _lastFrameAt.time_since_epoch().count() == 0
            ? 0.0
            : std::chrono::duration<double, std::milli>(now - _lastFrameAt).count();
    _lastFrameAt = now;
    const double aloneMs = std::clamp(sinceLastMs * kAloneShare, kAloneMs, kSpacedAloneMs);
    if (_runs.empty()) return;
    // Workers cost CPU of their own (wake-ups, caches shared between
    // threads, about a fifth more on a typical page): a frame that the
    // calling thread draws well within a 60 Hz frame is drawn by it alone.
    // The cost of a tile is learnt from the CPU time the frames took, alone
    // or on every thread together (not from the wall time times the
    // threads, which counts the threads that waited and so kept a frame on
    // the workers once it got there).
    const double tiles = static_cast<double>(_dirty.size());
    const bool alone = _workers.empty() || _runs.size() == 1 || tiles * _tileMs < aloneMs;
    double ms = 0.0;
    if (alone) {
        const double start = threadCpuMs();
        for (const Run& run : _runs) drawRun(run);
        ms = threadCpuMs() - start;
    } else {
        runOnWorkers();
        ms = _workersCpuMs;
    }
    const double perTile = ms / tiles;
    _tileMs = _tileMs <= 0.0 ? perTile : 0.75 * _tileMs + 0.25 * perTile;
}

void SoftwareRasterizer::runOnWorkers() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _nextTile = 0;
        _workersCpuMs = 0.0;
        _busy = static_cast<unsigned>(_workers.size());
        ++_generation;
    }
    _wake.notify_all();
    // The calling thread takes tiles too.
    drawQueuedTiles();
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _busy == 0; });
}

void SoftwareRasterizer::drawQueuedTiles() {
    const double start = threadCpuMs();
    for (;;) {
        size_t next = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_nextTile >= _runs.size()) {
                _workersCpuMs += threadCpuMs() - start;
                return;
            }
            next = _nextTile++;
        }
        drawRun(_runs[next]);
    }
}

void SoftwareRasterizer::workerLoop(const unsigned /*index*/) {
    // The last generation this worker served. Comparing numbers makes it join a run once: a
    // spurious wake-up, or coming back early while the run is still going, sends it to sleep
    // again.
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [&] { return _quit || _generation != seen; });
            if (_quit) return;
            seen = _generation;
        }
        drawQueuedTiles();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            --_busy;
        }
        _done.notify_all();
    }
}

void SoftwareRasterizer::drawRun(const Run& run) const {
    const int x0 = run.c0 * kTileW, x1 = std::min(_width, run.c1 * kTileW);
    const int y0 = run.row * kTileH, y1 = std::min(_height, y0 + kTileH);
    const size_t first = static_cast<size_t>(run.row * _cols + run.c0);
    const size_t last = static_cast<size_t>(run.row * _cols + run.c1);
    const bool layered = _retained && _clearPending;
    if (_clearPending) {
        uint32_t fill;
        const uint8_t bytes[4] = {_clearColour.r, _clearColour.g, _clearColour.b, _clearColour.a};
        std::memcpy(&fill, bytes, 4);
        for (size_t tile = first; tile < last; ++tile) {
            if (layered && _restoreFrom[tile] != kNone) {
                copyTile(tile, false);
                continue;
            }
            const int tx0 = static_cast<int>(tile - first) * kTileW + x0, tx1 = std::min(x1, tx0 + kTileW);
            for (int y = y0; y < y1; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(_pixels + static_cast<size_t>(y) * static_cast<size_t>(_pitch));
                std::fill(row + tx0, row + tx1, fill);
            }
        }
    }
    // The run's triangles once each, in submission order.
    thread_local std::vector<uint32_t> tris;
    tris.clear();
    tris.insert(tris.end(), _binned.begin() + _binStart[first], _binned.begin() + _binStart[first + 1]);
    for (size_t tile = first + 1; tile < last; ++tile) {
        const size_t mid = tris.size();
        tris.insert(tris.end(), _binned.begin() + _binStart[tile], _binned.begin() + _binStart[tile + 1]);
        std::inplace_merge(tris.begin(), tris.begin() + static_cast<std::ptrdiff_t>(mid), tris.end());
        tris.erase(std::unique(tris.begin(), tris.end()), tris.end());
    }
    if (!layered) {
        for (const uint32_t index : tris) {
            const Tri& t = _tris[index];
            const int ry0 = std::max(y0, t.rowMin);
            const int ry1 = std::min(y1, t.rowMax);
            if (ry0 >= ry1) continue;
            drawTriangle(_commands[t.command], t, ry0, ry1, x0, x1);
        }
        return;
    }
    // Triangle indices rise through `tris`: a tile restored from its copy
    // takes part from its first own triangle after the copy on, and is
    // copied again just before the triangle its new copy stops at.
    for (const uint32_t index : tris) {
        for (size_t tile = first; tile < last; ++tile) {
            if (_keepAt[tile] != kNone && _keepAt[tile] != kEnd && _keepAt[tile] <= index) {
                copyTile(tile, true);
                _keepAt[tile] = kNone;
            }
        }
        const Tri& t = _tris[index];
        const int ry0 = std::max(y0, t.rowMin);
        const int ry1 = std::min(y1, t.rowMax);
        if (ry0 >= ry1) continue;
        // Neighbouring tiles that draw this triangle, as one stretch each.
        size_t tile = first;
        while (tile < last) {
            const auto drawsIt = [&](const size_t k) {
                const uint32_t from = _restoreFrom[k];
                return from == kNone || (from != kEnd && from <= index);
            };
            if (!drawsIt(tile)) {
                ++tile;
                continue;
            }
            const size_t start = tile;
            while (tile < last && drawsIt(tile)) ++tile;
            const int sx0 = x0 + static_cast<int>(start - first) * kTileW;
            const int sx1 = std::min(x1, x0 + static_cast<int>(tile - first) * kTileW);
            drawTriangle(_commands[t.command], t, ry0, ry1, sx0, sx1);
        }
    }
    for (size_t tile = first; tile < last; ++tile) {
        if (_keepAt[tile] != kNone) {
            copyTile(tile, true);
            _keepAt[tile] = kNone;
        }
    }
}

// Spans are worked out over the command's whole clip and only then cut to
// the tile's columns [colMin, colMax), stepping the interpolants over the
// pixels left of the tile exactly as a full-width span would: a pixel comes
// out the same whichever tiles are drawn.
void SoftwareRasterizer::drawTriangle(const Command& cmd, const Tri& t, const int rowMin, const int rowMax,
                                      const int colMin, const int colMax) const {
    const float area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
    if (!(std::fabs(area) > 1e-9f)) return;  // also rejects NaN
    const float minY = std::min({t.y[0], t.y[1], t.y[2]});
    const float maxY = std::max({t.y[0], t.y[1], t.y[2]});
    // Row r is covered when its centre r + 0.5 lies in [minY, maxY).
    const int ry0 = ceilBound(minY - 0.5f, rowMin, rowMax);
    const int ry1 = ceilBound(maxY - 0.5f, rowMin, rowMax);
    if (ry0 >= ry1) return;
    const float minX = std::min({t.x[0], t.x[1], t.x[2]});
    const float maxX = std::max({t.x[0], t.x[1], t.x[2]});
    if (maxX < static_cast<float>(cmd.clip.x0) || minX > static_cast<float>(cmd.clip.x1)) return;

    const float invArea = 1.0f / area;
    const float s = area > 0.0f ? 1.0f : -1.0f;
    const bool textured = cmd.tex != nullptr && cmd.texW > 0 && cmd.texH > 0;
    const float tw = static_cast<float>(cmd.texW), th = static_cast<float>(cmd.texH);
    const Plane pu = planeOf(t.x, t.y, t.u[0] * tw, t.u[1] * tw, t.u[2] * tw, invArea);
    const Plane pv = planeOf(t.x, t.y, t.v[0] * th, t.v[1] * th, t.v[2] * th, invArea);
    const bool uniform = t.c[0] == t.c[1] && t.c[0] == t.c[2];
    Plane pc[4];
    if (!uniform) {
        pc[0] = planeOf(t.x, t.y, t.c[0].r, t.c[1].r, t.c[2].r, invArea);
        pc[1] = planeOf(t.x, t.y, t.c[0].g, t.c[1].g, t.c[2].g, invArea);
        pc[2] = planeOf(t.x, t.y, t.c[0].b, t.c[1].b, t.c[2].b, invArea);
        pc[3] = planeOf(t.x, t.y, t.c[0].a, t.c[1].a, t.c[2].a, invArea);
    }
    const Mode mode = modeOf(cmd.blend);
    const uint8_t* tex = cmd.tex;
    const int texW = cmd.texW, texH = cmd.texH;
    // Bilinear filtering only where it changes something: turned or scaled mappings.
    const bool axisOneToOne = std::fabs(pu.dx - 1.0f) < 1e-4f && std::fabs(pu.dy) < 1e-4f &&
                              std::fabs(pv.dy - 1.0f) < 1e-4f && std::fabs(pv.dx) < 1e-4f;
    const bool bilinear = textured && cmd.smooth && !axisOneToOne;
    const bool fastAlpha = textured && uniform && (mode == Mode::Alpha || mode == Mode::Additive);
    const bool additive = mode == Mode::Additive;
    const bool white = t.c[0] == Color4B::WHITE;

    // The edges, each as the row loop reads it.
    float ex[3], ey[3], edx[3], edy[3], esdx[3];
    int eside[3];  // 1: bounds on the right, -1: on the left, 0: flat
    for (int e = 0; e < 3; ++e) {
        const int j = (e + 1) % 3;
        ex[e] = t.x[e];
        ey[e] = t.y[e];
        edx[e] = t.x[j] - t.x[e];
        edy[e] = t.y[j] - t.y[e];
        esdx[e] = s * edx[e];
        const float sdy = s * edy[e];
        eside[e] = sdy == 0.0f ? 0 : sdy > 0.0f ? 1 : -1;
    }
    const int64_t dufx = static_cast<int64_t>(pu.dx * 65536.0f);
    const int64_t dvfx = static_cast<int64_t>(pv.dx * 65536.0f);
    const int64_t margin = bilinear ? 32768 : 0;
    const int64_t uUpper = upperBound(texW, bilinear), vUpper = upperBound(texH, bilinear);
    const size_t stride = static_cast<size_t>(texW) * 4;

    if (fastAlpha) {
        FastRows rows;
        rows.tex = tex;
        rows.texW = texW;
        rows.texH = texH;
        rows.stride = stride;
        rows.bilinear = bilinear;
        rows.additive = additive;
        rows.white = white;
        rows.tint = t.c[0];
        rows.pu = pu;
        rows.pv = pv;
        rows.dufx = dufx;
        rows.dvfx = dvfx;
        rows.margin = margin;
        rows.uUpper = uUpper;
        rows.vUpper = vUpper;
        for (int e = 0; e < 3; ++e) {
            rows.ex[e] = ex[e];
            rows.ey[e] = ey[e];
            rows.edx[e] = edx[e];
            rows.edy[e] = edy[e];
            rows.esdx[e] = esdx[e];
            rows.eside[e] = eside[e];
        }
        rows.clipX0 = cmd.clip.x0;
        rows.clipX1 = cmd.clip.x1;
        rows.colMin = colMin;
        rows.colMax = colMax;
        rows.pixels = _pixels;
        rows.pitch = static_cast<size_t>(_pitch);
        fastRowsFor(bilinear, additive, white)(rows, ry0, ry1);
        return;
    }
    for (int y = ry0; y < ry1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = static_cast<float>(cmd.clip.x0), right = static_cast<float>(cmd.clip.x1);
        bool empty = false;
        for (int e = 0; e < 3 && !empty; ++e) {
            if (eside[e] == 0) {
                if (esdx[e] * (yc - ey[e]) < 0.0f) empty = true;
                continue;
            }
            const float xAt = ex[e] + edx[e] * (yc - ey[e]) / edy[e];
            if (eside[e] > 0) right = std::min(right, xAt);  // inside: x <= xAt
            else left = std::max(left, xAt);
        }
        if (empty) continue;
        const int xs = ceilBound(left - 0.5f, cmd.clip.x0, cmd.clip.x1);
        const int xe = ceilBound(right - 0.5f, cmd.clip.x0, cmd.clip.x1);
        const int ws = std::max(xs, colMin), we = std::min(xe, colMax);
        if (ws >= we) continue;
        const int skip = ws - xs;
        uint8_t* d = _pixels + static_cast<size_t>(y) * static_cast<size_t>(_pitch) + static_cast<size_t>(ws) * 4;
        const float xc = static_cast<float>(xs) + 0.5f;
        // Texel coordinates in 16.16 fixed point.
        const float u0 = pu.base + pu.dx * xc + pu.dy * yc;
        const float v0 = pv.base + pv.dx * xc + pv.dy * yc;
        int64_t ufx = static_cast<int64_t>(u0 * 65536.0f);
        int64_t vfx = static_cast<int64_t>(v0 * 65536.0f);
        float cr = t.c[0].r, cg = t.c[0].g, cb = t.c[0].b, ca = t.c[0].a;
        if (!uniform) {
            cr = pc[0].base + pc[0].dx * xc + pc[0].dy * yc;
            cg = pc[1].base + pc[1].dx * xc + pc[1].dy * yc;
            cb = pc[2].base + pc[2].dx * xc + pc[2].dy * yc;
            ca = pc[3].base + pc[3].dx * xc + pc[3].dy * yc;
        }
        ufx += dufx * skip;
        vfx += dvfx * skip;
        if (!uniform) {
            for (int k = 0; k < skip; ++k) {
                cr += pc[0].dx;
                cg += pc[1].dx;
                cb += pc[2].dx;
                ca += pc[3].dx;
            }
        }
        for (int x = ws; x < we; ++x, d += 4, ufx += dufx, vfx += dvfx) {
            unsigned vr = t.c[0].r, vg = t.c[0].g, vb = t.c[0].b, va = t.c[0].a;
            if (!uniform) {
                vr = static_cast<unsigned>(std::clamp(cr, 0.0f, 255.0f));
                vg = static_cast<unsigned>(std::clamp(cg, 0.0f, 255.0f));
                vb = static_cast<unsigned>(std::clamp(cb, 0.0f, 255.0f));
                va = static_cast<unsigned>(std::clamp(ca, 0.0f, 255.0f));
                cr += pc[0].dx;
                cg += pc[1].dx;
                cb += pc[2].dx;
                ca += pc[3].dx;
            }
            if (!textured) {
                blendPixel(d, vr, vg, vb, va, mode, cmd.blend);
                continue;
            }
            unsigned tr, tg, tb, ta;
            if (bilinear) {
                const int64_t su = ufx - 32768, sv = vfx - 32768;
                int ix = static_cast<int>(su >> 16), iy = static_cast<int>(sv >> 16);
                const unsigned fx = static_cast<unsigned>((su >> 8) & 255), fy = static_cast<unsigned>((sv >> 8) & 255);
                const int ix1 = std::clamp(ix + 1, 0, texW - 1), iy1 = std::clamp(iy + 1, 0, texH - 1);
                ix = std::clamp(ix, 0, texW - 1);
                iy = std::clamp(iy, 0, texH - 1);
                const uint8_t* p00 = tex + (static_cast<size_t>(iy) * texW + ix) * 4;
                const uint8_t* p10 = tex + (static_cast<size_t>(iy) * texW + ix1) * 4;
                const uint8_t* p01 = tex + (static_cast<size_t>(iy1) * texW + ix) * 4;
                const uint8_t* p11 = tex + (static_cast<size_t>(iy1) * texW + ix1) * 4;
                unsigned out[4];
                for (int k = 0; k < 4; ++k) {
                    const unsigned top = p00[k] * (256 - fx) + p10[k] * fx;
                    const unsigned bottom = p01[k] * (256 - fx) + p11[k] * fx;
                    out[k] = (top * (256 - fy) + bottom * fy + 32768) >> 16;
                }
                tr = out[0];
                tg = out[1];
                tb = out[2];
                ta = out[3];
            } else {
                const int ix = std::clamp(static_cast<int>(ufx >> 16), 0, texW - 1);
                const int iy = std::clamp(static_cast<int>(vfx >> 16), 0, texH - 1);
                const uint8_t* p = tex + (static_cast<size_t>(iy) * texW + ix) * 4;
                tr = p[0];
                tg = p[1];
                tb = p[2];
                ta = p[3];
            }
            if (ta == 0 && mode != Mode::Opaque && mode != Mode::Generic) continue;
            blendPixel(d, mul255(tr, vr), mul255(tg, vg), mul255(tb, vb), mul255(ta, va), mode, cmd.blend);
        }
    }
}

}  // namespace engine
