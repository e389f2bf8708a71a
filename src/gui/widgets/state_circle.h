#pragma once

#include <QColor>
#include <QPixmap>

// The 12 × 12 filled circle, antialiased on a transparent ground, that shows a state beside a
// button, a row or a label: green when on (set, running, enabled), red when off; a state of its
// own takes its own colour.
QPixmap stateCircle(bool on);
QPixmap stateCircle(const QColor &colour);
