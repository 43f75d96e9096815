#pragma once

#include "imageio/image.h"

#include <QImage>

namespace trelvan {

// Pulls every colour toward the grey level 192 by `weight`; the greyed
// toolbar pictures of disabled buttons. Alpha is kept, so transparent pixels
// stay transparent. A pixel equal to `ignore` passes unchanged.
class GrayFilter
{
public:
    GrayFilter() = default;
    explicit GrayFilter(double weight, Pixel ignore = 0) : weight(weight), ignore(ignore) {}

    Pixel filterRGB(int x, int y, Pixel pixel) const;
    QImage filter(const QImage &image) const;

    double weight = 0.0;
    Pixel ignore = 0;
};

} // namespace trelvan
