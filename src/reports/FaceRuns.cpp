// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FaceRuns.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace kinfile {

namespace {

QFont inFamily(const QFont& font, const QString& family)
{
    QFont f(font);
    f.setFamilies({family});
    return f;
}

// The face itself, only when it is installed: a family Qt does not have would come back as
// whatever face fontconfig substitutes, which says nothing about the family asked for.
const QRawFont& rawFace(const QFont& font, const QString& family)
{
    // The key leaves out the size, since the characters a face holds do not depend on it. The
    // reference returned points into this table, and a later insert may move the entry, so use it
    // before the next lookup.
    static QHash<QString, QRawFont> faces;
    const QString key = family + QLatin1Char('|') + QString::number(font.weight()) +
                        QLatin1Char('|') + QString::number(int(font.italic()));
    auto found = faces.find(key);
    if (found == faces.end()) {
        QRawFont raw = QRawFont::fromFont(inFamily(font, family));
        // The invalid face is stored as well, so a missing family is looked up once for each
        // weight and slant.
        if (raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
            raw = QRawFont();
        found = faces.insert(key, raw);
    }
    return *found;
}

// The family of the face that draws `cluster`: the first of the font's families that holds
// its first character, else the face Qt falls back on for it.
QString faceOf(const QFont& font, const QString& cluster)
{
    // Needs a cluster that is not empty. A surrogate pair is joined first: D83D DE00 becomes
    // U+1F600.
    const char32_t first = cluster.at(0).isHighSurrogate() && cluster.size() > 1
                               ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
                               : char32_t(cluster.at(0).unicode());
    const QStringList families = font.families();
    for (const QString& family : families) {
        const QRawFont& raw = rawFace(font, family);
        if (raw.isValid() && raw.supportsCharacter(first))
            return family;
    }
    static QHash<QString, QString> fallbacks;
    const QString key = font.key() + QLatin1Char('|') + cluster;
    auto found = fallbacks.find(key);
    if (found == fallbacks.end()) {
        // Laying out the cluster makes Qt choose its fallback, and the first glyph run names it.
        // Without a glyph run the first family stands in.
        QTextLayout layout(cluster, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        found = fallbacks.insert(key, runs.isEmpty() ? families.value(0)
                                                     : runs.first().rawFont().familyName());
    }
    return *found;
}

bool hasRightToLeft(const QString& text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// True also when there is no installed first family to test against, which leaves the line to a
// single draw.
bool primaryHoldsAll(const QFont& font, const QString& text)
{
    const QStringList families = font.families();
    if (families.isEmpty())
        return true;
    const QRawFont& raw = rawFace(font, families.first());
    if (!raw.isValid())
        return true;
    for (const char32_t c : text.toUcs4()) {
        if (!raw.supportsCharacter(c))
            return false;
    }
    return true;
}

} // namespace

void drawTextInFaces(QPainter& painter, const QPointF& baseline, const QString& text)
{
    const QFont font = painter.font();
    if (text.isEmpty() || hasRightToLeft(text) || primaryHoldsAll(font, text)) {
        painter.drawText(baseline, text);
        return;
    }

    qreal x = baseline.x();
    QString face;
    QString run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QFont runFont(font);
        // The other families stay behind the chosen face: with A, B and face B the list becomes B,
        // A, B.
        QStringList families = font.families();
        if (families.value(0) != face)
            families.prepend(face);
        runFont.setFamilies(families);
        painter.setFont(runFont);
        painter.drawText(QPointF(x, baseline.y()), run);
        // Measured on the painter's device, so that the advance is in the units x is in.
        x += QFontMetricsF(runFont, painter.device()).horizontalAdvance(run);
        run.clear();
    };
    // Whole clusters only: a base with its marks, or an emoji sequence, stays one piece.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // For four clusters of one unit each the boundaries are 1, 2, 3, 4, then -1, which ends the
    // loop.
    for (qsizetype to = clusters.toNextBoundary(); to > 0; to = clusters.toNextBoundary()) {
        const QString cluster = text.mid(from, to - from);
        from = to;
        const bool blank = cluster.trimmed().isEmpty();
        // A blank joins the current run rather than splitting it; a leading blank has no run to
        // join and is looked up.
        const QString clusterFace = blank && !face.isEmpty() ? face : faceOf(font, cluster);
        if (clusterFace != face) {
            // Must come before the new face is set, because flush reads the face of the run it
            // draws.
            flush();
            face = clusterFace;
        }
        run += cluster;
    }
    flush();
    painter.setFont(font);
}

} // namespace kinfile
