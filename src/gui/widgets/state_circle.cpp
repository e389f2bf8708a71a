/*
 * Paints the state dot; the on/off overload merely picks its colour.
 */
#include "gui/widgets/state_circle.h"

#include <QPainter>

QPixmap stateCircle(bool on)
{
    return stateCircle(on ? QColor(0, 200, 0) : QColor(220, 0, 0));
}

QPixmap stateCircle(const QColor &colour)
{
    constexpr int size = 12;
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so the corners need clearing first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(0, 0, size, size);
    return pixmap;
}
