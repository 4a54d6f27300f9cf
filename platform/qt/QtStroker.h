#pragma once
// Qt's raster engine keeps one stroker per image for outlines wider than a
// pixel. A solid stroke tells it whether its path is an open polyline, and
// dashed strokes, which cut their path into pieces for that same stroker,
// go on with whatever the last solid stroke told it: after a wide solid
// polyline, a dash that ends where it began is capped rather than joined,
// which with flat caps and mitred joins covers other pixels, and a dash of
// no length draws a cap towards the points of an earlier stroke. What a
// dashed outline covers would depend on what the image was painted with
// before. A closed solid stroke puts the stroker back to closed paths, as a
// fresh image has it.
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

// Strokes a closed triangle two pixels wide beyond the image's top left
// corner, where nothing is painted; the painter's pen, brush and transform
// stay as they were.
inline void ResetDashStroker(QPainter& painter)
{
    QPainterPath triangle;
    triangle.moveTo(-64, -64);
    triangle.lineTo(-60, -64);
    triangle.lineTo(-60, -60);
    triangle.closeSubpath();
    const QTransform transform = painter.transform();
    const bool transformed = !transform.isIdentity();
    if (transformed) painter.resetTransform();
    painter.strokePath(triangle, QPen(Qt::black, 2));
    if (transformed) painter.setTransform(transform);
}
