#pragma once

#include <QObject>

#include <functional>

class DeviceTableModel;
class MessageService;
class OperationEngine;
class UsersModel;

// Whether the user edited rows or users since the configuration was last saved or copied to the
// devices. Reports, searches and operations change the table too; only what the user typed or
// chose counts: names, passwords, priorities, settings and the users.
class UnsavedWorkWatch final : public QObject
{
    Q_OBJECT

public:
    // `busy`: a search or an operation runs, whose changes of the table are not the user's.
    UnsavedWorkWatch(const DeviceTableModel &table, const UsersModel &users,
                     const OperationEngine &engine, std::function<bool()> busy,
                     QObject *parent = nullptr);

    bool hasUnsavedWork() const { return m_unsaved; }
    // The configuration was saved to a file, or a file was opened.
    void markSaved() { setUnsaved(false); }
    // Whether the program may close: nothing unsaved, or the user agreed to lose it.
    bool allowsClosing(MessageService &messages) const;

Q_SIGNALS:
    void unsavedWorkChanged(bool unsaved);

private:
    void setUnsaved(bool unsaved);

    std::function<bool()> m_busy;
    bool m_unsaved = false;
};
