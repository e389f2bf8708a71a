#pragma once

#include "core/common/device_kinds.h"
#include "core/model/alarm_input.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// The checks a module editor passes before it is accepted. Each stops at the first failure and
// says which entry of the editor's input list to show and where the focus goes; the editor
// stays open until the user fixes it.
class EditorChecks
{
    Q_DECLARE_TR_FUNCTIONS(EditorChecks)

public:
    enum class Focus { None, CommonMessageField, MessageField };
    struct Result
    {
        bool passed = true;
        QString message;
        int entry = -1; // the entry to make current; -1 keeps the current one
        Focus focus = Focus::None;
    };

    // The common message of an Outpost configured together with other Outposts, when the
    // device does not keep its own: a text, or a file that can be sent.
    static Result checkCommonMessage(const QString &fieldText, bool textMode);
    // Every input of the editor's list, in order.
    static Result checkInputs(Enums::DeviceType kind, const QList<ConfAlarmInput> &inputs);
    // An Expander needs its target Outpost.
    static Result checkExpanderTarget(const QString &targetMac);

    // Why a file cannot be sent as an alarm message, as the editors say it: "File not found" for
    // a missing one, else alarmFileProblem's reason; empty when it can be sent.
    static QString alarmFileMessage(const QString &path);
};
