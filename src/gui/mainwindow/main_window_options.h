#pragma once

#include "core/link/link_timing.h"
#include "core/platform/scan_settings.h"

#include <QHostAddress>
#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QString>

#include <optional>

class DocumentViewer;
class FileDialogService;
class MessageService;
class RunKeys;

// What the main window is started with. The program takes them from its environment; tests and
// the demonstration run move the configuration port, shorten the timing, bind the link to a
// chosen address and answer the questions themselves.
struct MainWindowOptions
{
    quint16 configurationPort = 6000;
    LinkTiming timing;
    // The address the link sockets are bound to instead of the interface choice.
    std::optional<QHostAddress> bindAddress;
    MessageService *messages = nullptr; // message boxes when null
    FileDialogService *files = nullptr; // file dialogs when null
    DocumentViewer *viewer = nullptr; // the system's viewer when null
    const RunKeys *keys = nullptr; // this run's own keys when null

    // Base folder of the quick setup's default alarm-file paths (empty: none).
    QString autofillPath;
    // Several devices can be selected from the start.
    bool selectionEnabled = false;
    // The fake device list read at the end of every search (empty: none).
    QString fakeDevicesFile;
    // The voice repository's address instead of the settings file's; certificates trusted
    // beside the system's for it (a test's own server).
    QString voiceRepository;
    QList<QSslCertificate> voiceCaCertificates;
    // The language the window was started in ("en", "ru"; empty: not known), marked in the
    // language menu.
    QString language;
    // The journal while no site file is open (empty: the one in this user's data folder).
    QString journalFile;
    // How many devices an operation contacts at once (1: one after another).
    int concurrentDevices = defaultConcurrentDevices;
    // A range search probes one address every 200 ms instead of many at once.
    bool pacedRangeProbe = false;
    // Where "Refresh" sends its probe; none given: the broadcast address. The demonstration sends
    // it to the loopback's broadcast address, so that it reaches the simulated devices alone.
    std::optional<QList<QHostAddress>> refreshProbeTargets;

    // The program's options:
    //   HALVION_CONFIGURATION_PORT  the port devices report to (6000 unless set; a demonstration
    //                               with simulated devices on this computer moves it)
    //   AUTOFILL_PATH               autofillPath
    //   SELECTABLE_DEVICES          set: selection is on from the start
    //   FAKE_DEVICES                set: "fakedevs.txt" beside the program is the fake device list
    //   HALVION_FAKE_DEVICES_FILE   with FAKE_DEVICES, another fake device list file
    //   HALVION_REFRESH_ADDRESS     the IPv4 address "Refresh" probes instead of broadcasting
    //                               (one that is no address: it probes nothing)
    static MainWindowOptions fromEnvironment(const QProcessEnvironment &environment
                                             = QProcessEnvironment::systemEnvironment());
};
