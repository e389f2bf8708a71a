#pragma once

#include "core/devices/device_table_model.h"
#include "core/document/document_writer.h"
#include "core/model/device_settings.h"

#include <QDateTime>

// A small installation with a device of every kind, for the document tests.
struct InstallationFixture
{
    InstallationFixture()
    {
        registerSettingsTypes();
        chooseDeviceTypeNames(QStringLiteral("en_US"));
        using namespace DeviceTable;
        using Enums::DeviceType;
        using namespace Qt::StringLiterals;

        const int desk = add(DeviceType::Desk, u"1"_s, u"Operator desk"_s);
        DeskDevice deskRecord;
        deskRecord.responseWaitTime = 45;
        table.setSlot(desk, DeskOrTargetRole, QVariant::fromValue(deskRecord));
        table.setSlot(desk, OutpostResetCodeRole, u"1234"_s);
        ConfAlarmInput relay;
        relay.settings.useCallpointRelay = true;
        relay.settings.relayMode = 1;
        relay.settings.relayTimerSec = 5;
        relay.settings.relayCallpointMac = u"02:00:00:00:00:05"_s;
        ConfAlarmInput consoleBoosters;
        consoleBoosters.settings.boosters = {u"02:00:00:00:00:02"_s};
        consoleBoosters.settings.autoOff = true;
        table.setSlot(desk, InputsRole, inputs({ConfAlarmInput{}, relay, consoleBoosters}));

        const int booster = add(DeviceType::Booster, u"2"_s, u"Amp \"main\""_s);
        table.item(booster, PriorityColumn)->setText(u"3"_s);
        const int boosterS = add(DeviceType::BoosterS, u"3"_s, u"It's \"small\" & <quiet>"_s);
        table.item(boosterS, PriorityColumn)->setText(u"4"_s);
        table.item(boosterS, SettingsColumn)->setText(u"12%"_s);
        const int boosterX = add(DeviceType::BoosterX, u"4"_s, u"Big"_s);
        table.item(boosterX, PriorityColumn)->setText(u"5"_s);
        BoosterXDevice limits;
        limits.overallLineLoad = 300;
        limits.leastSpeakerLoad = 10;
        table.setSlot(boosterX, BoosterMeasurementRole, QVariant::fromValue(limits));

        const int callpoint = add(DeviceType::Callpoint, u"5"_s, u"Gate"_s);
        CallpointDevice callpointRecord;
        callpointRecord.consoleQueue = {u"02:00:00:00:00:01"_s};
        callpointRecord.workMode = 1;
        callpointRecord.openOnFire = true;
        table.setSlot(callpoint, CallpointSettingsRole, QVariant::fromValue(callpointRecord));

        const int evac = add(DeviceType::Evac, u"6"_s, u"Hall"_s);
        table.setSlot(evac, EvacWorkModeRole,
                      QVariant::fromValue(EvacDevice::WorkMode::ButtonPress));
        table.setSlot(evac, MicrophoneDevicesRole, QStringList{u"02:00:00:00:00:01"_s});
        table.setSlot(evac, InvertFireRelayRole, true);
        QList<ConfAlarmInput> evacInputs(10);
        evacInputs[0].settings.boosters = {u"02:00:00:00:00:02"_s, u"02:00:00:00:00:03"_s};
        evacInputs[0].settings.duration = 60;
        evacInputs[0].settings.checkPpkp = true;
        evacInputs[0].message = {ReactionType::Text, u"Fire in \"hall\" & exit"_s, false};
        evacInputs[1].settings.duration = 30; // no amplifiers: left out
        table.setSlot(evac, InputsRole, inputs(evacInputs));

        const int outpost = add(DeviceType::Outpost, u"7"_s, u"Remote"_s);
        table.setSlot(outpost, AlertDevicesRole, QStringList{u"02:00:00:00:00:08"_s});
        QList<ConfAlarmInput> outpostInputs(10);
        outpostInputs[2].settings.duplicateInput = 5;
        outpostInputs[2].settings.boosters = {u"02:00:00:00:00:02"_s};
        outpostInputs[5].settings.duplicateInput = 2; // the second of the pair, no amplifiers
        outpostInputs[8].settings.duration = 30;
        outpostInputs[9].settings.duration = 30;
        table.setSlot(outpost, InputsRole, inputs(outpostInputs));
        table.setSlot(outpost, RemoteNotifyRole,
                      QVariantList{QVariant::fromValue(
                              OutpostRemoteData{u"02:00:00:00:00:0a"_s,
                                                10,
                                                {ReactionType::Text, u"Come <now>"_s, false}})});
        table.setSlot(outpost, IssServerRole, QVariant::fromValue(QHostAddress(u"10.0.0.50"_s)));
        ConfIssIntegrationData reaction;
        reaction.camId = 5;
        reaction.detectorType = Iss::DetectorType::LineCross;
        reaction.zones = {u"02:00:00:00:00:02"_s};
        reaction.zoneType = ReactionType::Text;
        reaction.zoneString = u"Leave"_s;
        reaction.personnelType = ReactionType::VoiceOver;
        table.setSlot(outpost, IssReactionsRole, QVariantList{QVariant::fromValue(reaction)});

        const int civdef = add(DeviceType::Civdef, u"8"_s, u"Sirens"_s);
        table.setSlot(civdef, CivdefAlarmFileRole, u"/alarms/siren.mp3"_s);
        table.setSlot(civdef, LaunchDevicesRole, QStringList{u"02:00:00:00:00:06"_s});

        add(DeviceType::Hub, u"9"_s, u"Switch"_s);

        const int outpost2 = add(DeviceType::Outpost, u"10"_s, u"Second"_s);
        table.setSlot(outpost2, InputsRole, inputs(QList<ConfAlarmInput>(10)));

        const int expander = add(DeviceType::Expander, u"11"_s, u"Extra"_s);
        table.setSlot(expander, DeskOrTargetRole, u"02:00:00:00:00:07"_s);
        QList<ConfAlarmInput> expanderInputs(12);
        expanderInputs[0].settings.duplicateInput = 11;
        expanderInputs[11].settings.duplicateInput = 0;
        expanderInputs[3].settings.duration = 15;
        table.setSlot(expander, InputsRole, inputs(expanderInputs));

        const int sentinel = add(DeviceType::Sentinel, u"12"_s, u"Lines"_s);
        SentinelDevice sentinelRecord;
        sentinelRecord.standByMode2 = SentinelDevice::IndicatorMode::Blink;
        sentinelRecord.link1Deflection = 20;
        sentinelRecord.controlDevice = u"02:00:00:00:00:06"_s;
        sentinelRecord.open2OnCivdef = true;
        table.setSlot(sentinel, SentinelSettingsRole, QVariant::fromValue(sentinelRecord));

        const int assist = add(DeviceType::AssistPanel, u"13"_s, u"Lift"_s);
        AssistDevice assistRecord;
        assistRecord.consoleQueue = {u"02:00:00:00:00:01"_s, u"02:00:00:00:00:0e"_s};
        assistRecord.externalButtonSpeaks = true;
        assistRecord.bannerMode = 2;
        table.setSlot(assist, AssistSettingsRole, QVariant::fromValue(assistRecord));

        add(DeviceType::Helm, u"14"_s, u"PC"_s);

        sources.table = &table;
        sources.workList = buildWorkList(table, false, {});
        sources.commonMessage = {ReactionType::Text, u"All \"out\""_s, false};
        sources.users = {{u"admin"_s,
                          u"abcdefghABCDEFGH$00112233445566778899aabbccddeeff00112233"_s,
                          {},
                          u"2"_s,
                          1}};
        sources.newConfigPassword = sources.confirmConfigPassword = u"cfg"_s;
        sources.creationTime = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 2));
        sources.hashSecret = [](const QString &plain) -> QString {
            return u"SALT$"_s + plain;
        };
    }

    int add(Enums::DeviceType kind, const QString &host, const QString &name)
    {
        DeviceIdentity identity;
        identity.kind = kind;
        identity.address = u"10.0.0."_qs + host;
        identity.mac = u"02:00:00:00:00:"_qs
                + QStringLiteral("%1").arg(host.toInt(), 2, 16, QChar(u'0'));
        identity.serial = u"SN"_qs + host;
        identity.name = name;
        identity.versionMajor = 85;
        return table.applyReport(identity);
    }

    static QVariantList inputs(const QList<ConfAlarmInput> &list)
    {
        QVariantList values;
        for (const ConfAlarmInput &input : list)
            values.append(QVariant::fromValue(input));
        return values;
    }

    DeviceTableModel table;
    DocumentSources sources;
};
