#pragma once

#include <QColor>
#include <QString>

// 0.299 R + 0.587 G + 0.114 B with the components as fractions 0..1.
double colourBrightness(const QColor &colour);
// ":/dark.qss" for a window colour darker than half, ":/light.qss" otherwise.
QString styleSheetResourceFor(const QColor &windowColour);
// The whole resource as UTF-8 text; empty when it cannot be opened.
QString readStyleSheet(const QString &resourcePath);
