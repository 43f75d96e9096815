// What the row mapping cannot go below on this machine, per instruction-set
// path and per core, in nanoseconds per lane:
//  - BM_Division/<path>: the exact division 1 / d² alone (each anchor-sample
//    of the mapping needs one, bit for bit as the plain loop computes it);
//  - BM_FreeAnchorMix/<path>: every vector operation that one free point
//    costs per sample (distance, weight, sums, then its share of the total
//    and the four weighted positions), on values that stay in registers, so
//    that neither memory nor branches count;
//  - BM_EstimatedFreeAnchorMix/<path>: the same for the vector paths'
//    estimate, which the row mapping takes first: distance, a refined
//    reciprocal estimate instead of the division, and the weight and four
//    weighted displacements summed in one pass.
// Compare with render_bench's cpu_ns_per_anchor_sample, which is per core too.
#include "render/maprow.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "divisionfloor_bench.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "render/estimatedtrace-inl.h"
#include "render/exactquotient-inl.h"

HWY_BEFORE_NAMESPACE();
namespace trelvan {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Eight independent chains, so that the divider's throughput, not its
// latency, sets the pace. Returns the lanes divided.
std::int64_t DivideLanes(std::int64_t rounds, double *sink)
{
    const hn::ScalableTag<double> d;
    const auto one = hn::Set(d, 1.0);
    const auto tiny = hn::Set(d, 1e-9);
    auto x0 = hn::Set(d, 1.5), x1 = hn::Set(d, 2.5), x2 = hn::Set(d, 3.5), x3 = hn::Set(d, 4.5);
    auto x4 = hn::Set(d, 5.5), x5 = hn::Set(d, 6.5), x6 = hn::Set(d, 7.5), x7 = hn::Set(d, 8.5);
    auto acc = hn::Zero(d);
    for (std::int64_t r = 0; r < rounds; ++r) {
        const auto q = hn::Add(hn::Add(hn::Add(hn::Div(one, x0), hn::Div(one, x1)),
                                       hn::Add(hn::Div(one, x2), hn::Div(one, x3))),
                               hn::Add(hn::Add(hn::Div(one, x4), hn::Div(one, x5)),
                                       hn::Add(hn::Div(one, x6), hn::Div(one, x7))));
        acc = hn::Add(acc, q);
        // Every divisor changes, so that no division can leave the loop.
        x0 = hn::Add(x0, tiny);
        x1 = hn::Add(x1, tiny);
        x2 = hn::Add(x2, tiny);
        x3 = hn::Add(x3, tiny);
        x4 = hn::Add(x4, tiny);
        x5 = hn::Add(x5, tiny);
        x6 = hn::Add(x6, tiny);
        x7 = hn::Add(x7, tiny);
    }
    *sink = hn::GetLane(acc);
    return rounds * 8 * std::int64_t(hn::Lanes(d));
}

// One free point's operations per sample, in the row mapping's order, for
// `anchors` points and `rounds` vectors of samples. Returns the anchor-samples.
std::int64_t FreeAnchorLanes(std::int64_t rounds, double *sink)
{
    const hn::ScalableTag<double> d;
    constexpr int kAnchors = 16;
    const auto one = hn::Set(d, 1.0);
    auto sx = hn::Iota(d, 0.25);
    const auto ey2 = hn::Set(d, 9.0);
    const auto step = hn::Set(d, double(hn::Lanes(d)));
    double px[kAnchors];
    for (int a = 0; a < kAnchors; ++a)
        px[a] = 37.0 * a + 11.0;
    auto total = hn::Zero(d);
    for (std::int64_t r = 0; r < rounds; ++r) {
        auto W = hn::Zero(d), Sx = hn::Zero(d), Sy = hn::Zero(d);
        auto nearest = hn::Set(d, 1e300);
        hn::Vec<decltype(d)> w[kAnchors];
        for (int a = 0; a < kAnchors; ++a) {
            const auto vpx = hn::Set(d, px[a]);
            const auto ex = hn::Sub(vpx, sx);
            const auto d2 = hn::Add(hn::Mul(ex, ex), ey2);
            nearest = hn::Min(nearest, d2);
            w[a] = hn::Div(one, d2);
            W = hn::Add(W, w[a]);
            Sx = hn::Add(Sx, hn::Mul(w[a], vpx));
            Sy = hn::Add(Sy, hn::Mul(w[a], ey2));
        }
        const auto invW = hn::Div(one, W);
        auto X0 = hn::Zero(d), Y0 = hn::Zero(d), X1 = hn::Zero(d), Y1 = hn::Zero(d);
        for (int a = 0; a < kAnchors; ++a) {
            const auto share = QuotientByReciprocal(w[a], W, invW);
            const auto p = hn::Set(d, px[a]);
            X0 = hn::Add(X0, hn::Mul(share, p));
            Y0 = hn::Add(Y0, hn::Mul(share, p));
            X1 = hn::Add(X1, hn::Mul(share, p));
            Y1 = hn::Add(Y1, hn::Mul(share, p));
        }
        total =
            hn::Add(total, hn::Add(hn::Add(X0, Y0),
                                   hn::Add(hn::Add(X1, Y1), hn::Add(Sx, hn::Add(Sy, nearest)))));
        sx = hn::Add(sx, step);
    }
    *sink = hn::GetLane(total);
    return rounds * kAnchors * std::int64_t(hn::Lanes(d));
}

// One free point's operations per sample in the estimate, as
// FreeAnchorLanes. Returns the anchor-samples.
std::int64_t EstimatedFreeAnchorLanes(std::int64_t rounds, double *sink)
{
    const hn::ScalableTag<double> d;
    constexpr int kAnchors = 16;
    auto sx = hn::Iota(d, 0.25);
    const auto ey2 = hn::Set(d, 9.0);
    const auto step = hn::Set(d, double(hn::Lanes(d)));
    double px[kAnchors], shift[kAnchors];
    for (int a = 0; a < kAnchors; ++a) {
        px[a] = 37.0 * a + 11.0;
        shift[a] = 0.5 * a - 3.0;
    }
    auto total = hn::Zero(d);
    for (std::int64_t r = 0; r < rounds; ++r) {
        auto W = hn::Zero(d), D0x = hn::Zero(d), D0y = hn::Zero(d), D1x = hn::Zero(d),
             D1y = hn::Zero(d);
        auto nearest = hn::Set(d, 1e300);
        for (int a = 0; a < kAnchors; ++a) {
            const auto ex = hn::Sub(hn::Set(d, px[a]), sx);
            const auto d2 = hn::Add(hn::Mul(ex, ex), ey2);
            nearest = hn::Min(nearest, d2);
            const auto w = EstimatedReciprocal(d, d2);
            const auto s = hn::Set(d, shift[a]);
            W = hn::Add(W, w);
            D0x = hn::MulAdd(w, s, D0x);
            D0y = hn::MulAdd(w, s, D0y);
            D1x = hn::MulAdd(w, s, D1x);
            D1y = hn::MulAdd(w, s, D1y);
        }
        total = hn::Add(
            total, hn::Add(hn::Add(hn::Add(D0x, D0y), hn::Add(D1x, D1y)), hn::Add(W, nearest)));
        sx = hn::Add(sx, step);
    }
    *sink = hn::GetLane(total);
    return rounds * kAnchors * std::int64_t(hn::Lanes(d));
}

} // namespace HWY_NAMESPACE
} // namespace trelvan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace trelvan {

HWY_EXPORT(DivideLanes);
HWY_EXPORT(FreeAnchorLanes);
HWY_EXPORT(EstimatedFreeAnchorLanes);

namespace {

template <class Measure> void perLane(benchmark::State &state, const MapPath &path, Measure measure)
{
    useMapPath(path);
    double sink = 0;
    std::int64_t lanes = 0;
    for (auto _ : state) {
        lanes += measure(state.range(0), &sink);
        benchmark::DoNotOptimize(sink);
    }
    useBestMapPath();
    state.counters["ns_per_lane"] = benchmark::Counter(
        double(lanes) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const MapPath &path : availableMapPaths()) {
        if (path.target == 0)
            continue; // the plain loop has no vectors to measure
        benchmark::RegisterBenchmark(("BM_Division/" + path.name).c_str(),
                                     [path](benchmark::State &state) {
                                         perLane(state, path, [](std::int64_t n, double *s) {
                                             return HWY_DYNAMIC_DISPATCH(DivideLanes)(n, s);
                                         });
                                     })
            ->Arg(1 << 20);
        benchmark::RegisterBenchmark(("BM_FreeAnchorMix/" + path.name).c_str(),
                                     [path](benchmark::State &state) {
                                         perLane(state, path, [](std::int64_t n, double *s) {
                                             return HWY_DYNAMIC_DISPATCH(FreeAnchorLanes)(n, s);
                                         });
                                     })
            ->Arg(1 << 16);
        benchmark::RegisterBenchmark(("BM_EstimatedFreeAnchorMix/" + path.name).c_str(),
                                     [path](benchmark::State &state) {
                                         perLane(state, path, [](std::int64_t n, double *s) {
                                             return HWY_DYNAMIC_DISPATCH(EstimatedFreeAnchorLanes)(
                                                 n, s);
                                         });
                                     })
            ->Arg(1 << 16);
    }
    return true;
}();

} // namespace
} // namespace trelvan

BENCHMARK_MAIN();
#endif // HWY_ONCE
