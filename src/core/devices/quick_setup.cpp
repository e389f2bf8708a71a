#include "core/devices/quick_setup.h"

#include "core/common/device_kinds.h"
#include "core/common/message_service.h"
#include "core/devices/device_editing.h"
#include "core/devices/device_table_model.h"
#include "core/devices/module_editing.h"
#include "core/model/alarm_input.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

constexpr int testDuration = 5; // seconds every test input plays
constexpr int testNotificationDelay = 5;

QStringList withoutDuplicates(const QStringList &macs)
{
    QStringList unique;
    for (const QString &mac : macs) {
        if (!unique.contains(mac))
            unique.append(mac);
    }
    return unique;
}

QList<ConfAlarmInput> storedInputs(const DeviceTableModel &table, int row, int count)
{
    QList<ConfAlarmInput> inputs;
    const QVariantList stored = table.slot(row, InputsRole).toList();
    for (const QVariant &value : stored)
        inputs.append(value.value<ConfAlarmInput>());
    inputs.resize(count);
    return inputs;
}

void storeInputs(DeviceTableModel &table, int row, QList<ConfAlarmInput> inputs)
{
    QVariantList list;
    for (ConfAlarmInput &input : inputs) {
        ModuleEditing::syncText(input);
        list.append(QVariant::fromValue(input));
    }
    table.setSlot(row, InputsRole, list);
}

// Every input plays its numbered test file on all amplifiers for a few seconds.
void fillTestInputs(QList<ConfAlarmInput> &inputs, const QStringList &amplifiers,
                    const std::function<QString(int number)> &fileOf)
{
    for (int i = 0; i < inputs.size(); ++i) {
        ConfAlarmInput &input = inputs[i];
        input.message.kind = ReactionType::File;
        input.message.string = fileOf(i + 1);
        input.settings.boosters = amplifiers;
        input.settings.duration = testDuration;
    }
}

} // namespace

QuickSetup::Defaults QuickSetup::gather(const DeviceTableModel &table, const WorkList &workList)
{
    Defaults defaults;
    for (int row = 0; row < table.rowCount(); ++row) {
        const DeviceType kind = table.kindOf(row);
        const QString mac = table.textOf(row, MacColumn);
        if (isAmplifier(kind) && !mac.isEmpty())
            defaults.amplifiers.append(mac);
        // An empty MAC is no console a call point could call.
        if ((kind == DeviceType::Desk || kind == DeviceType::Helm) && !mac.isEmpty())
            defaults.consoles.append(mac);
        if (defaults.controllingDevice.isEmpty() && !mac.isEmpty()
            && (kind == DeviceType::Evac || kind == DeviceType::Outpost
                || kind == DeviceType::Civdef))
            defaults.controllingDevice = mac;
    }
    int outposts = 0;
    for (int row : workList.rowNumbers()) {
        if (table.kindOf(row) == DeviceType::Outpost)
            ++outposts;
    }
    defaults.severalOutposts = outposts > 1;
    return defaults;
}

QString QuickSetup::defaultName(const DeviceTableModel &table, int row)
{
    const QString serial = table.textOf(row, SerialColumn);
    if (!serial.isEmpty())
        return serial;
    const QString address = table.textOf(row, AddressColumn);
    return deviceTypeDisplayName(table.kindOf(row)) + u' ' + address.section(u'.', -1);
}

QString QuickSetup::testNotificationText(int fromOutpost, int toOutpost)
{
    // Sent to the devices as the notification's text, the same in every language of the window.
    return u"Test notification from remote module %1 to remote module %2"_s.arg(
            QString::number(fromOutpost), QString::number(toOutpost));
}

QuickSetup::Outcome QuickSetup::run(DeviceTableModel &table, UsersModel &users,
                                    const QList<int> &rows, const WorkList &workList, Form form,
                                    const QString &autofillPath, Common common)
{
    const Defaults defaults = gather(table, workList);
    const bool test = form == Form::Test;
    const QString base = autofillPath;
    const QStringList consoleQueue = withoutDuplicates(defaults.consoles);

    // The Outposts of the table in table order: each test notification names its target by MAC and
    // both ends by their number among them.
    QList<int> outpostRows;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.kindOf(row) == DeviceType::Outpost)
            outpostRows.append(row);
    }

    Outcome outcome;
    for (int row : rows) {
        if (row < 0 || row >= table.rowCount() || !table.item(row, SettingsColumn))
            continue;
        const DeviceType kind = table.kindOf(row);
        bool filled = true;
        switch (kind) {
        case DeviceType::Desk: {
            QList<ConfAlarmInput> inputs(inputCountOf(kind));
            inputs.first().message.kind = ReactionType::File;
            storeInputs(table, row, inputs);
            table.setSlot(row, OutpostResetCodeRole, QString());
            table.setCellText(row, PriorityColumn, QString());
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        }
        case DeviceType::Booster:
        case DeviceType::BoosterM:
        case DeviceType::BoosterL:
        case DeviceType::BoosterS:
            table.setCellText(row, PriorityColumn, u"1"_s);
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        case DeviceType::BoosterX: {
            table.setCellText(row, PriorityColumn, u"1"_s);
            BoosterXDevice limits;
            limits.minPriority = 1;
            limits.overallLineLoad = -1;
            limits.leastSpeakerLoad = -1;
            table.setSlot(row, BoosterMeasurementRole, QVariant::fromValue(limits));
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        }
        case DeviceType::Callpoint: {
            CallpointDevice record = DeviceEditing::callpoint(table, row);
            record.hiddenCalls = true;
            record.controlDevice = defaults.controllingDevice;
            if (record.responseWaitTime < 1)
                record.responseWaitTime = 30;
            if (record.queueCallCycles < 1)
                record.queueCallCycles = 1;
            record.consoleQueue = consoleQueue;
            if (!DeviceEditing::storeCallpoint(table, row, record) && outcome.warning.isEmpty())
                outcome.warning = tr("Desk list is empty");
            break;
        }
        case DeviceType::AssistPanel: {
            AssistDevice record = DeviceEditing::assist(table, row);
            record.hiddenCalls = true;
            record.externalButtonSpeaks = false; // the external button notifies, never calls
            record.bannerMode = 2;
            record.consoleQueue = consoleQueue;
            if (!DeviceEditing::storeAssist(table, row, record) && outcome.warning.isEmpty())
                outcome.warning = tr("Desk list is empty");
            break;
        }
        case DeviceType::Sentinel: {
            SentinelDevice record = DeviceEditing::sentinel(table, row);
            record.standByMode1 = SentinelDevice::IndicatorMode::Off;
            record.activeMode1 = SentinelDevice::IndicatorMode::Glow;
            record.standByMode2 = SentinelDevice::IndicatorMode::Glow;
            record.activeMode2 = SentinelDevice::IndicatorMode::Blink;
            record.open1OnFire = true;
            record.open2OnCivdef = true;
            if (!defaults.controllingDevice.isEmpty())
                record.controlDevice = defaults.controllingDevice;
            DeviceEditing::storeSentinel(table, row, record);
            break;
        }
        case DeviceType::Helm:
            table.setCellText(row, PriorityColumn, QString());
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        case DeviceType::Evac:
        case DeviceType::Outpost: {
            if (!test) {
                filled = false;
                break;
            }
            QList<ConfAlarmInput> inputs = storedInputs(table, row, inputCountOf(kind));
            fillTestInputs(inputs, defaults.amplifiers, [&base](int number) {
                if (number - 1 == ModuleEditing::personalEntry)
                    return u"%1/Outpost/personal.mp3"_s.arg(base);
                if (number - 1 == ModuleEditing::commonMessageEntry)
                    return u"%1/Outpost/common.mp3"_s.arg(base);
                return u"%1/Outpost/%2.mp3"_s.arg(base, QString::number(number));
            });
            storeInputs(table, row, inputs);
            if (kind == DeviceType::Outpost) {
                if (defaults.severalOutposts && common.message.string.isEmpty()) {
                    common.message.kind = ReactionType::File;
                    common.message.string = u"%1/Outpost/global.mp3"_s.arg(base);
                    common.severalOutposts = true;
                }
                // One numbered text notification to every other Outpost of the table.
                const int from = int(outpostRows.indexOf(row)) + 1;
                QVariantList notifications;
                for (int i = 0; i < outpostRows.size(); ++i) {
                    const int other = outpostRows.at(i);
                    if (other == row)
                        continue;
                    OutpostRemoteData notification;
                    notification.targetMac = table.textOf(other, MacColumn);
                    notification.delay = testNotificationDelay;
                    notification.message.kind = ReactionType::Text;
                    notification.message.string = testNotificationText(from, i + 1);
                    notifications.append(QVariant::fromValue(notification));
                }
                table.setSlot(row, RemoteNotifyRole, notifications);
            }
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        }
        case DeviceType::Civdef:
            if (!test) {
                filled = false;
                break;
            }
            table.setSlot(row, CivdefAlarmFileRole, u"%1/Outpost/1.mp3"_s.arg(base));
            table.setSlot(row, CivdefSendFileRole, true);
            table.setCellText(row, SettingsColumn, u"+"_s);
            break;
        case DeviceType::Expander: {
            if (!test) {
                filled = false;
                break;
            }
            QList<ConfAlarmInput> inputs = storedInputs(table, row, inputCountOf(kind));
            fillTestInputs(inputs, defaults.amplifiers, [&base](int number) {
                return u"%1/Expander/%2.mp3"_s.arg(base, QString::number(number));
            });
            storeInputs(table, row, inputs);
            if (!outpostRows.isEmpty()) {
                table.setExpanderTarget(row, table.textOf(outpostRows.first(), MacColumn));
                table.setCellText(row, SettingsColumn, u"+"_s);
            }
            break;
        }
        default: // Hub and any other kind: nothing to set
            filled = false;
            break;
        }
        if (filled)
            outcome.filledRows.append(row);
        if (table.textOf(row, NameColumn).isEmpty())
            table.setCellText(row, NameColumn, defaultName(table, row));
    }
    users.fillDefaultUsers(test);
    return outcome;
}

bool QuickSetup::confirmReplacingUsers(const UsersModel &users, MessageService &messages)
{
    bool withPasswords = false;
    for (int row = 0; row < users.userCount() && !withPasswords; ++row) {
        const QStandardItem *password = users.item(row, UsersModel::PasswordColumn);
        withPasswords = password
                && (!password->text().isEmpty()
                    || !password->data(UsersModel::StoredPasswordRole).toByteArray().isEmpty());
    }
    if (!withPasswords)
        return true;
    return messages.show(MessageService::Icon::Question, tr("Confirmation"),
                         tr("The users table holds users with passwords. The quick setup replaces "
                            "them with its default users.\nContinue?"),
                         {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}
