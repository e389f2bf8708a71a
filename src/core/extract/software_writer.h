#pragma once

#include <QCoreApplication>
#include <QString>

class MessageService;

// Writes a carried file into a folder, byte for byte: through a temporary file in that folder
// that replaces the target only when it is complete, so a full disk or a failed write never
// leaves a partial file behind; an existing file is replaced only when the user agrees.
class SoftwareWriter
{
    Q_DECLARE_TR_FUNCTIONS(SoftwareWriter)

public:
    enum class Outcome { Written, Declined, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString path; // the target file
        QString error; // for Failed: what went wrong, naming the file
    };

    // Bytes are copied in pieces of this size, so a large archive is never held twice.
    static constexpr qint64 chunkBytes = 1 << 20;

    explicit SoftwareWriter(MessageService &messages);

    Result write(const QString &resource, const QString &folder, const QString &fileName);

    // The name the console program is written under in `folder`: the name of a console program
    // already there ("Helm.exe" or "Helm", exact case; the first plain file found), else
    // "Helm.exe".
    static QString consoleProgramName(const QString &folder);

private:
    MessageService &m_messages;
};
