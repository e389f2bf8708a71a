/*
 * Builds the configuration document as one string and converts it to UTF-8 at the end. After
 * writeDocument has checked for a table, a short-lived writer adds the devices, the common
 * message, the users and the configuration password, in that order. What differs between kinds of
 * device comes from KindRules, which fills an element that writeDevice puts into the text.
 */
#include "core/document/document_writer.h"

#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"
#include "core/model/secret_hash.h"

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

class Writer
{
public:
    explicit Writer(const DocumentSources &sources)
        : m_sources(sources)
        , m_table(*sources.table)
    { }

    QByteArray write();

private:
    void writeDevice(int row);
    QString hash(const QString &plain) const
    {
        return m_sources.hashSecret ? m_sources.hashSecret(plain) : hashSecret(plain);
    }

    const DocumentSources &m_sources;
    const DeviceTableModel &m_table;
    QString m_out;
};

QByteArray Writer::write()
{
    m_out += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    m_out += u"<HalvionData CreationTime=\"%1\">\n"_s.arg(
            m_sources.creationTime.toString(u"dd.MM.yyyy HH:mm:ss"_s));
    for (int row : m_sources.workList.rowNumbers())
        writeDevice(row);
    const AlarmMessage &common = m_sources.commonMessage;
    if (common.kind == ReactionType::Text && !common.string.isEmpty())
        m_out += u"   <GlobalAlarm Text=\"%1\"/>\n"_s.arg(escapedText(common.string));
    for (const UsersModel::DocumentUser &user : m_sources.users) {
        // One arg call with all four values fills the places in a single pass, so a user name that
        // contains %2 is not taken for a place.
        m_out += u"   <User Name=%1 Password=%2 Priority=%3 AccessLevel=%4 />\n"_s.arg(
                quotedAttribute(user.name), quotedAttribute(user.password),
                quotedAttribute(user.priority), quotedAttribute(QString::number(user.accessLevel)));
    }
    QString configPassword;
    if (!m_sources.newConfigPassword.isEmpty()) {
        if (m_sources.newConfigPassword == m_sources.confirmConfigPassword)
            configPassword = hash(m_sources.newConfigPassword);
    } else {
        // The held value is already a hash, so it is only turned into text; hashing it again would
        // give one that no longer matches the password.
        configPassword = storedToText(m_sources.heldConfigPassword);
    }
    if (!configPassword.isEmpty())
        m_out += u"   <ConfigurationPassword Value=%1/>\n"_s.arg(quotedAttribute(configPassword));
    m_out += u"</HalvionData>\n"_s;
    return m_out.toUtf8();
}

void Writer::writeDevice(int row)
{
    const DeviceRecord &record = m_table.record(row);
    // The Type is always the key, whatever language the table shows.
    const DeviceType kind = record.kind;
    m_out += u"   <Device Type=\"%1\" Serial=%2 Ip=%3 Mac=%4 Name=%5 "_s.arg(
            deviceTypeKey(kind), quotedAttribute(record.serial), quotedAttribute(record.address),
            quotedAttribute(record.mac), quotedAttribute(record.name));
    KindRules::DeviceElement element;
    KindRules::of(kind).write(record, kind, element,
                              [this](const QString &plain) { return hash(plain); });
    m_out += element.attributes;
    // The template leaves a space after Name, so there is one to remove even when the kind adds no
    // attributes. Attributes that a kind does add must end in a space too, or their closing quote
    // would be cut off.
    m_out.chop(1); // the space after the last attribute
    m_out += element.afterTag;
    if (!element.hasChildren) {
        m_out += u"/>\n"_s;
        return;
    }
    m_out += u">\n"_s + element.children + u"   </Device>\n"_s;
}

} // namespace

QByteArray writeDocument(const DocumentSources &sources)
{
    // The writer's constructor dereferences the table, so this test has to come first.
    if (!sources.table)
        return {};
    return Writer(sources).write();
}
