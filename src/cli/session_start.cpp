#include "cli/session_start.h"

#include "cli/cli_options.h"
#include "cli/console_output.h"

#include "core/operations/operation.h"

namespace {

class SessionStartTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceCommands)

public:
    static QString noDevices() { return tr("No device answered."); }
};

} // namespace

std::unique_ptr<DeviceSession> startSession(const QCommandLineParser &parser,
                                            ConsoleMessages &messages, bool exchangeKeys,
                                            Stoppable stoppable)
{
    auto session = std::make_unique<DeviceSession>(CliOptions::readTargets(parser), messages);
    if (stoppable == Stoppable::Yes)
        session->stopOnSignals();
    QString error;
    if (!session->open(&error))
        throw EarlyExit{error, ExitDeviceFailed};
    const QStringList keyExchangeFailures = session->discover(exchangeKeys);
    if (const SearchRefusals &refused = session->searchRefusals(); !refused.isEmpty()) {
        ConsoleOutput::message(refused.fullText());
        messages.noteSearchIncomplete();
    }
    if (session->table().rowCount() == 0)
        throw EarlyExit{SessionStartTexts::noDevices(), ExitDeviceFailed};
    if (!keyExchangeFailures.isEmpty())
        ConsoleOutput::message(OperationTexts::summaryTitle(Operation::KeyExchange) + u'\n'
                               + keyExchangeFailures.join(u'\n'));
    return session;
}
