#pragma once

#include <QString>
#include <QStringList>

// The text rules of the configuration document's XML form: how values are quoted and escaped, so
// that the document writer and the kinds' own parts of it write them alike.

// The attribute-quoting rule: single quotes around a value holding a double quote, double
// quotes otherwise; & < > always escaped; with both kinds of quote, " becomes &quot; inside
// double quotes. Tab, line feed and carriage return become character references, and characters
// no XML document may hold are left out.
QString quotedAttribute(const QString &value);
// Values inside a template's double quotes: & < > " escaped, tab, line feed and carriage return
// as character references, characters no XML document may hold left out.
QString escapedText(const QString &text);

namespace XmlText {

// name="value" inside the template's double quotes. Free texts and MACs alike are escaped: MACs
// come from the devices' own reports, and numbers and fixed words pass unchanged.
QString literal(const QString &name, const QString &value);
// name= and the value through the attribute-quoting rule.
QString quoted(const QString &name, const QString &value);
// name="decimal".
QString number(const QString &name, int value);
// Items joined by "," with no spaces.
QString list(const QStringList &items);

} // namespace XmlText
