// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Salvage.h"

#include "Utf8Text.h"

#include <QSet>
#include <QString>

#include <cstring>
#include <optional>

namespace kinfile {

namespace {

// Bytes of the file. Every read is checked: past either end it gives nothing.
struct Reader
{
    const unsigned char* data;
    qsizetype size;

    bool has(qsizetype at, qsizetype n) const
    {
        // Comparing n with size - at, rather than at + n with size, keeps the sum from overflowing
        // when a damaged file yields huge numbers.
        return at >= 0 && n >= 0 && at <= size && n <= size - at;
    }
    quint32 u8(qsizetype at) const { return has(at, 1) ? data[at] : 0; }
    quint32 u16(qsizetype at) const
    {
        return has(at, 2) ? (quint32(data[at]) << 8) | data[at + 1] : 0;
    }
    quint32 u32(qsizetype at) const
    {
        if (!has(at, 4))
            return 0;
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
        if (at < 0 || at >= end)
            return std::nullopt;
        const unsigned char b = p[at++];
        // Eight bytes have given 56 bits by now, so the ninth fills the 64 with all eight of its
        // own. A short case: 0x81 0x48 gives 1 * 128 + 72 = 200, and the clear top bit of the
        // second byte ends it.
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
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 3000 & 2999
    // is not.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

constexpr unsigned char TableLeaf = 0x0D;
constexpr unsigned char TableInterior = 0x05;
constexpr unsigned char IndexLeaf = 0x0A;
constexpr unsigned char IndexInterior = 0x02;

struct Pages
{
    const Reader& r;
    const Layout& l;

    bool valid(quint32 page) const { return page >= 1 && page <= l.pages; }
    qsizetype base(quint32 page) const { return qsizetype(page - 1) * l.pageSize; }
    // Page 1 starts with the 100 bytes of the file header, so its b-tree header comes after them.
    // Cell offsets still count from the start of the page, which is why callers add them to base
    // and not to header.
    qsizetype header(quint32 page) const { return base(page) + (page == 1 ? 100 : 0); }
    quint32 type(quint32 page) const { return valid(page) ? r.u8(header(page)) : 0; }
};

QSet<quint32> freePages(const Pages& p)
{
    QSet<quint32> free;
    if (p.r.size < 100)
        return free;
    quint32 trunk = p.r.u32(32);
    // A trunk page holds the next trunk, a count, and that many leaf page numbers.
    const quint32 room = quint32(std::max(0, p.l.usable - 8) / 4);
    // A trunk page seen before ends the loop, so a damaged list that links back to itself cannot
    // run for ever. The count is cut to what a page can hold: with 4096 usable bytes that is (4096
    // - 8) / 4 = 1022 leaf numbers.
    while (p.valid(trunk) && !free.contains(trunk)) {
        free.insert(trunk);
        const qsizetype base = p.base(trunk);
        const quint32 count = std::min(p.r.u32(base + 4), room);
        for (quint32 i = 0; i < count; ++i) {
            const quint32 leaf = p.r.u32(base + 8 + qsizetype(i) * 4);
            if (p.valid(leaf))
                free.insert(leaf);
        }
        trunk = p.r.u32(base);
    }
    return free;
}

// The pages of one b-tree from its root: all of them, the leaves in order, and whether every
// page on the way was of the tree's kind.
struct Tree
{
    QSet<quint32> pages;
    QList<quint32> leaves;
    bool intact = true;
};

Tree walkTree(const Pages& p, quint32 root, const QSet<quint32>& free)
{
    Tree tree;
    QList<quint32> stack{root};
    unsigned char leafType = 0;
    while (!stack.isEmpty()) {
        const quint32 page = stack.takeLast();
        // A bad page number, a free page or a page met twice costs only that branch: the walk goes
        // on with the rest of the stack. The test for pages met twice is also what makes the walk
        // end when child links form a ring.
        if (!p.valid(page) || free.contains(page) || tree.pages.contains(page)) {
            tree.intact = false;
            continue;
        }
        const quint32 type = p.type(page);
        const bool interior = type == TableInterior || type == IndexInterior;
        const bool leaf = type == TableLeaf || type == IndexLeaf;
        const unsigned char kind =
            (type == TableInterior || type == TableLeaf) ? TableLeaf : IndexLeaf;
        if ((!interior && !leaf) || (leafType && kind != leafType)) {
            tree.intact = false;
            continue;
        }
        // The first page that reads as a b-tree page settles whether this is a table or an index
        // tree, and pages of the other kind are then refused.
        leafType = kind;
        tree.pages.insert(page);
        if (leaf) {
            tree.leaves.append(page);
            continue;
        }
        const qsizetype header = p.header(page);
        const quint32 cells = p.r.u16(header + 3);
        // An interior page header has 12 bytes, four more than a leaf's, because the rightmost
        // child's number stands at offset 8. The other children are the first four bytes of their
        // cells, in table and index trees alike.
        const qsizetype pointers = header + 12;
        if (!p.r.has(pointers, qsizetype(cells) * 2) ||
            pointers + qsizetype(cells) * 2 > p.base(page) + p.l.usable) {
            tree.intact = false;
            continue;
        }
        // Pushed right to left, so that the leaves come out in key order.
        stack.append(p.r.u32(header + 8));
        for (quint32 c = cells; c-- > 0;) {
            const qsizetype cell = p.base(page) + p.r.u16(pointers + qsizetype(c) * 2);
            stack.append(p.r.u32(cell));
        }
    }
    return tree;
}

// A record's header: the serial types of its values, at most `columns` of them (exactly that
// many when `exact`), and where the values begin.
struct RecordHeader
{
    QList<quint64> types;
    qsizetype body = 0;
};

std::optional<RecordHeader> recordHeader(const QByteArray& payload, int columns, bool exact)
{
    const auto* p = reinterpret_cast<const unsigned char*>(payload.constData());
    const qsizetype n = payload.size();
    qsizetype at = 0;
    const auto headerSize = varint(p, n, at);
    if (!headerSize || *headerSize > quint64(n) || *headerSize < 1)
        return std::nullopt;
    RecordHeader header;
    while (at < qsizetype(*headerSize)) {
        const auto t = varint(p, qsizetype(*headerSize), at);
        if (!t || *t == 10 || *t == 11)
            return std::nullopt;
        header.types.append(*t);
        if (header.types.size() > columns)
            return std::nullopt;
    }
    if (header.types.isEmpty() || (exact && header.types.size() != columns))
        return std::nullopt;
    header.body = qsizetype(*headerSize);
    return header;
}

// Decodes a record into at most `columns` values (exactly that many when `exact`); fails
// unless every length adds up.
std::optional<QVariantList> decodeRecord(const QByteArray& payload, int columns, bool exact)
{
    const auto header = recordHeader(payload, columns, exact);
    if (!header)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(payload.constData());
    const qsizetype n = payload.size();
    const QList<quint64>& types = header->types;

    QVariantList values;
    qsizetype body = header->body;
    for (quint64 t : types) {
        static const int intSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        const quint64 len = t < 10 ? quint64(intSizes[t]) : (t - 12) / 2;
        if (len > quint64(n - body))
            return std::nullopt;
        const qsizetype size = qsizetype(len);
        if (t == 0) {
            values.append(QVariant());
        } else if (t >= 12) {
            values.append(textFromUtf8(QByteArrayView(payload.constData() + body, size)));
        } else if (t == 8 || t == 9) {
            values.append(QString::number(t - 8));
        } else if (t == 7) {
            quint64 bits = 0;
            for (qsizetype i = 0; i < size; ++i)
                bits = (bits << 8) | p[body + i];
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            values.append(QString::number(d, 'g', 17));
        } else {
            quint64 v = (p[body] & 0x80) ? ~quint64(0) : 0;
            for (qsizetype i = 0; i < size; ++i)
                v = (v << 8) | p[body + i];
            values.append(QString::number(static_cast<qint64>(v)));
        }
        body += size;
    }
    if (body != n)
        return std::nullopt;
    while (values.size() < columns)
        values.append(QVariant());
    return values;
}

// What can be read of a record whose payload is cut short (its overflow pages are lost): the
// values that lie whole in `payload`, and which columns are lost.
std::optional<SalvagedRow> decodeCutRecord(const QByteArray& payload, int columns, bool exact)
{
    const auto header = recordHeader(payload, columns, exact);
    if (!header)
        return std::nullopt;
    const qsizetype n = payload.size();
    const QList<quint64>& types = header->types;
    SalvagedRow row;
    qsizetype body = header->body;
    for (int i = 0; i < int(types.size()); ++i) {
        const quint64 t = types.at(i);
        static const int intSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        const quint64 len = t < 10 ? quint64(intSizes[t]) : (t - 12) / 2;
        if (len > quint64(n - body)) {
            // This value and every one after it lie on the lost pages.
            for (int j = i; j < int(types.size()); ++j) {
                row.values.append(QVariant());
                row.lost.append(j);
            }
            break;
        }
        const QByteArray one = payload.mid(body, qsizetype(len));
        if (t >= 12) {
            row.values.append(textFromUtf8(QByteArrayView(one)));
        } else {
            // A number or Null, decoded as a record of that one value.
            QByteArray record;
            record.append(char(2));
            record.append(char(t));
            record.append(one);
            const auto v = decodeRecord(record, 1, true);
            row.values.append(v ? v->first() : QVariant());
        }
        body += qsizetype(len);
    }
    while (row.values.size() < columns)
        row.values.append(QVariant());
    if (row.lost.isEmpty())
        return std::nullopt;
    return row;
}

// Reads the cells of one table leaf page; returns the rows that decoded.
int readLeaf(const Pages& p, quint32 page, int columns, bool exact, const QSet<quint32>& free,
             SalvageResult* out)
{
    const Reader& r = p.r;
    const int usable = p.l.usable;
    const int maxLocal = usable - 35;
    const int minLocal = ((usable - 12) * 32 / 255) - 23;
    const qsizetype base = p.base(page);
    const qsizetype end = base + usable;
    const qsizetype header = p.header(page);
    if (header + 8 > end || r.u8(header) != TableLeaf)
        return 0;
    const quint32 cells = r.u16(header + 3);
    const qsizetype pointers = header + 8;
    if (pointers + qsizetype(cells) * 2 > end)
        return 0;
    int good = 0;
    for (quint32 c = 0; c < cells; ++c) {
        const qsizetype cell = base + r.u16(pointers + qsizetype(c) * 2);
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
            local = minLocal + (total - minLocal) % (usable - 4);
            if (local > maxLocal)
                local = minLocal;
        }
        if (local > end - at || (local < total && 4 > end - at - local)) {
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
                if (!p.valid(next) || seen.contains(next) || free.contains(next)) {
                    broken = true;
                    break;
                }
                seen.insert(next);
                const qsizetype ob = p.base(next);
                const qsizetype take = std::min<qsizetype>(usable - 4, total - payload.size());
                // A page whose own pointer is wrong (the last one points nowhere) is no page of
                // the chain: what it holds is not taken for the row's.
                const quint32 after = r.u32(ob);
                if (payload.size() + take >= total ? after != 0 : !p.valid(after)) {
                    broken = true;
                    break;
                }
                payload.append(reinterpret_cast<const char*>(r.data + ob + 4), take);
                next = after;
            }
        }
        if (broken) {
            if (out) {
                ++out->damagedCells;
                // The part of the row on this page may still hold most of its fields.
                if (auto part = decodeCutRecord(payload, columns, exact)) {
                    part->rowid = qint64(*rowid);
                    part->page = page;
                    out->rows.append(*part);
                } else {
                    ++out->unreadCells;
                }
            }
            continue;
        }
        const auto values = decodeRecord(payload, columns, exact);
        if (!values)
            continue; // a row of another table, or damaged
        ++good;
        if (out)
            out->rows.append({qint64(*rowid), page, *values, {}});
    }
    return good;
}

// What the schema says of the table: its tree, and the pages every other tree claims.
struct Owners
{
    bool schemaRead = false;
    quint32 root = 0;
    QSet<quint32> others;
};

Owners readSchema(const Pages& p, const QString& table, const QSet<quint32>& free)
{
    Owners owners;
    const Tree schema = walkTree(p, 1, free);
    owners.others = schema.pages;
    SalvageResult rows;
    for (quint32 leaf : schema.leaves)
        readLeaf(p, leaf, 5, true, free, &rows);
    QList<quint32> roots;
    for (const SalvagedRow& row : rows.rows) {
        const QString type = row.values.at(0).toString();
        // decodeRecord hands integers back as text, so the root page number is parsed from a
        // string. Views and triggers have root 0, which is not a valid page, and are passed over
        // below.
        const quint32 root = row.values.at(3).toString().toUInt();
        if (!p.valid(root) || root == 1)
            continue;
        if (type == QLatin1String("table") &&
            row.values.at(1).toString().compare(table, Qt::CaseInsensitive) == 0)
            owners.root = root;
        else
            roots.append(root);
    }
    owners.schemaRead = schema.intact && !rows.rows.isEmpty();
    for (quint32 root : roots)
        owners.others.unite(walkTree(p, root, free).pages);
    return owners;
}

// The table's rows by one layout: from its own tree, and where that is not known whole,
// from every table leaf that no other tree claims.
int scanLayout(const Reader& r, const Layout& l, int columns, const QString& table, bool useSchema,
               bool useFreeList, SalvageResult* out)
{
    const Pages p{r, l};
    // The free list is named by the file's header: only a header that reads as one counts.
    const QSet<quint32> free = useSchema && useFreeList ? freePages(p) : QSet<quint32>{};
    Owners owners;
    if (useSchema)
        owners = readSchema(p, table, free);
    int good = 0;
    QSet<quint32> read;
    bool whole = false;
    if (owners.root) {
        const Tree tree = walkTree(p, owners.root, free);
        for (quint32 leaf : tree.leaves) {
            if (p.type(leaf) != TableLeaf)
                continue;
            // Remembered so that the sweep below does not read the leaf again and return its rows
            // twice.
            read.insert(leaf);
            good += readLeaf(p, leaf, columns, false, free, out);
        }
        whole = tree.intact && owners.schemaRead;
    }
    if (out)
        out->treeFound = whole;
    if (whole)
        return good;
    for (quint32 page = 1; page <= l.pages; ++page) {
        if (read.contains(page) || free.contains(page) || owners.others.contains(page) ||
            p.type(page) != TableLeaf)
            continue;
        // The owner of such a page is unknown, so the exact number of values is what tells this
        // table's rows from those of another.
        good += readLeaf(p, page, columns, true, free, out);
    }
    return good;
}

} // namespace

SalvageResult salvageRows(const QByteArray& file, int columns, const QString& table)
{
    SalvageResult result;
    const Reader r{reinterpret_cast<const unsigned char*>(file.constData()), file.size()};
    if (r.size < 512 || columns < 1)
        return result;

    // The header gives the page size; when it is damaged, the size that reads the most
    // rows is the one.
    QList<Layout> candidates;
    const bool magic = file.startsWith(QByteArrayLiteral("SQLite format 3"));
    quint32 headerSize = r.u16(16);
    // The field has two bytes and cannot hold 65536, so the format stores 1 for that size.
    if (headerSize == 1)
        headerSize = 65536;
    const int reserved = int(r.u8(20));
    if (magic && validPageSize(headerSize) && reserved < 64) {
        candidates.append(
            {int(headerSize), int(headerSize) - reserved, quint32(r.size / headerSize)});
    } else {
        // The file has at least 512 bytes, so the list gets at least one layout and taking its
        // front below is valid.
        for (quint32 size = 512; size <= 65536; size *= 2) {
            if (r.size >= qsizetype(size))
                candidates.append({int(size), int(size), quint32(r.size / size)});
        }
    }

    const Layout* best = &candidates.front();
    if (candidates.size() > 1) {
        int bestRows = -1;
        for (const Layout& l : candidates) {
            const int rows = scanLayout(r, l, columns, table, false, false, nullptr);
            // The trial reads use neither schema nor free list and keep no rows, they only count
            // them. On a tie the smaller page size stays, as it was tried first.
            if (rows > bestRows) {
                bestRows = rows;
                best = &l;
            }
        }
    }
    result.pageSize = best->pageSize;
    scanLayout(r, *best, columns, table, true, magic, &result);
    return result;
}

namespace {

// The entries of one index page, interior or leaf: an index keeps entries on both.
void readIndexPage(const Pages& p, quint32 page, int keyColumns, QList<SalvagedKey>& out)
{
    const Reader& r = p.r;
    const int usable = p.l.usable;
    // An entry longer than this spills to overflow pages; keys of contacts never do, and an
    // entry that does is left out.
    const int maxLocal = ((usable - 12) * 64 / 255) - 23;
    const qsizetype base = p.base(page);
    const qsizetype end = base + usable;
    const qsizetype header = p.header(page);
    const quint32 type = r.u8(header);
    if (type != IndexLeaf && type != IndexInterior)
        return;
    const qsizetype pointers = header + (type == IndexInterior ? 12 : 8);
    const quint32 cells = r.u16(header + 3);
    if (pointers > end || pointers + qsizetype(cells) * 2 > end)
        return;
    for (quint32 c = 0; c < cells; ++c) {
        qsizetype at = base + r.u16(pointers + qsizetype(c) * 2);
        if (at < pointers + qsizetype(cells) * 2 || at >= end)
            continue;
        if (type == IndexInterior)
            at += 4;
        const auto size = varint(r.data, end, at);
        if (!size || *size > quint64(maxLocal) || qsizetype(*size) > end - at)
            continue;
        const QByteArray payload(reinterpret_cast<const char*>(r.data + at), qsizetype(*size));
        const auto values = decodeRecord(payload, keyColumns + 1, true);
        if (!values)
            continue;
        bool ok = false;
        const qint64 rowid = values->last().toString().toLongLong(&ok);
        if (!ok)
            continue;
        out.append({rowid, values->mid(0, keyColumns)});
    }
}

} // namespace

QList<SalvagedKey> salvageKeys(const QByteArray& file, int keyColumns, const QString& table)
{
    QList<SalvagedKey> best;
    const Reader r{reinterpret_cast<const unsigned char*>(file.constData()), file.size()};
    if (r.size < 512 || keyColumns < 1 || !file.startsWith(QByteArrayLiteral("SQLite format 3")))
        return best;
    quint32 pageSize = r.u16(16);
    if (pageSize == 1)
        pageSize = 65536;
    const int reserved = int(r.u8(20));
    if (!validPageSize(pageSize) || reserved >= 64)
        return best;
    const Layout l{int(pageSize), int(pageSize) - reserved, quint32(r.size / pageSize)};
    const Pages p{r, l};
    const QSet<quint32> free = freePages(p);

    // The indexes of the table, as the schema names them.
    const Tree schema = walkTree(p, 1, free);
    SalvageResult rows;
    for (quint32 leaf : schema.leaves)
        readLeaf(p, leaf, 5, true, free, &rows);
    for (const SalvagedRow& row : rows.rows) {
        const quint32 root = row.values.at(3).toString().toUInt();
        if (row.values.at(0).toString() != QLatin1String("index") ||
            row.values.at(2).toString().compare(table, Qt::CaseInsensitive) != 0 ||
            !p.valid(root) || root == 1)
            continue;
        QList<SalvagedKey> keys;
        const Tree tree = walkTree(p, root, free);
        for (quint32 page : tree.pages)
            readIndexPage(p, page, keyColumns, keys);
        if (keys.size() > best.size())
            best = keys;
    }
    return best;
}

} // namespace kinfile
