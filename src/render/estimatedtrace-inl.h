// The row mapping's fast estimate: a vector of samples traced without a
// division per anchor, and the proof, lane by lane, that the estimate gives
// the exact mapping's pixels. Included once per vector instruction set
// (Highway's per-target include), so it has no ordinary include guard.
//
// A traced coordinate is a weighted mean: r = s + Σ w_a (P_a − q_a) / Σ w_a
// with w_a = 1 / d_a², where s is the sample's coordinate, q_a the anchor's
// in-between position (for a boundary the nearest point of its segment),
// P_a its position in a key frame and d_a² the squared distance from s to
// q_a. Let n be the anchor count, K the largest magnitude of any coordinate
// (positions, ends, the sample's) and u = 2⁻⁵³ the unit roundoff. Measured
// from the true mean r* of the exact mapping's own q_a, P_a and d_a²:
//  - the exact mapping rounds 1 / d², each running sum, each w / W and each
//    product once, and lies within (4n + 10) u K of r*;
//  - the estimate takes each weight from a refined reciprocal estimate
//    (relative error at most ρ); for a boundary whose lanes straddle its ends
//    it finds the nearest point with the product by 1 / L (at most 3u off
//    the exact quotient), so q_a is at most 16 u K and P_a − q_a at most
//    32 u K away and d_a² is off by a relative 10 u + 46 u K / d + 512 u² K²
//    / d², d ≥ √m being its distance (m no more than every such d²). It
//    sums the displacements in one pass, divides once, and lies within
//    (4ρ' + (4n + 39) u) K of r*, where ρ' = ρ + 20u + 92 u K / √m + 1024 u²
//    K² / m bounds every weight's relative error.
// The margin E = K (8ρ + (16n + 512) u) + 1024 u K² / √m + 16384 u² K³ / m is
// more than twice their sum. When the ends of [r − E, r + E] fall on the same
// pixel, the exact mapping's r, which lies between them, falls on it too.
#if defined(TRELVAN_RENDER_ESTIMATEDTRACE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TRELVAN_RENDER_ESTIMATEDTRACE_INL_H_
#undef TRELVAN_RENDER_ESTIMATEDTRACE_INL_H_
#else
#define TRELVAN_RENDER_ESTIMATEDTRACE_INL_H_
#endif

#include "render/maprow.h"
#include "render/warpframe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace trelvan {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// 1 / v for positive normal v with a relative error below kReciprocalError,
// from a first estimate y with v y = 1 − e: y (1 + e + e²) = (1 − e³) / v, and
// y (1 + e)(1 + e²) = (1 − e⁴) / v, each within a few units of roundoff.
// AVX-512's estimate has |e| ≤ 2⁻¹⁴, so e³ < 2⁻⁴²; the single-precision one
// elsewhere 1.5 × 2⁻¹² plus the rounding to single precision, below 2⁻¹¹·⁴,
// so e⁴ < 2⁻⁴⁵·⁵.
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
inline constexpr double kReciprocalError = 0x1p-40;
#else
inline constexpr double kReciprocalError = 0x1p-44;
#endif

template <class D> HWY_INLINE hn::Vec<D> EstimatedReciprocal(D d, hn::Vec<D> v)
{
    const auto one = hn::Set(d, 1.0);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    const hn::Vec<D> y{_mm512_rcp14_pd(v.raw)};
    const auto e = hn::NegMulAdd(v, y, one);
    return hn::MulAdd(y, hn::MulAdd(e, e, e), y);
#else
    // Every positive v of the mapping (a squared distance beyond the snap
    // limit, at most about 2⁶⁶) lies in single precision's normal range.
    const hn::Rebind<float, D> df;
    const auto y = hn::PromoteTo(d, hn::ApproximateReciprocal(hn::DemoteTo(df, v)));
    const auto e = hn::NegMulAdd(v, y, one);
    const auto y1 = hn::MulAdd(y, e, y);
    return hn::MulAdd(y1, hn::Mul(e, e), y1);
#endif
}

// What the estimate of one row needs besides the frame: the terms that depend
// only on the row and the anchor (as MapRowVector computes them) and the
// parts of the margin E that are the same for the whole row.
struct EstimateRow
{
    EstimateRow(const WarpFrame &frame, double sy, double largestSample, const MapScratch &row,
                const EndRanges *ends);

    const WarpFrame &frame;
    double sy;
    const double *rowEy2;  // (q.y − sy)² per fixed position, end A for a boundary
    const double *rowEy2B; // (B.y − sy)² per boundary
    const double *rowTerm; // (sy − A.y) × D.y per boundary
    const double *rowEyA;  // A.y − sy per boundary
    const EndRanges *ends; // which samples take which end, per boundary
    // E = margin + nearMargin / √m + nearMargin2 / m.
    double margin = 0.0, nearMargin = 0.0, nearMargin2 = 0.0;
    // Whether a fixed position lies within the snap distance of the row, so
    // that its exact squared distance must be kept for the snap test.
    bool fixedMaySnap = false;
    // Positions beyond 2³² would break the bounds on the segments' nearest
    // points; such rows are traced exactly.
    bool usable = true;
};

inline EstimateRow::EstimateRow(const WarpFrame &f, double sy_, double largestSample,
                                const MapScratch &row, const EndRanges *ends_)
    : frame(f), sy(sy_), rowEy2(row.rowEy2.data()), rowEy2B(row.rowEy2B.data()),
      rowTerm(row.rowTerm.data()), rowEyA(row.rowEyA.data()), ends(ends_)
{
    const double *const ey2 = rowEy2;
    const double *const ey2B = rowEy2B;
    const double k = std::fmax(f.largestCoordinate, largestSample);
    const double u = 0x1p-53;
    usable = k <= 0x1p32;
    margin = k * (8.0 * kReciprocalError + (16.0 * f.anchorCount() + 512.0) * u);
    nearMargin = 1024.0 * u * k * k;
    nearMargin2 = 16384.0 * u * u * k * k * k;
    const double *const ey2End = ey2 + f.anchorCount();
    fixedMaySnap = std::any_of(ey2, ey2End, [](double e) { return e < kSnapDistance2; }) ||
                   std::any_of(ey2B, ey2B + f.nBound, [](double e) { return e < kSnapDistance2; });
}

// Traces the lanes of sx (samples first .. last and maybe more, all on row
// r.sy) by the estimate and stores each lane's four pixel indices at
// out[first ...]. Returns the lanes whose indices are
// not proven: those within E of a pixel boundary, non-finite ones and those
// that may snap to an anchor. Their stored indices must be replaced.
template <class D>
HWY_INLINE hn::Mask<D> EstimateVector(D d, const EstimateRow &r, hn::Vec<D> sx, int first, int last,
                                      TracedRow &out)
{
    const std::size_t x = std::size_t(first);
    const WarpFrame &f = r.frame;
    const hn::Rebind<std::int32_t, D> di;
    const auto zero = hn::Zero(d);
    const auto one = hn::Set(d, 1.0);
    const auto vsy = hn::Set(d, r.sy);
    // The least squared distance to a fixed position (exact, kept only where
    // one may snap) and to a segment's nearest point (estimated).
    auto nearestFixed = hn::Set(d, HUGE_VAL);
    auto nearestMixed = hn::Set(d, HUGE_VAL);
    auto W = zero, D0x = zero, D0y = zero, D1x = zero, D1y = zero;

    auto weigh = [&](hn::Vec<D> d2, hn::Vec<D> s0x, hn::Vec<D> s0y, hn::Vec<D> s1x,
                     hn::Vec<D> s1y) {
        const auto w = EstimatedReciprocal(d, d2);
        W = hn::Add(W, w);
        D0x = hn::MulAdd(w, s0x, D0x);
        D0y = hn::MulAdd(w, s0y, D0y);
        D1x = hn::MulAdd(w, s1x, D1x);
        D1y = hn::MulAdd(w, s1y, D1y);
    };
    // All anchors in order. With a fixed position within the snap distance
    // of the row, the fixed positions' squared distances are the exact
    // mapping's bits, for the snap test.
    auto weighAll = [&](auto fixedMaySnap) {
        // A position fixed for the whole vector, whose (q.y − sy)² is known.
        auto weighFixed = [&](double qx, double ey2, const double *shift) {
            const auto ex = hn::Sub(hn::Set(d, qx), sx);
            hn::Vec<D> d2;
            if constexpr (decltype(fixedMaySnap)::value) {
                d2 = hn::Add(hn::Mul(ex, ex), hn::Set(d, ey2));
                nearestFixed = hn::Min(nearestFixed, d2);
            } else {
                d2 = hn::MulAdd(ex, ex, hn::Set(d, ey2));
            }
            weigh(d2, hn::Set(d, shift[0]), hn::Set(d, shift[1]), hn::Set(d, shift[2]),
                  hn::Set(d, shift[3]));
        };
        for (std::size_t a = 0; a < std::size_t(f.nFree); ++a)
            weighFixed(f.px[a], r.rowEy2[a], &f.freeShift[4 * a]);
        for (std::size_t b = 0; b < std::size_t(f.nBound); ++b) {
            const std::size_t a = std::size_t(f.nFree) + b;
            const double *shiftA = &f.boundShift[12 * b];
            // A boundary whose ends coincide counts as taking end A.
            if (r.ends[b].allA(first, last)) {
                weighFixed(f.ax[b], r.rowEy2[a], shiftA);
                continue;
            }
            if (r.ends[b].allB(first, last)) {
                weighFixed(f.bx[b], r.rowEy2B[b], shiftA + 4);
                continue;
            }
            // The numerator as the exact mapping computes it; the fraction
            // and the nearest point by products (sx − A.x is exactly the
            // negative of A.x − sx).
            const auto dx = hn::Set(d, f.dx[b]);
            const auto sxA = hn::Sub(sx, hn::Set(d, f.ax[b]));
            const auto num = hn::Add(hn::Mul(sxA, dx), hn::Set(d, r.rowTerm[b]));
            const auto u = hn::Min(hn::Max(hn::Mul(num, hn::Set(d, f.invLen2[b])), zero), one);
            const auto ex = hn::MulSub(u, dx, sxA);
            const auto ey = hn::MulAdd(u, hn::Set(d, f.dy[b]), hn::Set(d, r.rowEyA[b]));
            const auto d2 = hn::MulAdd(ex, ex, hn::Mul(ey, ey));
            nearestMixed = hn::Min(nearestMixed, d2);
            const double *shiftBA = shiftA + 8;
            auto shift = [&](std::size_t i) {
                return hn::MulAdd(u, hn::Set(d, shiftBA[i]), hn::Set(d, shiftA[i]));
            };
            weigh(d2, shift(0), shift(1), shift(2), shift(3));
        }
    };
    if (r.fixedMaySnap)
        weighAll(std::true_type{});
    else
        weighAll(std::false_type{});

    // m = nearestMixed / 2 is below every straddled segment's exact d².
    const auto snapLimit = hn::Set(d, kSnapDistance2);
    auto unproven = hn::Or(hn::Lt(nearestFixed, snapLimit),
                           hn::Lt(nearestMixed, hn::Add(snapLimit, snapLimit)));
    const auto invM = hn::Div(one, hn::Mul(nearestMixed, hn::Set(d, 0.5)));
    const auto margin =
        hn::MulAdd(hn::Set(d, r.nearMargin2), invM,
                   hn::MulAdd(hn::Set(d, r.nearMargin), hn::Sqrt(invM), hn::Set(d, r.margin)));
    const auto invW = hn::Div(one, W);
    const auto minusOne = hn::Set(d, -1.0);
    // The pixel index of v clamped to [0, top], as a whole number in double.
    auto pixel = [&](hn::Vec<D> v, hn::Vec<D> top) {
        return hn::IfThenElse(v >= top, top, hn::IfThenElse(v > minusOne, hn::Trunc(v), zero));
    };
    auto trace = [&](hn::Vec<D> s, hn::Vec<D> shiftSum, double topValue, std::int32_t *to) {
        const auto top = hn::Set(d, topValue);
        const auto t = hn::Add(s, hn::Mul(shiftSum, invW));
        const auto low = pixel(hn::Sub(t, margin), top);
        unproven = hn::Or(unproven, hn::Not(hn::IsFinite(t)));
        unproven = hn::Or(unproven, hn::Ne(low, pixel(hn::Add(t, margin), top)));
        hn::StoreU(hn::DemoteTo(di, low), di, to + x);
    };
    const double topX = double(f.width - 1);
    const double topY = double(f.height - 1);
    trace(sx, D0x, topX, out.x0.data());
    trace(vsy, D0y, topY, out.y0.data());
    trace(sx, D1x, topX, out.x1.data());
    trace(vsy, D1y, topY, out.y1.data());
    return unproven;
}

} // namespace HWY_NAMESPACE
} // namespace trelvan
HWY_AFTER_NAMESPACE();

#endif // TRELVAN_RENDER_ESTIMATEDTRACE_INL_H_
