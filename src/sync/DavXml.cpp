// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DavXml.h"

#include "HttpClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kinfile {

namespace {

bool is(const QXmlStreamReader& xml, const char* ns, const char* name)
{
    return xml.namespaceUri() == QLatin1String(ns) && xml.name() == QLatin1String(name);
}

QString qualified(const QXmlStreamReader& xml)
{
    return QLatin1Char('{') + xml.namespaceUri().toString() + QLatin1Char('}') +
           xml.name().toString();
}

// Reads one property element, from its start to its end.
DavProperty readProperty(QXmlStreamReader& xml)
{
    DavProperty p;
    p.ns = xml.namespaceUri().toString();
    p.name = xml.name().toString();
    int depth = 1;
    bool inHref = false;
    QString href;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            p.descendants.append(qualified(xml));
            if (is(xml, DavNamespace, "href")) {
                inHref = true;
                href.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (inHref && depth >= 1) {
                p.hrefs.append(href.trimmed());
                inHref = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inHref)
                href += xml.text();
            else if (depth == 1)
                p.text += xml.text();
            break;
        default:
            break;
        }
    }
    return p;
}

void readPropstat(QXmlStreamReader& xml, DavResponse& response)
{
    QList<DavProperty> props;
    int status = 200;
    while (xml.readNextStartElement()) {
        if (is(xml, DavNamespace, "prop")) {
            while (xml.readNextStartElement())
                props.append(readProperty(xml));
        } else if (is(xml, DavNamespace, "status")) {
            status = statusOfLine(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    for (DavProperty& p : props) {
        p.status = status;
        response.properties.append(p);
    }
}

DavResponse readResponse(QXmlStreamReader& xml)
{
    DavResponse response;
    while (xml.readNextStartElement()) {
        if (is(xml, DavNamespace, "href"))
            response.hrefs.append(xml.readElementText().trimmed());
        else if (is(xml, DavNamespace, "status"))
            response.status = statusOfLine(xml.readElementText());
        else if (is(xml, DavNamespace, "propstat"))
            readPropstat(xml, response);
        else
            xml.skipCurrentElement();
    }
    return response;
}

} // namespace

const DavProperty* DavResponse::property(const char* ns, const char* name) const
{
    for (const DavProperty& p : properties)
        if (p.status >= 200 && p.status < 300 && p.ns == QLatin1String(ns) &&
            p.name == QLatin1String(name))
            return &p;
    return nullptr;
}

bool DavResponse::has(const DavProperty* p, const char* ns, const char* name) const
{
    return p && p->descendants.contains(
                    QStringLiteral("{%1}%2").arg(QLatin1String(ns), QLatin1String(name)));
}

int statusOfLine(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int code = parts.at(1).toInt(&ok);
    return ok && code >= 100 && code <= 599 ? code : 0;
}

Result<Multistatus> parseMultistatus(const QByteArray& body)
{
    const auto unreadable = [](QString why) {
        return httpFailure(HttpFailure::Server, std::move(why));
    };
    QXmlStreamReader xml(body);
    Multistatus result;
    if (!xml.readNextStartElement() || !is(xml, DavNamespace, "multistatus"))
        return unreadable(xml.hasError() ? xml.errorString()
                                         : QStringLiteral("the answer is not a multistatus"));
    while (xml.readNextStartElement()) {
        if (is(xml, DavNamespace, "response"))
            result.responses.append(readResponse(xml));
        else if (is(xml, DavNamespace, "sync-token"))
            result.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // Reads to the end, so that a fault after the last response is seen too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return unreadable(
            QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()));
    return result;
}

namespace {

// A request body: the root element, its content written by `content`, in a document that
// names both namespaces once.
template <typename Content>
QByteArray requestBody(const char* ns, const char* root, Content content)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(QLatin1String(DavNamespace), QStringLiteral("d"));
    w.writeNamespace(QLatin1String(CardDavNamespace), QStringLiteral("c"));
    w.writeStartElement(QLatin1String(ns), QLatin1String(root));
    content(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// <prop> naming the properties asked for.
void writeProp(QXmlStreamWriter& w, const QList<QPair<const char*, const char*>>& properties)
{
    w.writeStartElement(QLatin1String(DavNamespace), QStringLiteral("prop"));
    for (const auto& p : properties)
        w.writeEmptyElement(QLatin1String(p.first), QLatin1String(p.second));
    w.writeEndElement();
}

} // namespace

QByteArray propfindBody(const QList<QPair<const char*, const char*>>& properties)
{
    return requestBody(DavNamespace, "propfind",
                       [&](QXmlStreamWriter& w) { writeProp(w, properties); });
}

QByteArray syncCollectionBody(const QString& syncToken)
{
    return requestBody(DavNamespace, "sync-collection", [&](QXmlStreamWriter& w) {
        w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("sync-token"), syncToken);
        w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("sync-level"),
                           QStringLiteral("1"));
        writeProp(w, {{DavNamespace, "getetag"}});
    });
}

QByteArray multigetBody(const QStringList& encodedHrefs)
{
    return requestBody(CardDavNamespace, "addressbook-multiget", [&](QXmlStreamWriter& w) {
        writeProp(w, {{DavNamespace, "getetag"}, {CardDavNamespace, "address-data"}});
        for (const QString& href : encodedHrefs)
            w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("href"), href);
    });
}

bool namesInvalidSyncToken(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            is(xml, DavNamespace, "valid-sync-token"))
            return true;
    }
    return false;
}

} // namespace kinfile
