#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceTableModel;

// The open site against the devices found: what the window shows and the command line prints
// after a search. Rows are table rows, in table order.
struct SiteMatch
{
    Q_DECLARE_TR_FUNCTIONS(SiteMatch)

public:
    // A device found outside the site that can take a planned row's place: of its kind and at
    // the address the site gives it (a device replaced on site).
    struct Replacement
    {
        int planned = -1;
        int found = -1;
        bool operator==(const Replacement &) const = default;
    };

    QList<int> unanswered; // planned rows nobody answered for
    QList<int> outside; // devices found that the site does not hold
    QList<int> otherKind; // planned rows whose MAC a device of another kind announces
    QList<int> moved; // site rows found at another address than the site gives them
    QList<Replacement> replacements;

    bool isEmpty() const
    {
        return unanswered.isEmpty() && outside.isEmpty() && otherKind.isEmpty() && moved.isEmpty();
    }

    static SiteMatch of(const DeviceTableModel &table);

    // One line for the row: kind, name, MAC and address (and what differs).
    static QString rowLine(const DeviceTableModel &table, int row);
    // The whole match as the window's box and the report list it, by section; empty when
    // everything matched.
    QString text(const DeviceTableModel &table) const;
};

// What the user does with a match.
namespace SiteEditing {

// The devices of the rows join the site: saved and sent from now on. Returns how many joined.
int addToSite(DeviceTableModel &table, const QList<int> &rows);

// The device found in `foundRow` replaces the site's device of `plannedRow` (of the same kind,
// not in the site): the site row takes its identity and keeps its own settings and name, every
// setting of the site that named the old MAC names the new one, and the found device's row goes.
// Returns the number of settings that named the old MAC, -1 when refused (the rows do not fit).
int replaceDevice(DeviceTableModel &table, int plannedRow, int foundRow);

} // namespace SiteEditing
