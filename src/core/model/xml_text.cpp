#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;

namespace {

// What XML 1.0 lets a document hold at all: no other control character, no lone surrogate, and
// neither U+FFFE nor U+FFFF. Such characters (a device may report them in its name) are left out,
// since no reference can stand for them either; tab, line feed and carriage return are written as
// references, so that an attribute keeps them instead of reading them back as spaces.
bool isPlain(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == u'"' || c.isSurrogate()
            || u >= 0xFFFE)
            return false;
    }
    return true;
}

// `text` with every character escaped that the attribute's quoting needs.
QString escaped(const QString &text, bool escapeDoubleQuote)
{
    if (isPlain(text))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        switch (u) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'\t':
            out += u"&#9;";
            break;
        case u'\n':
            out += u"&#10;";
            break;
        case u'\r':
            out += u"&#13;";
            break;
        case u'"':
            if (escapeDoubleQuote)
                out += u"&quot;";
            else
                out += c;
            break;
        default:
            if (u >= 0x20 && !c.isSurrogate() && u < 0xFFFE)
                out += c;
            break;
        }
    }
    return out;
}

} // namespace

QString quotedAttribute(const QString &value)
{
    const bool hasDouble = value.contains(u'"');
    const bool hasSingle = value.contains(u'\'');
    // With both kinds of quote the double quotes become &quot; and the value goes in double
    // quotes: in single quotes its own apostrophe would end the attribute and break the document.
    if (hasDouble && hasSingle)
        return u'"' + escaped(value, true) + u'"';
    return hasDouble ? u'\'' + escaped(value, false) + u'\'' : u'"' + escaped(value, false) + u'"';
}

QString escapedText(const QString &text)
{
    return escaped(text, true);
}

namespace XmlText {

QString literal(const QString &name, const QString &value)
{
    return name + u"=\""_s + escapedText(value) + u'"';
}

QString quoted(const QString &name, const QString &value)
{
    return name + u'=' + quotedAttribute(value);
}

QString number(const QString &name, int value)
{
    return literal(name, QString::number(value));
}

QString list(const QStringList &items)
{
    return items.join(u',');
}

} // namespace XmlText
