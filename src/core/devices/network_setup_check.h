#pragma once

#include "core/wire/command_requests.h"

#include <QCoreApplication>
#include <QString>

class MessageService;

// The checks of a fixed-address network set-up, as the network set-up dialog makes them before
// anything is sent: the first address, the gateway (in the same network, else a question), the
// name servers, and a question when the gateway or the first name server is missing.
struct NetworkSetupCheck
{
    enum class Field { None, Address, Gateway, Dns1, Dns2 };

    struct Entered
    {
        QString address;
        int prefixLength = 24;
        QString gateway;
        QString dns1;
        QString dns2;
    };

    struct Result
    {
        bool accepted = false;
        Command::NetworkSetup setup; // when accepted
        Field field = Field::None; // the field a refusal or a "no" points at
    };

    // Faults are shown as warnings; the two questions are asked, and "no" refuses.
    static Result check(const Entered &entered, MessageService &messages);
};

// The texts of the checks, shown by the network set-up dialog and the command line.
class NetworkSetupCheckTexts
{
    Q_DECLARE_TR_FUNCTIONS(NetworkSetupCheckTexts)
    friend struct NetworkSetupCheck;
};
