// The file places of an attachment: what a device reads from the attachment an upload builds is
// what the comparison expects that upload to send, place by place.
#include "support/attachment_rows.h"
#include "support/row_records.h"

#include "core/devices/device_table_model.h"
#include "core/iss/attachment.h"
#include "core/iss/attachment_slots.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using AttachmentRows::addRow;
using AttachmentRows::input;
using Enums::DeviceType;
using Action = AttachmentSlots::Sent::Action;
using Kind = AttachmentSlots::Planned::Kind;

// Both sides get the same table, row, work list and common message, so a difference between the
// decoded places and the planned ones comes from the code that makes them.
class TestAttachmentSlots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerSettingsTypes();
        QVERIFY(m_dir.isValid());
        m_fire = m_dir.filePath(u"fire.mp3"_s);
        m_other = m_dir.filePath(u"other.mp3"_s);
        // The two files have the same length but different fill bytes, so a place holding the
        // wrong file fails on its content.
        for (const auto &[path, fill] : {std::pair{m_fire, 'f'}, std::pair{m_other, 'o'}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100, fill));
        }
    }
    void decodedAttachmentIsWhatThePlanSays();
    void notAnAttachment();

private:
    QTemporaryDir m_dir;
    QString m_fire;
    QString m_other;
};

// Sets up one Outpost with every source of files, builds and decodes its attachment, and holds
// each decoded place against the planned one of the same name.
void TestAttachmentSlots::decodedAttachmentIsWhatThePlanSays()
{
    DeviceTableModel table;
    const QString outpostMac = u"02:00:00:00:00:01"_s;
    const QString otherMac = u"02:00:00:00:00:02"_s;
    const QString expanderMac = u"02:00:00:00:00:03"_s;
    const int outpost = addRow(table, DeviceType::Outpost, u"10.0.0.1"_s, outpostMac);
    const int other = addRow(table, DeviceType::Outpost, u"10.0.0.2"_s, otherMac);
    const int expander = addRow(table, DeviceType::Expander, u"10.0.0.3"_s, expanderMac);
    // Every kind of input: a file, a kept file, a text, the line input's audio, nothing chosen.
    RowRecords::change<ModuleSettings>(table, outpost, [&](ModuleSettings &module) {
        module.inputs
                = {input(ReactionType::File, m_fire, false), input(ReactionType::File, {}, true),
                   input(ReactionType::Text, u"Leave"_s, false),
                   input(ReactionType::File, m_fire, false, true),
                   input(ReactionType::File, {}, false)};
        ConfIssIntegrationData moved;
        moved.camId = 4;
        moved.detectorType = Iss::DetectorType::Running;
        moved.zoneType = ReactionType::File;
        moved.zoneString = m_other;
        moved.personnelType = ReactionType::File;
        moved.personnelString = m_other;
        module.iss.reactions = {moved};
        // Moves the personnel file of camera 2, detector 1 (Dwelling) to camera 4, detector 5
        // (Running), the pair of the reaction above. The rename wins over personnelString, while
        // the zone has no rename and sends its file.
        module.iss.personnelRenames = {IssRename{2, 1, 4, 5}};
    });
    RowRecords::change<ModuleSettings>(table, other, [&](ModuleSettings &module) {
        module.remoteNotifications
                = {OutpostRemoteData{outpostMac, 5, {ReactionType::File, m_other, false}}};
    });
    table.setExpanderTarget(expander, outpostMac);
    RowRecords::change<ModuleSettings>(table, expander, [&](ModuleSettings &module) {
        module.inputs
                = {input(ReactionType::File, m_other, false), input(ReactionType::File, {}, true)};
    });
    const WorkList workList = buildWorkList(table, false, {});
    const AlarmMessage common{ReactionType::File, m_fire, false};

    const std::optional<QList<AttachmentSlots::Sent>> sent
            = AttachmentSlots::decode(Attachment::build(table, outpost, workList, common, nullptr));
    // Must come before the loop below, which dereferences the optional.
    QVERIFY(sent);
    const QList<AttachmentSlots::Planned> planned
            = AttachmentSlots::planned(table, outpost, workList, common);
    // Keyed by place, so the order in which decode() returns the places does not matter to the
    // comparison.
    QHash<QString, AttachmentSlots::Sent> bySlot;
    for (const AttachmentSlots::Sent &place : *sent)
        bySlot.insert(place.slot, place);
    // Equal counts, together with the lookup of each planned place below, show that neither side
    // has a place the other lacks.
    QCOMPARE(bySlot.size(), planned.size());
    for (const AttachmentSlots::Planned &place : planned) {
        QVERIFY2(bySlot.contains(place.slot), qPrintable(place.slot));
        // value() returns a copy; binding it to a const reference keeps that copy alive for the
        // whole loop body.
        const AttachmentSlots::Sent &read = bySlot.value(place.slot);
        switch (place.kind) {
        case Kind::File: {
            // The plan gives a path and the attachment gives bytes, so the file is read again here
            // to compare the two.
            QFile file(place.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(read.action, Action::Store);
            QCOMPARE(read.bytes, file.readAll());
            break;
        }
        case Kind::Keep:
            // The plan has one kind for both cases: an empty renamedFrom means the file stays
            // where it is, a filled one names the place it moves from.
            QCOMPARE(read.action, place.renamedFrom.isEmpty() ? Action::Keep : Action::Rename);
            QCOMPARE(read.renamedFrom, place.renamedFrom);
            break;
        // Covers the text, the line input and the input with nothing chosen: the place is still
        // listed, and what it holds is dropped.
        case Kind::None:
            QCOMPARE(read.action, Action::Drop);
            break;
        }
    }
    // The places themselves, as devices name them.
    QStringList slots;
    for (const AttachmentSlots::Planned &place : planned)
        slots.append(place.slot);
    // Fixes names and order: five own inputs, one remote alarm keyed by its sender, two inputs of
    // the Expander, the common message, then zone and personnel of the reaction, eleven in all.
    QCOMPARE(slots,
             (QStringList{u"input/0"_s, u"input/1"_s, u"input/2"_s, u"input/3"_s, u"input/4"_s,
                          u"remote/"_s + otherMac, u"expander/%1/0"_s.arg(expanderMac),
                          u"expander/%1/1"_s.arg(expanderMac), u"common"_s, u"issZone/4/Running"_s,
                          u"issPersonnel/4/Running"_s}));
    QCOMPARE(bySlot.value(u"issPersonnel/4/Running"_s).renamedFrom, u"issPersonnel/2/Dwelling"_s);
}

// Tells apart bytes that are no attachment at all, which give no list, and a proper map with bad
// items, which gives a list of dropped places.
void TestAttachmentSlots::notAnAttachment()
{
    QVERIFY(!AttachmentSlots::decode(QByteArray()));
    QVERIFY(!AttachmentSlots::decode(QByteArrayLiteral("\x83\x01\x02\x03"))); // an array
    // A value that is no Base64 text drops the file instead of storing garbage.
    const std::optional<QList<AttachmentSlots::Sent>> read = AttachmentSlots::decode(
            QCborValue::fromJsonValue(QJsonObject{{u"filesOutpost"_s, QJsonArray{u"@@@"_s, 5}}})
                    .toCbor());
    QVERIFY(read);
    // Both bad items keep their place in the list: "@@@" is text outside the Base64 alphabet, and
    // 5 is neither text nor a boolean.
    QCOMPARE(read->size(), 2);
    QCOMPARE(read->at(0).action, Action::Drop);
    QCOMPARE(read->at(1).action, Action::Drop);
}

QTEST_GUILESS_MAIN(TestAttachmentSlots)
#include "tst_attachment_slots.moc"
