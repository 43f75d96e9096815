#include "render/warpframe.h"

#include "project/workset.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace trelvan {

namespace {

// (t2 × a + t1 × b) / 100.0: the products and the sum in integers (wide
// enough for any point), one division in double precision.
double between(int t2, std::int32_t a, int t1, std::int32_t b)
{
    return double(std::int64_t(t2) * a + std::int64_t(t1) * b) / 100.0;
}

} // namespace

WarpFrame::WarpFrame(const Workset &ws, int k, int t) : width(ws.width), height(ws.height)
{
    const KeyFrame &f0 = ws.frame(k);
    const KeyFrame &f1 = ws.frame(k + 1);
    const int t1 = t;
    const int t2 = 100 - t;

    for (int i = 0; i < ws.nPoint; ++i) {
        if (ws.isBoundaryPoint(i))
            continue;
        const Point a = f0.point[std::size_t(i)];
        const Point b = f1.point[std::size_t(i)];
        px.push_back(between(t2, a.x, t1, b.x));
        py.push_back(between(t2, a.y, t1, b.y));
        p0x.push_back(a.x);
        p0y.push_back(a.y);
        p1x.push_back(b.x);
        p1y.push_back(b.y);
    }
    nFree = int(px.size());

    nBound = ws.nBound;
    for (int b = 0; b < nBound; ++b) {
        const std::size_t i = std::size_t(ws.boundStart[std::size_t(b)]);
        const std::size_t j = std::size_t(ws.boundEnd[std::size_t(b)]);
        const Point A0 = f0.point[i], A1 = f1.point[i];
        const Point B0 = f0.point[j], B1 = f1.point[j];
        const double Ax = between(t2, A0.x, t1, A1.x);
        const double Ay = between(t2, A0.y, t1, A1.y);
        const double Bx = between(t2, B0.x, t1, B1.x);
        const double By = between(t2, B0.y, t1, B1.y);
        const double Dx = Bx - Ax;
        const double Dy = By - Ay;
        ax.push_back(Ax);
        ay.push_back(Ay);
        bx.push_back(Bx);
        by.push_back(By);
        dx.push_back(Dx);
        dy.push_back(Dy);
        len2.push_back(Dx * Dx + Dy * Dy);
        invLen2.push_back(len2.back() == 0.0 ? 0.0 : 1.0 / len2.back());
        a0x.push_back(A0.x);
        a0y.push_back(A0.y);
        b0x.push_back(B0.x);
        b0y.push_back(B0.y);
        a1x.push_back(A1.x);
        a1y.push_back(A1.y);
        b1x.push_back(B1.x);
        b1y.push_back(B1.y);
    }

    for (int i = 0; i < nFree; ++i) {
        const std::size_t a = std::size_t(i);
        freeShift.insert(freeShift.end(),
                         {p0x[a] - px[a], p0y[a] - py[a], p1x[a] - px[a], p1y[a] - py[a]});
    }
    for (int i = 0; i < nBound; ++i) {
        const std::size_t b = std::size_t(i);
        const double shiftA[4] = {a0x[b] - ax[b], a0y[b] - ay[b], a1x[b] - ax[b], a1y[b] - ay[b]};
        const double shiftB[4] = {b0x[b] - bx[b], b0y[b] - by[b], b1x[b] - bx[b], b1y[b] - by[b]};
        boundShift.insert(boundShift.end(), std::begin(shiftA), std::end(shiftA));
        boundShift.insert(boundShift.end(), std::begin(shiftB), std::end(shiftB));
        for (int c = 0; c < 4; ++c)
            boundShift.push_back(shiftB[c] - shiftA[c]);
    }
    for (const std::vector<double> *coordinates :
         {&px, &py, &p0x, &p0y, &p1x, &p1y, &ax, &ay, &bx, &by, &a0x, &a0y, &b0x, &b0y, &a1x, &a1y,
          &b1x, &b1y}) {
        for (double c : *coordinates)
            largestCoordinate = std::max(largestCoordinate, std::abs(c));
    }
}

MapScratch::MapScratch(const WarpFrame &frame)
    : w(std::size_t(frame.anchorCount())), q0x(w.size()), q0y(w.size()), q1x(w.size()),
      q1y(w.size()), laneW(w.size() * kMaxLanes), laneU(w.size() * kMaxLanes),
      rowTerm(std::size_t(frame.nBound)), rowEy2(w.size()), rowEy2B(std::size_t(frame.nBound)),
      rowEyA(std::size_t(frame.nBound)), laneEnd(std::size_t(frame.nBound)),
      rowEnds(std::size_t(frame.nBound))
{
}

EndRanges boundaryEndRanges(const WarpFrame &f, int b, double rowTerm, double qx, int step,
                            int count)
{
    const std::size_t i = std::size_t(b);
    // The numerator of the fraction, with the operations of the row mapping.
    auto num = [&](int x) { return (double(x * step) + qx - f.ax[i]) * f.dx[i] + rowTerm; };
    // The first sample in [0, count) at which `holds` turns true (it stays
    // true after), count if none.
    auto firstWhere = [&](auto holds) {
        int lo = 0, hi = count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (holds(num(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    constexpr int kAll = std::numeric_limits<int>::max();
    const double len2 = f.len2[i];
    EndRanges r;
    if (len2 == 0.0) {
        r = {0, kAll, kAll, kAll}; // its anchor is end A
    } else if (f.dx[i] > 0.0) {
        r = {0, firstWhere([](double n) { return n > 0.0; }),
             firstWhere([&](double n) { return n >= len2; }), kAll};
    } else if (f.dx[i] < 0.0) {
        r = {firstWhere([](double n) { return n <= 0.0; }), kAll, 0,
             firstWhere([&](double n) { return n < len2; })};
    } else {
        const double n = num(0);
        r = {n <= 0.0 ? 0 : kAll, kAll, n >= len2 ? 0 : kAll, kAll};
    }
    return r;
}

SourcePixels mapSample(const WarpFrame &f, double sx, double sy, MapScratch &m)
{
    const int nFree = f.nFree;
    const int n = f.anchorCount();
    double W = 0.0, Sx = 0.0, Sy = 0.0;
    int snapped = -1;
    double snapX = 0.0, snapY = 0.0;

    // Weights in anchor order; the key frame positions of each anchor are
    // kept for the weighted sums below.
    for (int a = 0; a < n; ++a) {
        double qx, qy;
        if (a < nFree) {
            qx = f.px[std::size_t(a)];
            qy = f.py[std::size_t(a)];
            m.q0x[std::size_t(a)] = f.p0x[std::size_t(a)];
            m.q0y[std::size_t(a)] = f.p0y[std::size_t(a)];
            m.q1x[std::size_t(a)] = f.p1x[std::size_t(a)];
            m.q1y[std::size_t(a)] = f.p1y[std::size_t(a)];
        } else {
            const std::size_t b = std::size_t(a - nFree);
            const double L = f.len2[b];
            const double u =
                L == 0.0 ? -1.0 : ((sx - f.ax[b]) * f.dx[b] + (sy - f.ay[b]) * f.dy[b]) / L;
            if (u < 0.0) {
                qx = f.ax[b];
                qy = f.ay[b];
                m.q0x[std::size_t(a)] = f.a0x[b];
                m.q0y[std::size_t(a)] = f.a0y[b];
                m.q1x[std::size_t(a)] = f.a1x[b];
                m.q1y[std::size_t(a)] = f.a1y[b];
            } else if (u > 1.0) {
                qx = f.bx[b];
                qy = f.by[b];
                m.q0x[std::size_t(a)] = f.b0x[b];
                m.q0y[std::size_t(a)] = f.b0y[b];
                m.q1x[std::size_t(a)] = f.b1x[b];
                m.q1y[std::size_t(a)] = f.b1y[b];
            } else {
                const double v = 1.0 - u;
                qx = v * f.ax[b] + u * f.bx[b];
                qy = v * f.ay[b] + u * f.by[b];
                m.q0x[std::size_t(a)] = v * f.a0x[b] + u * f.b0x[b];
                m.q0y[std::size_t(a)] = v * f.a0y[b] + u * f.b0y[b];
                m.q1x[std::size_t(a)] = v * f.a1x[b] + u * f.b1x[b];
                m.q1y[std::size_t(a)] = v * f.a1y[b] + u * f.b1y[b];
            }
        }
        const double ex = qx - sx;
        const double ey = qy - sy;
        const double d2 = ex * ex + ey * ey;
        if (d2 < kSnapDistance2) {
            snapped = a;
            snapX = qx;
            snapY = qy;
            break;
        }
        const double wn = 1.0 / d2;
        m.w[std::size_t(a)] = wn;
        W += wn;
        Sx += wn * qx;
        Sy += wn * qy;
    }

    double X0, Y0, X1, Y1, Ex, Ey;
    if (snapped >= 0) {
        // This anchor alone: weight 1, weighted position its own.
        const std::size_t a = std::size_t(snapped);
        X0 = m.q0x[a];
        Y0 = m.q0y[a];
        X1 = m.q1x[a];
        Y1 = m.q1y[a];
        Ex = snapX - sx;
        Ey = snapY - sy;
    } else {
        const double Mx = Sx / W;
        const double My = Sy / W;
        X0 = Y0 = X1 = Y1 = 0.0;
        for (std::size_t a = 0; a < std::size_t(n); ++a) {
            const double wn = m.w[a] / W;
            X0 += wn * m.q0x[a];
            Y0 += wn * m.q0y[a];
            X1 += wn * m.q1x[a];
            Y1 += wn * m.q1y[a];
        }
        Ex = Mx - sx;
        Ey = My - sy;
    }
    return {toPixelIndex(X0 - Ex, f.width), toPixelIndex(Y0 - Ey, f.height),
            toPixelIndex(X1 - Ex, f.width), toPixelIndex(Y1 - Ey, f.height)};
}

} // namespace trelvan
