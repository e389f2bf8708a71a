// Extension modules (Expander): twelve inputs, pairs among all of them, and the Outpost they
// extend, named by its MAC (column 8 shows that Outpost's address).
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"
#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;

namespace KindRules {

namespace {

// Several rows can hold the same MAC, so each is looked at until one is an Outpost.
bool isOutpostOfTable(const DeviceTableModel &table, const QString &mac)
{
    for (int row : table.rowsWithMac(mac)) {
        if (table.kindOf(row) == DeviceType::Outpost)
            return true;
    }
    return false;
}

// Keeps no data of its own, so one const instance serves every Expander row; inputs and target
// live in the ModuleSettings of the record passed in.
class ExpanderRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        // get_if gives null for another kind's document. Leaving before settingsFor is called
        // keeps the row as it was.
        const auto *expander = std::get_if<ExpanderDevice>(&document);
        if (!expander)
            return false;
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        module.inputs = editingInputs(*expander, false);
        module.expanderTarget = expander->target;
        return true;
    }

    QString priorityText(const DeviceTableModel &table, const DeviceRecord &record) const override
    {
        // The address is looked up from the MAC on each call, so the cell follows an Outpost that
        // changes its address while the target stays the same.
        const ModuleSettings *module = record.settingsAs<ModuleSettings>();
        return module ? table.outpostAddressOf(module->expanderTarget) : QString();
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        // The target is checked before the filled mark, so a row lacking both reports the target
        // first. The two target failures pass false for focusTable; notFilled keeps the default
        // true.
        const QString target = row.record.settingsOr<ModuleSettings>().expanderTarget;
        if (target.isEmpty())
            return row.failure(ConfigurationChecks::tr("Not selected target Outpost for Expander"),
                               DeviceTable::SettingsColumn, false);
        if (!isOutpostOfTable(row.table, target))
            return row.failure(ConfigurationChecks::tr("Selected invalid Outpost device"),
                               DeviceTable::SettingsColumn, false);
        if (!row.record.settingsFilled)
            return row.notFilled();
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        if (!run.testForm)
            return false;
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        const QString base = run.autofillPath;
        // Numbers start at 1, so the input at index 0 gets "<base>/Expander/1.mp3".
        module.inputs
                = testInputs(module.inputs, inputCountOf(DeviceType::Expander),
                             run.defaults.amplifiers, [&base](int number) {
                                 return u"%1/Expander/%2.mp3"_s.arg(base, QString::number(number));
                             });
        // The row is marked filled only together with a target, since check() refuses an Expander
        // without one. With no Outpost in the table, the earlier target and mark stay, yet the
        // inputs have changed and the result is still true.
        if (!run.outpostRows.isEmpty()) {
            module.expanderTarget = run.table.record(run.outpostRows.first()).mac;
            record.settingsFilled = true;
        }
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const ModuleSettings module = record.settingsOr<ModuleSettings>();
        element.addIf(!module.expanderTarget.isEmpty(),
                      literal(u"Target"_s, module.expanderTarget));
        element.hasChildren = true;
        const QList<ConfAlarmInput> &inputs = module.inputs;
        for (int i = 0; i < inputs.size() && i < 12; ++i) {
            const AlarmInputSettings &input = inputs.at(i).settings;
            const int d = input.duplicateInput;
            // -1 means no DuplicateInput is written; an index outside 0 to 11, or the input's own,
            // ends up so.
            int duplicate = -1;
            if (d >= 0 && d < 12 && d != i) {
                // A pair that names each other is written once, on the lower index. If inputs 2
                // and 5 name each other, input 2 writes 5 and input 5 writes nothing; if only 5
                // names 2, input 5 writes 2.
                const bool namedBack
                        = d < inputs.size() && inputs.at(d).settings.duplicateInput == i;
                if (!(namedBack && i > d))
                    duplicate = d;
            }
            // Inputs with nothing to say get no line. The others keep their own index as Number,
            // so gaps in the numbering are normal.
            if (!input.boosters.isEmpty() || input.duration > 0 || duplicate >= 0)
                element.children
                        += inputLine(i, commonInputAttributes(inputs.at(i), duplicate, false));
        }
    }
};

} // namespace

const Rules &expanderRules()
{
    static const ExpanderRules rules;
    return rules;
}

} // namespace KindRules
