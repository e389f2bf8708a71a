#pragma once

#include <QProxyStyle>

// The platform style with mnemonic letters always underlined and the KDE order of dialog buttons.
class MyProxyStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
