// The configuration document (XML) as a device gives it back, read and then merged into device
// rows and users as the configurator does after a download.
#include "support/fuzz_support.h"

#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "core/document/document_reader.h"
#include "core/model/users_model.h"

#include <QHostAddress>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    ConfigurationDocument::Downloaded downloaded;
    {
        const Fuzz::MemoryWatch watch(size, 256, 1024 * 1024);
        downloaded.result = readDocumentBytes(bytes, downloaded.configuration,
                                              {QHostAddress(QStringLiteral("127.0.59.1"))},
                                              &downloaded.problem);
    }
    const int code = static_cast<int>(downloaded.result);
    if (code > 2) {
        Fuzz::require(downloaded.configuration.devices.isEmpty()
                              && downloaded.configuration.users.isEmpty(),
                      "a document refused still gives devices or users");
        Fuzz::require(!downloaded.problem.isEmpty(), "a document refused without a reason");
    }
    if (code > 1)
        return 0;

    // Rows as a search would have made them, one per device of the document (of its kind).
    DeviceTableModel table;
    for (const ParsedDevice &device : downloaded.configuration.devices) {
        if (device.mac.isEmpty() || table.findRowByMac(device.mac) >= 0)
            continue;
        DeviceIdentity identity;
        identity.kind = device.kind;
        identity.mac = device.mac;
        identity.address = QStringLiteral("127.0.59.%1").arg(table.rowCount() % 250 + 2);
        identity.versionMajor = 85;
        table.applyReport(identity);
    }
    UsersModel users;
    const int usersBefore = users.rowCount();
    CommonMessageState common;
    const ConfigurationDocument::Merge merge
            = ConfigurationDocument::applyDownloaded(downloaded, table, users, common);
    // The one document a read takes and a merge refuses names a MAC twice: applied by MAC, the
    // second device would overwrite the first one's settings. It is refused with its reason and
    // leaves the users as they were.
    if (!ConfigurationDocument::duplicateMac(downloaded.configuration).isEmpty()) {
        Fuzz::require(!merge.merged && !merge.error.isEmpty(),
                      "a document naming a MAC twice is merged, or refused without a reason");
        Fuzz::require(users.rowCount() == usersBefore,
                      "a refused document still changes the users");
        return 0;
    }
    Fuzz::require(merge.merged, "a document read is not merged");
    return 0;
}
