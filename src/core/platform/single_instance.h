#pragma once

#include <QString>

// One running program per user: a lock on a file in the per-user runtime folder, which the system
// lets go when the program ends however it ends. The running program writes the port its devices
// report to beside it, so that a second start can say where it runs. Neither file is flushed to
// the disk: they only matter while the program runs, and a flush cost the start-up milliseconds
// before its first paint where the folder is on a busy disk.
class SingleInstance
{
public:
    // The per-user runtime folder (the temporary folder when the platform has none).
    static QString defaultFolder();

    explicit SingleInstance(const QString &folder = defaultFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False when another program holds the lock (a lock left by a program that died is taken
    // over).
    bool acquire();
    // Written once the configuration port listens.
    void publishPort(quint16 port);
    // The port the running program published; 0 when it is not known.
    quint16 runningPort() const;

private:
    QString m_portFile;
    QString m_lockFile;
    int m_lockDescriptor = -1; // open and locked while this program holds the lock
};
