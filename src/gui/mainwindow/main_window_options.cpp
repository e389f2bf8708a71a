/*
 * Builds the window's start options from environment variables, beginning with the struct's
 * defaults and replacing a field where its variable gives a usable value.
 */
#include "gui/mainwindow/main_window_options.h"

#include "core/common/ipv4_text.h"
#include "core/devices/fake_devices.h"

#include <QDebug>

using namespace Qt::StringLiterals;

MainWindowOptions MainWindowOptions::fromEnvironment(const QProcessEnvironment &environment)
{
    MainWindowOptions options;
    bool ok = false;
    const int port = environment.value(u"HALVION_CONFIGURATION_PORT"_s).toInt(&ok);
    // The range is checked before the narrowing to quint16, which would turn 70000 into 4464. Text
    // such as "abc" or a port out of range leaves 6000 in place, while 0 is accepted.
    if (ok && port >= 0 && port <= 65535)
        options.configurationPort = quint16(port);
    options.autofillPath = environment.value(u"AUTOFILL_PATH"_s);
    options.selectionEnabled = environment.contains(u"SELECTABLE_DEVICES"_s);
    if (environment.contains(u"FAKE_DEVICES"_s)) {
        // The variable is a switch; its value is not a path.
        options.fakeDevicesFile = environment.value(u"HALVION_FAKE_DEVICES_FILE"_s);
        if (options.fakeDevicesFile.isEmpty())
            options.fakeDevicesFile = FakeDevices::defaultFilePath();
    }
    if (environment.contains(u"HALVION_REFRESH_ADDRESS"_s)) {
        const QString text = environment.value(u"HALVION_REFRESH_ADDRESS"_s);
        if (const std::optional<QHostAddress> address = parseTypedIpv4(text)) {
            options.refreshProbeTargets = QList<QHostAddress>{*address};
        } else {
            // Asked not to broadcast: a mistyped address never falls back to broadcasting.
            qWarning("HALVION_REFRESH_ADDRESS=%s is no IPv4 address: \"Refresh\" probes nothing",
                     qPrintable(text));
            // An empty list is not the same as no value: no value means broadcasting, an empty
            // list means no targets.
            options.refreshProbeTargets = QList<QHostAddress>();
        }
    }
    return options;
}
