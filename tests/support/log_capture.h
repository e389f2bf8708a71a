#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

// Collects the diagnostic log while it lives, for tests that loop over many inputs and look at
// what was logged rather than expecting one message per call.
class LogCapture
{
public:
    LogCapture()
    {
        takeLines();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList takeLines()
    {
        QMutexLocker lock(&mutex());
        return std::exchange(lines(), {});
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    static QMutex &mutex()
    {
        static QMutex instance;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
};
