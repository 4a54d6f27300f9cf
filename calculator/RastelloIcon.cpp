#include "calculator/RastelloIcon.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/FormParts.h"

QPixmap RastelloIcon(int size)
{
    return DrawnIcon(size, [](QPainter& painter) {
        // A raster of cells shaded like a terrain palette from its north-west
        // corner, the opposite corner under the badge.
        const QColor colours[] = {QColor(0x2E7D32), QColor(0x66BB6A), QColor(0xD4E157), QColor(0xFBC02D),
                                  QColor(0xA1887F)};
        painter.fillRect(QRectF(1, 1, 25, 25), QColor(0x2F3A40));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                painter.fillRect(QRectF(2 + 6 * column, 2 + 6 * row, 5, 5), colours[std::min(row + column, 4)]);

        // The badge: an equals sign in a circle.
        const QColor ink(0x1A237E);
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(24, 24), 6.5, 6.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRect(QRectF(20, 20.5, 8, 2));
        painter.drawRect(QRectF(20, 25.5, 8, 2));
    });
}
