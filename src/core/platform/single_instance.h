#pragma once

#include <QLockFile>
#include <QString>

// One running program per user: a lock file in the per-user runtime folder. The running program
// writes the port its devices report to beside it, so that a second start can say where it runs.
class SingleInstance
{
public:
    // The per-user runtime folder (the temporary folder when the platform has none).
    static QString defaultFolder();

    explicit SingleInstance(const QString &folder = defaultFolder());

    // False when another program holds the lock (a lock left by a program that died is taken
    // over).
    bool acquire();
    // Written once the configuration port listens.
    void publishPort(quint16 port);
    // The port the running program published; 0 when it is not known.
    quint16 runningPort() const;

private:
    QString m_portFile;
    QLockFile m_lock;
};
