#pragma once
// The screen pixel of a layer point: through the layer's transform into map
// units, through the view's document transform, then scaled from the view's
// origin and rounded, halves to even. One mapping serves every drawing of
// vector objects, so that a point lands on the same pixel whichever way it
// is drawn.
#include <QPoint>
#include <cstdint>

#include "geodata/Geometry.h"
#include "platform/WinTypes.h"

class TMView;

class TScreenMapping {
public:
    TScreenMapping(const TMView& view, const TAffineTransform& layerToMap);

    // Inlined: it runs for every point of every object in view.
    [[gnu::always_inline]] QPoint operator()(const TDoublePoint& p) const
    {
        if (Direct) return Pixel(p.x, p.y);
        const double mx = LayerToMap.a * p.x + LayerToMap.b * p.y + LayerToMap.e;
        const double my = LayerToMap.c * p.x + LayerToMap.d * p.y + LayerToMap.f;
        const double vx = DocToView.a * mx + DocToView.b * my + DocToView.e;
        const double vy = DocToView.c * mx + DocToView.d * my + DocToView.f;
        return Pixel(vx, vy);
    }

    // The corners (X1, Y1) and (X2, Y2) of a rectangle, as Left/Top and
    // Right/Bottom, not normalised.
    TRect operator()(const TDoubleRect& r) const;

    // Whether both transforms keep the axes, so that the bounds of points
    // map to the bounds of their pixels.
    bool KeepsAxes() const;

private:
    [[gnu::always_inline]] QPoint Pixel(double vx, double vy) const
    {
        return QPoint(Round((vx - OriginX) * Scale), Round(Height - (vy - OriginY) * Scale));
    }

    // Adding and taking away 1.5 * 2^52 leaves a double of magnitude below
    // 2^51 rounded to an integer in the current rounding mode, as nearbyint
    // does; values beyond the 32-bit range raise the range error.
    [[gnu::always_inline]] static std::int32_t Round(double v)
    {
        constexpr double kShift = 6755399441055744.0;
        if (!(v > -2147483648.5 && v < 2147483647.5)) [[unlikely]]
            return RoundOutside(v);
        const double r = (v + kShift) - kShift;
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) [[unlikely]]
            return RoundOutside(v);
        return static_cast<std::int32_t>(r);
    }
    [[gnu::noinline, gnu::cold]] static std::int32_t RoundOutside(double v);

    TAffineTransform LayerToMap;
    TAffineTransform DocToView;
    double OriginX, OriginY, Scale, Height;
    // Both transforms are the identity, which maps a finite coordinate onto
    // itself (or a zero onto the other zero, which rounds alike); a
    // coordinate that is not finite ends in the range error either way.
    bool Direct;
};
