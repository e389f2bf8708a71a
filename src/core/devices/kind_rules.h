#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/device_record.h"
#include "core/devices/quick_setup.h"
#include "core/devices/row_checks.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceTableModel;

// What is particular to each kind of device, in one place per kind (the *_rules.cpp files beside
// this one): the settings record its rows keep, how a record read back from a device's document
// becomes that record, what its Priority and Settings cells show, its row check, its quick-setup
// defaults and its part of the document's XML form. The editor of a kind is chosen in
// gui/editors/editors_controller.cpp; the document reader reads every kind in one pass
// (core/document/document_reader.cpp).
namespace KindRules {

// What a row check sees of the table.
struct RowCheck
{
    const DeviceTableModel &table;
    const QSet<int> &workListRows;
    int row = -1;
    const DeviceRecord &record;
    // The alarm files read for the upload, by the address of their Civdef's row.
    QHash<QString, QByteArray> &civdefFiles;
    ConfigurationChecks::Result failure(const QString &message, int column,
                                        bool focusTable = true) const
    {
        return {false, message, row, column, focusTable};
    }
    // "Data for "<name>" not filled" on the Settings cell, for a row whose settings are unmarked.
    ConfigurationChecks::Result notFilled() const;
};

// One quick-setup run, as every row it fills sees it.
struct QuickSetupRun
{
    const DeviceTableModel &table;
    const QuickSetup::Defaults &defaults;
    QuickSetup::Common &common;
    bool testForm = false;
    QString autofillPath;
    QStringList consoleQueue; // the consoles a call point calls, in table order, each once
    QList<int> outpostRows; // the Outposts of the table, in table order
    int row = -1; // the row being filled
    QString warning; // the first warning of the run
};

// One Device element as the writer builds it: the kind's attributes after Name (each followed by
// one space, as the format writes them), what follows the start tag once its last space is gone,
// and the child lines (an element with children is closed by its own end tag, even without any).
struct DeviceElement
{
    QString attributes;
    QString afterTag;
    bool hasChildren = false;
    QString children;
    void add(const QString &attribute) { attributes += attribute + u' '; }
    void addIf(bool condition, const QString &attribute)
    {
        if (condition)
            add(attribute);
    }
};

// Salted hashing of the secrets a document carries (tests fix the salt).
using HashSecret = std::function<QString(const QString &)>;

class Rules
{
public:
    virtual ~Rules() = default;

    // A record read back from the device's document into the row's settings; false when the
    // document's record is not of this kind's class, and the row is left as it was.
    virtual bool applyDocument(const DeviceSettings &document, Enums::DeviceType kind,
                               DeviceRecord &record) const;

    // The hidden cell 8 and the Settings cell as the table shows them, and the texts set as the
    // cells' values (false: the cell takes none).
    virtual QString priorityText(const DeviceTableModel &table, const DeviceRecord &record) const;
    virtual bool setPriorityText(DeviceRecord &record, const QString &text) const;
    virtual QString settingsText(const DeviceRecord &record) const;
    virtual void setSettingsText(DeviceRecord &record, const QString &text) const;

    // The row check of the kind, after the name.
    virtual ConfigurationChecks::Result check(const RowCheck &row) const;

    // The quick setup's defaults; false when the form leaves rows of this kind alone.
    virtual bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const;

    // The kind's attributes, what follows the start tag, and its children.
    virtual void write(const DeviceRecord &record, Enums::DeviceType kind, DeviceElement &element,
                       const HashSecret &hash) const;
};

// The rules of a kind; kinds without settings (Hub, unknown kinds) get rules that keep nothing.
const Rules &of(Enums::DeviceType kind);

// The rules of each family of kinds, defined in their own files.
const Rules &consoleRules(); // Desk, Helm
const Rules &amplifierRules(); // Booster, BoosterM, BoosterL, BoosterS, BoosterX
const Rules &callpointRules(); // Callpoint
const Rules &assistRules(); // AssistPanel
const Rules &evacRules(); // Evac
const Rules &outpostRules(); // Outpost
const Rules &civdefRules(); // Civdef
const Rules &expanderRules(); // Expander
const Rules &sentinelRules(); // Sentinel

// Shared by the module kinds: the typed inputs of a document in their editing form, and the
// editing inputs with their text following the message (the document says what was edited).
QList<ConfAlarmInput> editingInputs(const EvacDeviceCommon &document, bool consoleInputs);
QList<ConfAlarmInput> syncedInputs(QList<ConfAlarmInput> inputs);
// The quick setup's test form of a module's inputs: `count` inputs, each playing its numbered
// test file (`fileOf`, numbered from 1) on all the amplifiers for a few seconds.
QList<ConfAlarmInput> testInputs(QList<ConfAlarmInput> inputs, int count,
                                 const QStringList &amplifiers,
                                 const std::function<QString(int number)> &fileOf);
// The Input line of the document: index, then the attributes (each with a leading space).
QString inputLine(int index, const QString &attributes);
// Boosters, PlayingDuration, Ppkp, DuplicateInput and (modules) Text, as the input forms share
// them.
QString commonInputAttributes(const ConfAlarmInput &input, int duplicate, bool withText);

} // namespace KindRules
