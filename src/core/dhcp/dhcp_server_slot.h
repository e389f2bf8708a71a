#pragma once

#include "core/dhcp/dhcp_server.h"

#include <QObject>
#include <QPointer>

#include <memory>

// The place where the main window keeps the running DHCP server. The server lives from the
// dialog's start until its stop, whether or not the dialog is open; the slot owns it.
class DhcpServerSlot final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DhcpServerSlot() override { release(); }

    DHCPServer *server() const { return m_server; }
    // Takes the server; an earlier one is released.
    DHCPServer *hold(std::unique_ptr<DHCPServer> server)
    {
        release();
        m_server = server.release();
        m_server->setParent(this);
        return m_server;
    }
    // Stops holding the server and deletes it once its signals are done.
    void release()
    {
        if (m_server)
            m_server->deleteLater();
        m_server = nullptr;
    }

private:
    QPointer<DHCPServer> m_server;
};
