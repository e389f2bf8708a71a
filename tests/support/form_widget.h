#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A control of a window or dialog by the object name its form gives it, as a test acting as the
// user finds it. A name the form does not hold (renamed, or of another kind) stops the test
// program with that name, instead of a null pointer crashing it further on.
template<typename Widget> Widget *formWidget(const QObject &parent, const QString &name)
{
    auto *widget = parent.findChild<Widget *>(name);
    if (!widget)
        qFatal("%s has no %s named %s", qPrintable(parent.objectName()),
               Widget::staticMetaObject.className(), qPrintable(name));
    return widget;
}
