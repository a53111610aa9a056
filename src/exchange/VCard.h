// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kinfile {

// A vCard as read: its properties in the order of the file. Each property read from a file
// keeps the exact bytes it was read from, so that a card written back changes only the
// properties that were changed (see VCardWriter).

struct VCardParameter
{
    QString name; // upper case; a bare 2.1 parameter ("WORK") is TYPE=WORK
    QStringList values;
};

class VCardProperty final
{
public:
    VCardProperty() = default;
    VCardProperty(QString propertyName, QString propertyValue)
        : name(std::move(propertyName)), value(std::move(propertyValue))
    {
    }

    QString group; // "item1" of "item1.TEL", or empty
    QString name;  // upper case: "TEL", "X-ABLABEL"
    QList<VCardParameter> parameters;
    // The value as text, after unfolding, quoted-printable and character set, still in the
    // vCard's escaped form ("a\,b"), so that structured values can be split.
    QString value;
    int line = 0; // where the property starts in its file; 0 for a property made here
    // The property's lines exactly as read, line ends included; empty once changed.
    QByteArray original;
    // Its group, name and parameters as read, kept while only the value changes, so that a
    // changed value goes out under the parameters exactly as the card wrote them; empty for a
    // property made here, once a parameter changes, or where they named an encoding.
    QByteArray originalHead;

    // The values of the parameter `name` (upper case), several parameters of that name joined.
    QStringList parameterValues(QStringView parameterName) const;
    bool hasParameter(QStringView parameterName) const;
    // A TYPE value, letter case ignored ("work", "pref").
    bool hasType(QStringView type) const;
    // 1 to 100, lower first; TYPE=PREF counts as 1, no preference as 101.
    int preference() const;
    // Binary data: PHOTO, LOGO, SOUND, KEY, or anything base64-encoded.
    bool isBinary() const;

    // The value unescaped as one text.
    QString text() const;
    // The value split at unescaped ";" into its components, each unescaped.
    QStringList components() const;

    // Replaces the value (given unescaped) or the components; the property is then written anew.
    void setText(const QString& text);
    void setComponents(const QStringList& components);
    void setParameter(const QString& parameterName, const QStringList& values);
    void removeParameter(QStringView parameterName);
};

class VCard final
{
public:
    QString version() const;         // "2.1", "3.0", "4.0", or empty
    QList<VCardProperty> properties; // BEGIN and END are not among them

    int firstLine = 0; // the BEGIN line
    int lastLine = 0;  // the END line

    // The first property of that name, or nullptr.
    const VCardProperty* find(QStringView name) const;
    VCardProperty* find(QStringView name);
    // Properties of that name, in the order of the card.
    QList<const VCardProperty*> all(QStringView name) const;
    // The property of that name and group (X-ABLABEL of item1), or nullptr.
    const VCardProperty* findInGroup(QStringView name, QStringView group) const;
    void removeAll(QStringView name);
};

// Text escaping as vCard 3.0 and 4.0 write it: backslash, comma, semicolon and line break
// (a carriage return counting as one); other control characters are left out.
QString escapeText(QStringView text);
// Undoes \\ \, \; \: \n \N; a backslash before any other character stays as it is.
QString unescapeText(QStringView text);
// Splits at unescaped separators, leaving the parts escaped.
QStringList splitEscaped(QStringView text, QChar separator);

} // namespace kinfile
