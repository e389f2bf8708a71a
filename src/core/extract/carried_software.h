#pragma once

#include <QList>
#include <QString>

// The software the program carries as resources of its own, written to a folder by the archiver
// and sent to devices by the software update. A build carries only the files it was given
// (HALVION_CARRIED_SOFTWARE_DIR); any of them may be missing.
enum class CarriedItem {
    TerminalClient32, // "putty_32.exe"
    TerminalClient64, // "putty_64.exe"
    FileTransferClient, // "WinSCP.zip"
    ConsoleProgram, // "Helm.exe"
    DeviceSoftware, // "HalvionIp.txz", the archive the software update sends
};

namespace CarriedSoftware {

QList<CarriedItem> allItems();
// The resource path (":/putty_32.exe").
QString resourcePath(CarriedItem item);
// The name the item is written under and the name of its file in the build's folder.
QString fileName(CarriedItem item);
// Whether this build carries the item.
bool isCarried(CarriedItem item);

} // namespace CarriedSoftware
