#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a simulated device keeps, as a real device keeps its files. With a folder it survives
// restarts (configuration.xml, attachment.bin and state.json in it); without, it lives in memory.
class DeviceState
{
public:
    explicit DeviceState(QString folder = {});

    void load();
    bool save() const;

    QByteArray configuration; // the configuration document, empty when none
    QByteArray attachment; // the attachment or alarm file that came with it
    // The alarm files it holds, by their place (AttachmentSlots), as SHA-256 digests in
    // hexadecimal. A new configuration's attachment replaces them; a file kept stays.
    QJsonObject fileDigests;
    QString configHash; // identifies the configuration; empty when none
    QByteArray configPassword; // raw salted hash protecting the device; empty when none
    QJsonObject network; // the last network settings received
    QJsonArray voices; // the speech voices the device holds
    int measuredChannels = 0; // the channel mask of the last line measurement asked for

private:
    QString m_folder;
};
