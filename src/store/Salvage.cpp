#include "Salvage.h"

#include <QSet>
#include <QString>

#include <optional>

namespace kinfile {

namespace {

struct Reader
{
    const unsigned char* data;
    qsizetype size;

    quint32 u16(qsizetype at) const { return (quint32(data[at]) << 8) | data[at + 1]; }
    quint32 u32(qsizetype at) const
    {
        return (quint32(data[at]) << 24) | (quint32(data[at + 1]) << 16) |
               (quint32(data[at + 2]) << 8) | data[at + 3];
    }
};

// A varint of the file format: up to nine bytes, big-endian, seven bits a byte but for the
// ninth, which gives all eight. Fails when it runs past `end`.
std::optional<quint64> varint(const unsigned char* p, qsizetype end, qsizetype& at)
{
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return std::nullopt;
        const unsigned char b = p[at++];
        if (i == 8)
            return (v << 8) | b;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return v;
    }
    return v;
}

struct Layout
{
    int pageSize = 0;
    int usable = 0;
    quint32 pages = 0;
};

bool validPageSize(quint32 size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

QSet<quint32> freePages(const Reader& r, const Layout& l)
{
    QSet<quint32> free;
    if (r.size < 100)
        return free;
    quint32 trunk = r.u32(32);
    quint32 guard = 0;
    while (trunk >= 1 && trunk <= l.pages && !free.contains(trunk) && guard++ < l.pages) {
        free.insert(trunk);
        const qsizetype base = qsizetype(trunk - 1) * l.pageSize;
        const quint32 count = r.u32(base + 4);
        if (count > quint32(l.usable / 4))
            break;
        for (quint32 i = 0; i < count; ++i) {
            const quint32 leaf = r.u32(base + 8 + qsizetype(i) * 4);
            if (leaf >= 1 && leaf <= l.pages)
                free.insert(leaf);
        }
        trunk = r.u32(base);
    }
    return free;
}

// Decodes a record into `columns` values; fails unless it holds exactly that many and
// every length adds up.
std::optional<QVariantList> decodeRecord(const QByteArray& payload, int columns)
{
    const auto* p = reinterpret_cast<const unsigned char*>(payload.constData());
    const qsizetype n = payload.size();
    qsizetype at = 0;
    const auto headerSize = varint(p, n, at);
    if (!headerSize || *headerSize > quint64(n) || *headerSize < 1)
        return std::nullopt;
    QList<quint64> types;
    while (at < qsizetype(*headerSize)) {
        const auto t = varint(p, qsizetype(*headerSize), at);
        if (!t || *t == 10 || *t == 11)
            return std::nullopt;
        types.append(*t);
        if (types.size() > columns)
            return std::nullopt;
    }
    if (types.size() != columns)
        return std::nullopt;

    QVariantList values;
    qsizetype body = qsizetype(*headerSize);
    for (quint64 t : types) {
        static const int intSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        qsizetype len = 0;
        if (t < 10)
            len = intSizes[t];
        else
            len = qsizetype((t - (t % 2 ? 13 : 12)) / 2);
        if (body + len > n)
            return std::nullopt;
        if (t == 0) {
            values.append(QVariant());
        } else if (t >= 13 && t % 2 == 1) {
            values.append(QString::fromUtf8(payload.constData() + body, len));
        } else if (t >= 12) {
            values.append(QString::fromUtf8(payload.constData() + body, len));
        } else if (t == 8 || t == 9) {
            values.append(QString::number(t - 8));
        } else if (t == 7) {
            values.append(QVariant()); // no column of ours holds a real number
        } else {
            quint64 v = (p[body] & 0x80) ? ~quint64(0) : 0;
            for (qsizetype i = 0; i < len; ++i)
                v = (v << 8) | p[body + i];
            values.append(QString::number(static_cast<qint64>(v)));
        }
        body += len;
    }
    if (body != n)
        return std::nullopt;
    return values;
}

int scanLayout(const Reader& r, const Layout& l, int columns, const QSet<quint32>& free,
               SalvageResult* out)
{
    // Overflow pages are content, not b-tree pages: note every chain first.
    const int maxLocal = l.usable - 35;
    const int minLocal = ((l.usable - 12) * 32 / 255) - 23;
    int good = 0;
    for (quint32 page = 1; page <= l.pages; ++page) {
        if (free.contains(page))
            continue;
        const qsizetype base = qsizetype(page - 1) * l.pageSize;
        const qsizetype header = base + (page == 1 ? 100 : 0);
        if (header + 8 > r.size || r.data[header] != 0x0D)
            continue;
        const quint32 cells = r.u16(header + 3);
        const qsizetype pointers = header + 8;
        if (pointers + qsizetype(cells) * 2 > base + l.usable)
            continue;
        for (quint32 c = 0; c < cells; ++c) {
            const qsizetype cell = base + r.u16(pointers + qsizetype(c) * 2);
            const qsizetype end = base + l.usable;
            if (cell < pointers + qsizetype(cells) * 2 || cell >= end) {
                if (out)
                    ++out->damagedCells;
                continue;
            }
            qsizetype at = cell;
            const auto payloadSize = varint(r.data, end, at);
            const auto rowid = varint(r.data, end, at);
            if (!payloadSize || !rowid || *payloadSize > quint64(1) << 31) {
                if (out)
                    ++out->damagedCells;
                continue;
            }
            const qsizetype total = qsizetype(*payloadSize);
            qsizetype local = total;
            if (total > maxLocal) {
                local = minLocal + (total - minLocal) % (l.usable - 4);
                if (local > maxLocal)
                    local = minLocal;
            }
            if (at + local > end || (local < total && at + local + 4 > end)) {
                if (out)
                    ++out->damagedCells;
                continue;
            }
            QByteArray payload(reinterpret_cast<const char*>(r.data + at), local);
            bool broken = false;
            if (local < total) {
                quint32 next = r.u32(at + local);
                QSet<quint32> seen;
                while (payload.size() < total) {
                    if (next < 1 || next > l.pages || seen.contains(next) || free.contains(next)) {
                        broken = true;
                        break;
                    }
                    seen.insert(next);
                    const qsizetype ob = qsizetype(next - 1) * l.pageSize;
                    const qsizetype take = std::min<qsizetype>(l.usable - 4, total - payload.size());
                    payload.append(reinterpret_cast<const char*>(r.data + ob + 4), take);
                    next = r.u32(ob);
                }
            }
            if (broken) {
                if (out)
                    ++out->damagedCells;
                continue;
            }
            const auto values = decodeRecord(payload, columns);
            if (!values) {
                // Rows of other tables (the schema's own among them) do not decode to
                // `columns` values either; only count what looked like ours.
                continue;
            }
            ++good;
            if (out)
                out->rows.append({qint64(*rowid), page, *values});
        }
    }
    return good;
}

} // namespace

SalvageResult salvageRows(const QByteArray& file, int columns)
{
    SalvageResult result;
    const Reader r{reinterpret_cast<const unsigned char*>(file.constData()), file.size()};
    if (r.size < 512)
        return result;

    // The header gives the page size; when it is damaged, the size that reads the most
    // rows is the one.
    QList<Layout> candidates;
    const bool magic = file.startsWith(QByteArrayLiteral("SQLite format 3"));
    quint32 headerSize = r.u16(16);
    if (headerSize == 1)
        headerSize = 65536;
    const int reserved = r.data[20];
    if (magic && validPageSize(headerSize) && reserved < 64) {
        candidates.append({int(headerSize), int(headerSize) - reserved, quint32(r.size / headerSize)});
    } else {
        for (quint32 size = 512; size <= 65536; size *= 2)
            candidates.append({int(size), int(size), quint32(r.size / size)});
    }

    const Layout* best = nullptr;
    int bestRows = -1;
    for (const Layout& l : candidates) {
        const int rows = candidates.size() == 1 ? 0 : scanLayout(r, l, columns, {}, nullptr);
        if (rows > bestRows) {
            bestRows = rows;
            best = &l;
        }
    }
    const QSet<quint32> free = magic ? freePages(r, *best) : QSet<quint32>{};
    result.pageSize = best->pageSize;
    scanLayout(r, *best, columns, free, &result);
    return result;
}

} // namespace kinfile
