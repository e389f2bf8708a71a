#pragma once

#include <QHostAddress>
#include <QIcon>
#include <QObject>

#include <functional>

class DHCPServer;
class DhcpServerSlot;
class MessageService;
class QWidget;

// The DHCP server from the window: keeps the running server (it outlives its dialog), opens the
// dialog and tells the window what the server does.
class DhcpController final : public QObject
{
    Q_OBJECT

public:
    // `boundAddress` gives the address the window's link works from; the server serves its network.
    DhcpController(std::function<QHostAddress()> boundAddress, MessageService &messages,
                   QWidget *window);
    ~DhcpController() override;

    DhcpServerSlot &serverSlot() const { return *m_slot; }
    void openDialog();
    // The mark of the window's DHCP button: a green circle while a server runs, else a red one.
    static QIcon statusIcon(bool running);

Q_SIGNALS:
    void runningChanged(bool running);
    void statusMessage(const QString &text);
    // The window's interface choice is fixed while a server runs.
    void interfaceSelectionEnabled(bool enabled);
    // A server was made (it runs from now on until the dialog stops it).
    void serverMade(DHCPServer *server);

private:
    void onServerChanged(DHCPServer *server);

    std::function<QHostAddress()> m_boundAddress;
    MessageService &m_messages;
    QWidget *m_window;
    DhcpServerSlot *m_slot;
};
