// The row mapping, compiled once per vector instruction set and chosen at run
// time (Highway's dynamic dispatch).
#include "render/maprow.h"

#include "render/warpframe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/maprow.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "render/estimatedtrace-inl.h"
#include "render/exactquotient-inl.h"

HWY_BEFORE_NAMESPACE();
namespace trelvan {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Which end of a boundary every lane of a vector takes, if the same for all.
constexpr std::uint8_t kEndA = 0, kEndB = 1, kEndsMixed = 2;

// Every lane does the operations of mapSample() in the same order, so every
// lane's result is that of mapSample() for its sample. Lanes that snap to an
// anchor take mapSample() itself afterwards.
void MapRowVector(const WarpFrame &f, double qx, double sy, TracedRow &out, MapScratch &m, int step)
{
    const hn::ScalableTag<double> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const std::size_t N = hn::Lanes(d);
    const int nFree = f.nFree;
    const int nBound = f.nBound;
    double *const laneW = m.laneW.data();
    double *const laneU = m.laneU.data();
    double *const rowTerm = m.rowTerm.data();
    std::uint8_t *const laneEnd = m.laneEnd.data();
    // What depends only on the row and the anchor, computed once per row:
    // the vertical part of the squared distance to each fixed position.
    double *const rowEy2 = m.rowEy2.data();
    double *const rowEy2B = m.rowEy2B.data();
    auto square = [](double e) { return e * e; };
    for (std::size_t a = 0; a < std::size_t(nFree); ++a)
        rowEy2[a] = square(f.py[a] - sy);
    for (std::size_t b = 0; b < std::size_t(nBound); ++b) {
        rowTerm[b] = (sy - f.ay[b]) * f.dy[b];
        rowEy2[std::size_t(nFree) + b] = square(f.ay[b] - sy);
        rowEy2B[b] = square(f.by[b] - sy);
        m.rowEyA[b] = f.ay[b] - sy;
    }

    const auto zero = hn::Zero(d);
    const auto one = hn::Set(d, 1.0);
    const auto minusOne = hn::Set(d, -1.0);
    const auto snapLimit = hn::Set(d, kSnapDistance2);
    const auto vsy = hn::Set(d, sy);
    const auto vqx = hn::Set(d, qx);
    const auto vstep = hn::Set(d, double(step));
    const int count = sampledSize(f.width, step);
    const auto topX = hn::Set(d, double(f.width - 1));
    const auto topY = hn::Set(d, double(f.height - 1));
    // Truncation toward zero after the clamp to [0, top]; NaN gives 0.
    auto toIndex = [&](decltype(zero) v, decltype(zero) top) {
        const auto clamped = hn::IfThenElse(v >= top, top, hn::IfThenElse(v > minusOne, v, zero));
        return hn::DemoteTo(di, clamped);
    };

    // Each lane's sample, exactly as mapSample() takes it: column indices
    // times the step are whole numbers, exact in double.
    auto samplesAt = [&](int x) { return hn::Add(hn::Mul(hn::Iota(d, double(x)), vstep), vqx); };
    // Traces the sample of lane i by mapSample().
    auto traceLane = [&](int x, std::size_t i) {
        out.put(std::size_t(x) + i, mapSample(f, (x + int(i)) * step + qx, sy, m));
    };
    // Traces the lanes of `lanes` (of the vector at column x) by mapSample().
    auto traceLanes = [&](int x, auto lanes) {
        std::uint8_t bits[8] = {};
        hn::StoreMaskBits(d, lanes, bits);
        for (std::size_t i = 0; i < N && x + int(i) < count; ++i) {
            if (bits[i / 8] >> (i % 8) & 1)
                traceLane(x, i);
        }
    };
    // Traces the vector at column x with mapSample()'s operations, every
    // lane's weights divided as it divides them.
    auto traceExactly = [&](int x) {
        const auto sx = samplesAt(x);
        auto W = zero, Sx = zero, Sy = zero;
        // The least squared distance of each lane (never NaN: the positions
        // are finite): below the snap limit, an anchor decides the lane's
        // sample alone.
        auto nearest = hn::Set(d, HUGE_VAL);

        // Weights in anchor order, from the squared distance d2 = ex² + ey².
        auto weighD2 = [&](std::size_t a, decltype(zero) px, decltype(zero) py, decltype(zero) ex2,
                           decltype(zero) ey2) {
            const auto d2 = hn::Add(ex2, ey2);
            nearest = hn::Min(nearest, d2);
            const auto wn = hn::Div(one, d2);
            hn::StoreU(wn, d, laneW + a * N);
            W = hn::Add(W, wn);
            Sx = hn::Add(Sx, hn::Mul(wn, px));
            Sy = hn::Add(Sy, hn::Mul(wn, py));
        };
        // A position fixed for the whole row, whose ey² is known.
        auto weighFixed = [&](std::size_t a, double px, double py, double ey2) {
            const auto vpx = hn::Set(d, px);
            const auto ex = hn::Sub(vpx, sx);
            weighD2(a, vpx, hn::Set(d, py), hn::Mul(ex, ex), hn::Set(d, ey2));
        };
        auto weigh = [&](std::size_t a, decltype(zero) px, decltype(zero) py) {
            const auto ex = hn::Sub(px, sx);
            const auto ey = hn::Sub(py, vsy);
            weighD2(a, px, py, hn::Mul(ex, ex), hn::Mul(ey, ey));
        };
        for (std::size_t a = 0; a < std::size_t(nFree); ++a)
            weighFixed(a, f.px[a], f.py[a], rowEy2[a]);
        for (int bi = 0; bi < nBound; ++bi) {
            const std::size_t b = std::size_t(bi);
            const std::size_t a = std::size_t(nFree + bi);
            if (f.len2[b] == 0.0) {
                laneEnd[b] = kEndA; // (A, A0, A1)
                weighFixed(a, f.ax[b], f.ay[b], rowEy2[a]);
                continue;
            }
            const auto ax = hn::Set(d, f.ax[b]);
            const auto bx = hn::Set(d, f.bx[b]);
            const auto by = hn::Set(d, f.by[b]);
            const auto len2 = hn::Set(d, f.len2[b]);
            const auto num =
                hn::Add(hn::Mul(hn::Sub(sx, ax), hn::Set(d, f.dx[b])), hn::Set(d, rowTerm[b]));
            // With L > 0, num <= 0 gives u <= 0 and num >= L gives u >= 1
            // (division rounds monotonically): when every lane lies beyond
            // the same end, that end is the anchor and no division is needed.
            if (hn::AllTrue(d, num <= zero)) {
                laneEnd[b] = kEndA;
                weighFixed(a, f.ax[b], f.ay[b], rowEy2[a]);
                continue;
            }
            if (hn::AllTrue(d, num >= len2)) {
                laneEnd[b] = kEndB;
                weighFixed(a, f.bx[b], f.by[b], rowEy2B[b]);
                continue;
            }
            const auto ay = hn::Set(d, f.ay[b]);
            laneEnd[b] = kEndsMixed;
            // u clamped to [0, 1] takes the ends exactly: 1 × A + 0 × B is A
            // and 0 × A + 1 × B is B, so no lane needs to choose.
            // num / L: both lie far inside the normal range (the points are
            // 32-bit integers, the in-between ones in hundredths).
            const auto quotient = QuotientByReciprocal(num, len2, hn::Set(d, f.invLen2[b]));
            const auto u = hn::Min(hn::Max(quotient, zero), one);
            hn::StoreU(u, d, laneU + a * N);
            const auto v = hn::Sub(one, u);
            weigh(a, hn::Add(hn::Mul(v, ax), hn::Mul(u, bx)),
                  hn::Add(hn::Mul(v, ay), hn::Mul(u, by)));
        }

        const auto Mx = hn::Div(Sx, W);
        const auto My = hn::Div(Sy, W);
        // Each weight over their sum: one division per lane for all anchors.
        // The quotients are far from overflow and underflow: every weight of
        // a lane that does not snap lies in [1e-20, 1e7] and W is their sum.
        const auto invW = hn::Div(one, W);
        auto share = [&](std::size_t a) {
            return QuotientByReciprocal(hn::LoadU(d, laneW + a * N), W, invW);
        };
        auto X0 = zero, Y0 = zero, X1 = zero, Y1 = zero;
        for (int a = 0; a < nFree; ++a) {
            const std::size_t i = std::size_t(a);
            const auto wn = share(i);
            X0 = hn::Add(X0, hn::Mul(wn, hn::Set(d, f.p0x[i])));
            Y0 = hn::Add(Y0, hn::Mul(wn, hn::Set(d, f.p0y[i])));
            X1 = hn::Add(X1, hn::Mul(wn, hn::Set(d, f.p1x[i])));
            Y1 = hn::Add(Y1, hn::Mul(wn, hn::Set(d, f.p1y[i])));
        }
        for (int bi = 0; bi < nBound; ++bi) {
            const std::size_t b = std::size_t(bi);
            const std::size_t a = std::size_t(nFree + bi);
            const auto wn = share(a);
            auto add = [&](double ex0, double ey0, double ex1, double ey1) {
                X0 = hn::Add(X0, hn::Mul(wn, hn::Set(d, ex0)));
                Y0 = hn::Add(Y0, hn::Mul(wn, hn::Set(d, ey0)));
                X1 = hn::Add(X1, hn::Mul(wn, hn::Set(d, ex1)));
                Y1 = hn::Add(Y1, hn::Mul(wn, hn::Set(d, ey1)));
            };
            if (laneEnd[b] == kEndA) {
                add(f.a0x[b], f.a0y[b], f.a1x[b], f.a1y[b]);
                continue;
            }
            if (laneEnd[b] == kEndB) {
                add(f.b0x[b], f.b0y[b], f.b1x[b], f.b1y[b]);
                continue;
            }
            const auto u = hn::LoadU(d, laneU + a * N);
            const auto v = hn::Sub(one, u);
            auto at = [&](double ea, double eb) {
                return hn::Add(hn::Mul(v, hn::Set(d, ea)), hn::Mul(u, hn::Set(d, eb)));
            };
            X0 = hn::Add(X0, hn::Mul(wn, at(f.a0x[b], f.b0x[b])));
            Y0 = hn::Add(Y0, hn::Mul(wn, at(f.a0y[b], f.b0y[b])));
            X1 = hn::Add(X1, hn::Mul(wn, at(f.a1x[b], f.b1x[b])));
            Y1 = hn::Add(Y1, hn::Mul(wn, at(f.a1y[b], f.b1y[b])));
        }
        const auto Ex = hn::Sub(Mx, sx);
        const auto Ey = hn::Sub(My, vsy);
        hn::StoreU(toIndex(hn::Sub(X0, Ex), topX), di, out.x0.data() + x);
        hn::StoreU(toIndex(hn::Sub(Y0, Ey), topY), di, out.y0.data() + x);
        hn::StoreU(toIndex(hn::Sub(X1, Ex), topX), di, out.x1.data() + x);
        hn::StoreU(toIndex(hn::Sub(Y1, Ey), topY), di, out.y1.data() + x);

        const auto snapped = nearest < snapLimit;
        if (!hn::AllFalse(d, snapped))
            traceLanes(x, snapped);
    };

    // With fused multiply-add, every vector is first estimated (one refined
    // reciprocal estimate per anchor, no second pass); the lanes whose pixels
    // the estimate does not prove are traced again exactly: one by one when
    // they are few, else the whole vector (as where traced coordinates are
    // whole numbers: samples on whole pixels at a key frame's own time).
    // Without fused multiply-add the refinement costs more than the division
    // it saves.
#if HWY_NATIVE_FMA
    const double lastSample = double(count - 1) * step + qx;
    const double largestSample =
        std::fmax(std::fabs(sy), std::fmax(std::fabs(qx), std::fabs(lastSample)));
    for (int b = 0; b < nBound; ++b)
        m.rowEnds[std::size_t(b)] =
            boundaryEndRanges(f, b, rowTerm[std::size_t(b)], qx, step, count);
    const EstimateRow row(f, sy, largestSample, m, m.rowEnds.data());
    for (int x = 0; x < count && !row.usable; x += int(N))
        traceExactly(x);
    for (int x = 0; x < count && row.usable; x += int(N)) {
        const int last = std::min(x + int(N), count) - 1;
        const auto unproven = hn::And(EstimateVector(d, row, samplesAt(x), x, last, out),
                                      hn::FirstN(d, std::size_t(count - x)));
        if (hn::AllFalse(d, unproven))
            continue;
        if (hn::CountTrue(d, unproven) <= N / 4)
            traceLanes(x, unproven);
        else
            traceExactly(x);
    }
#else
    for (int x = 0; x < count; x += int(N))
        traceExactly(x);
#endif
}

} // namespace HWY_NAMESPACE
} // namespace trelvan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace trelvan {

HWY_EXPORT(MapRowVector);

namespace {

std::atomic<bool> gPlainScalar{false};
// The Highway target chosen by useMapPath(), 0 for the best one.
std::atomic<std::int64_t> gChosenTarget{0};

void mapRowScalar(const WarpFrame &f, double qx, double sy, TracedRow &out, MapScratch &m, int step)
{
    const int count = sampledSize(f.width, step);
    for (int x = 0; x < count; ++x)
        out.put(std::size_t(x), mapSample(f, x * step + qx, sy, m));
}

} // namespace

TracedRow::TracedRow(int width)
{
    // Room for a whole last vector of the widest instruction set.
    const std::size_t padded = (std::size_t(std::max(width, 0)) + MapScratch::kMaxLanes - 1) /
                               MapScratch::kMaxLanes * MapScratch::kMaxLanes;
    x0.resize(padded);
    y0.resize(padded);
    x1.resize(padded);
    y1.resize(padded);
}

void mapRow(const WarpFrame &frame, double qx, double sy, TracedRow &out, MapScratch &scratch,
            int step)
{
    if (gPlainScalar.load(std::memory_order_relaxed))
        mapRowScalar(frame, qx, sy, out, scratch, step);
    else
        HWY_DYNAMIC_DISPATCH(MapRowVector)(frame, qx, sy, out, scratch, step);
}

std::vector<MapPath> availableMapPaths()
{
    std::vector<MapPath> paths{{"plain", 0}};
    // Highway lists the better targets at the lower bits.
    hwy::SetSupportedTargetsForTest(0);
    std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    std::reverse(targets.begin(), targets.end());
    for (std::int64_t t : targets)
        paths.push_back({hwy::TargetName(t), t});
    // Listing needed the full set of targets; put the chosen one back.
    if (const std::int64_t chosen = gChosenTarget.load(); chosen != 0)
        hwy::SetSupportedTargetsForTest(chosen);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    return paths;
}

void useMapPath(const MapPath &path)
{
    if (path.target == 0) {
        gPlainScalar.store(true);
        return;
    }
    hwy::SetSupportedTargetsForTest(path.target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    gChosenTarget.store(path.target);
    gPlainScalar.store(false);
}

void useBestMapPath()
{
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    gChosenTarget.store(0);
    gPlainScalar.store(false);
}

std::string currentMapPath()
{
    if (gPlainScalar.load())
        return "plain";
    const std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(targets & -targets);
}

} // namespace trelvan
#endif // HWY_ONCE
