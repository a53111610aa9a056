// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DavXml.h"

#include "HttpClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kinfile {

namespace {

// Reads WebDAV multistatus bodies into DavResponse values and writes the XML bodies of requests.
// feed() adds bytes and read() draws tokens from them, which start(), text() and end() handle by
// way of m_open, a stack with one entry for each open element. start() tells an element's kind
// from its parent's kind and empties the buffer it will fill, text() fills the buffer of the
// innermost element, and end() passes the finished value one level up. feed() may come many times
// and finish() comes last; parseMultistatus does both for a body already whole.
bool is(const QXmlStreamReader& xml, const char* ns, const char* name)
{
    return xml.namespaceUri() == QLatin1String(ns) && xml.name() == QLatin1String(name);
}

QString qualified(const QXmlStreamReader& xml)
{
    return QLatin1Char('{') + xml.namespaceUri().toString() + QLatin1Char('}') +
           xml.name().toString();
}

} // namespace

// A property under a propstat with 404 is passed over as if it were absent. The pointer leads into
// `properties`, so it holds only while that list lives unchanged.
const DavProperty* DavResponse::property(const char* ns, const char* name) const
{
    for (const DavProperty& p : properties)
        if (p.status >= 200 && p.status < 300 && p.ns == QLatin1String(ns) &&
            p.name == QLatin1String(name))
            return &p;
    return nullptr;
}

// A null `p` gives false, so the result of property() can be passed on unchecked. The key has the
// form that qualified() stores, such as {DAV:}collection, and matches at any depth.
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

MultistatusReader::MultistatusReader(std::function<void(DavResponse&&)> onResponse,
                                     qsizetype maxTextSize)
    : m_onResponse(std::move(onResponse)), m_maxText(maxTextSize)
{
}

bool MultistatusReader::feed(const QByteArray& piece)
{
    if (!m_error.isEmpty())
        return false;
    m_xml.addData(piece);
    return read();
}

// read() returning true means only that nothing is wrong so far. m_done is set when the root
// element closes, so a body cut short, or an empty one, fails here, after the whole responses
// before the cut were handed over.
Result<QString> MultistatusReader::finish()
{
    if (m_error.isEmpty() && read() && !m_done)
        m_error = tr("the answer ended before its last element");
    if (!m_error.isEmpty())
        return httpFailure(HttpFailure::Server, m_error);
    return m_syncToken;
}

// One token at a time, so that the body may come in any pieces: where a piece ends the
// reader stops, and goes on with the next.
bool MultistatusReader::read()
{
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        // Text outside the root is left out because text() looks at m_open.last(), which needs an
        // open element.
        if (token == QXmlStreamReader::StartElement)
            start();
        else if (token == QXmlStreamReader::EndElement)
            end();
        else if (token == QXmlStreamReader::Characters && !m_open.isEmpty())
            text(m_xml.text());
        if (!m_error.isEmpty())
            return false;
    }
    // Running out of data is the one error the stream reader recovers from, once addData() brings
    // more; any other is final.
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        m_error = tr("%1 (line %2)").arg(m_xml.errorString()).arg(m_xml.lineNumber());
        return false;
    }
    return true;
}

// An element that no branch knows is pushed as Other, and its children become Other too, so a
// whole unknown subtree is passed over while each end() still pops the entry its start() pushed.
void MultistatusReader::start()
{
    const Open parent = m_open.isEmpty() ? Open::Other : m_open.last();
    Open kind = Open::Other;
    if (m_open.isEmpty()) {
        if (!is(m_xml, DavNamespace, "multistatus")) {
            // Nothing is pushed here; the error makes read() stop at once and feed() refuse later
            // pieces.
            m_error = tr("the answer is not a multistatus");
            return;
        }
        kind = Open::Root;
    } else if (parent == Open::Root) {
        if (is(m_xml, DavNamespace, "response")) {
            kind = Open::Response;
            m_response = DavResponse{};
        } else if (is(m_xml, DavNamespace, "sync-token")) {
            kind = Open::SyncToken;
            m_syncToken.clear();
        }
    } else if (parent == Open::Response) {
        if (is(m_xml, DavNamespace, "href")) {
            kind = Open::Href;
            m_href.clear();
        } else if (is(m_xml, DavNamespace, "status")) {
            kind = Open::Status;
            m_status.clear();
        } else if (is(m_xml, DavNamespace, "propstat")) {
            kind = Open::Propstat;
            m_props.clear();
            // The status that holds when the propstat names none.
            m_propstatStatus = 200;
        }
    } else if (parent == Open::Propstat) {
        if (is(m_xml, DavNamespace, "prop")) {
            kind = Open::Prop;
        } else if (is(m_xml, DavNamespace, "status")) {
            kind = Open::PropstatStatus;
            m_status.clear();
        }
    } else if (parent == Open::Prop) {
        // Whatever its name, an element directly within prop is a property. Its names are copied,
        // as the reader's views last only until the next token.
        kind = Open::Property;
        m_property = DavProperty{};
        m_property.ns = m_xml.namespaceUri().toString();
        m_property.name = m_xml.name().toString();
    } else if (parent == Open::Property || parent == Open::InProperty ||
               parent == Open::PropertyHref) {
        // The list is flat: children and grandchildren of the property stand side by side, in
        // document order.
        m_property.descendants.append(qualified(m_xml));
        kind = is(m_xml, DavNamespace, "href") ? Open::PropertyHref : Open::InProperty;
        if (kind == Open::PropertyHref)
            m_href.clear();
    }
    m_open.append(kind);
}

void MultistatusReader::end()
{
    if (m_open.isEmpty())
        return;
    const Open kind = m_open.takeLast();
    switch (kind) {
    case Open::Root:
        m_done = true;
        break;
    case Open::Response:
        m_onResponse(std::move(m_response));
        m_response = DavResponse{};
        break;
    case Open::Href:
        m_response.hrefs.append(m_href.trimmed());
        break;
    case Open::Status:
        m_response.status = statusOfLine(m_status);
        break;
    case Open::Propstat:
        // The status may come after prop, so the properties wait in m_props and get it only when
        // the propstat closes.
        for (DavProperty& p : m_props) {
            p.status = m_propstatStatus;
            m_response.properties.append(std::move(p));
        }
        m_props.clear();
        break;
    case Open::PropstatStatus:
        m_propstatStatus = statusOfLine(m_status);
        break;
    case Open::Property:
        m_props.append(std::move(m_property));
        m_property = DavProperty{};
        break;
    case Open::PropertyHref:
        m_property.hrefs.append(m_href.trimmed());
        break;
    default:
        break;
    }
}

void MultistatusReader::text(QStringView piece)
{
    // A text no answer needs in full (a card over its limit) is kept only to its limit.
    const auto add = [&](QString& to, bool* truncated) {
        // Counted in UTF-16 units. With a limit of 10, 8 units held and a piece of 5, room is 2:
        // two are added and the text is marked as cut.
        const qsizetype room = m_maxText - to.size();
        if (piece.size() > room) {
            to += piece.left(std::max<qsizetype>(room, 0));
            if (truncated)
                *truncated = true;
        } else {
            to += piece;
        }
    };
    switch (m_open.last()) {
    case Open::SyncToken:
        add(m_syncToken, nullptr);
        break;
    case Open::Href:
    case Open::PropertyHref:
        add(m_href, nullptr);
        break;
    case Open::Status:
    case Open::PropstatStatus:
        add(m_status, nullptr);
        break;
    // Only text directly within the property counts; that of elements inside it falls to the
    // default case, save for hrefs.
    case Open::Property:
        add(m_property.text, &m_property.truncated);
        break;
    default:
        break;
    }
}

Result<Multistatus> parseMultistatus(const QByteArray& body)
{
    Multistatus result;
    MultistatusReader reader([&](DavResponse&& r) { result.responses.append(std::move(r)); });
    // The result can be left aside: a failure stays in m_error, and finish() reports it.
    reader.feed(body);
    const Result<QString> token = reader.finish();
    if (!token)
        return token.failure();
    result.syncToken = token->trimmed();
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
    // Declared before the first element, so both declarations land on the root and the elements
    // below use the prefixes d and c.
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

// An empty token writes an empty sync-token element, which asks the server for a first, full
// listing. Level 1 limits the report to direct members, and asking for getetag alone keeps it
// small; the cards come through multigetBody.
QByteArray syncCollectionBody(const QString& syncToken)
{
    return requestBody(DavNamespace, "sync-collection", [&](QXmlStreamWriter& w) {
        w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("sync-token"), syncToken);
        w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("sync-level"),
                           QStringLiteral("1"));
        writeProp(w, {{DavNamespace, "getetag"}});
    });
}

// The hrefs must be percent-encoded already: the writer escapes only what XML needs, such as an
// ampersand.
QByteArray multigetBody(const QStringList& encodedHrefs)
{
    return requestBody(CardDavNamespace, "addressbook-multiget", [&](QXmlStreamWriter& w) {
        writeProp(w, {{DavNamespace, "getetag"}, {CardDavNamespace, "address-data"}});
        for (const QString& href : encodedHrefs)
            w.writeTextElement(QLatin1String(DavNamespace), QStringLiteral("href"), href);
    });
}

// Looks at any depth. Text that is not XML puts the reader in error, which ends the loop, so a
// plain error page gives false.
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
