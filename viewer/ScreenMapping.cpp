/*
 * Builds a mapping from a view and a layer transform, takes the direct path when both transforms
 * are exact identities, and maps rectangles corner by corner.
 */
#include "viewer/ScreenMapping.h"

#include "platform/CheckedMath.h"
#include "viewer/MView.h"

namespace {

bool IsIdentity(const TAffineTransform& t)
{
    // Compares exactly, so a coefficient that is off by any rounding keeps the full transform
    // path.
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.e == 0 && t.f == 0;
}

} // namespace

TScreenMapping::TScreenMapping(const TMView& view, const TAffineTransform& layerToMap)
    : LayerToMap(layerToMap), DocToView(view.GetDocToView()), OriginX(view.GetOriginX()),
      OriginY(view.GetOriginY()), Scale(view.GetScale()), Height(view.GetViewHeight()),
      Direct(IsIdentity(layerToMap) && IsIdentity(view.GetDocToView()))
{
}

TRect TScreenMapping::operator()(const TDoubleRect& r) const
{
    const QPoint a = (*this)(TDoublePoint{r.X1, r.Y1});
    const QPoint b = (*this)(TDoublePoint{r.X2, r.Y2});
    return TRect{a.x(), a.y(), b.x(), b.y()};
}

bool TScreenMapping::KeepsAxes() const
{
    // Only b and c mix x into y or y into x, so zeros there keep edges axis-parallel.
    return LayerToMap.b == 0 && LayerToMap.c == 0 && DocToView.b == 0 && DocToView.c == 0;
}

std::int32_t TScreenMapping::RoundOutside(double v)
{
    return RoundToInt(v);
}
