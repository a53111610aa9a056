// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "VCard.h"

#include <QList>
#include <QString>

#include <optional>

namespace kinfile {

// The labelled lines that stand in Comments for properties of a card that have no field
// ("Birthday: 1980-04-05", "E-mail (home): ann@example.org"), read back after the user edited
// Comments: one rule for export and sync alike. A line that is still there as it was leaves
// its property alone, a changed line changes it, a deleted line removes it (or the part of it
// the line stood for), and whatever else Comments holds is the free text, the NOTE. The
// labelled lines never go into the NOTE.

// Where a labelled line came from.
struct LineSource
{
    enum class Part
    {
        Text,       // the property's whole value
        Components, // its non-empty components joined with ", " (ORG, GEO, another ADR)
        Component,  // one component (`component`): N's prefix, ADR's country, ...
        Parameter,  // a parameter of it (`parameter`): an address's LABEL or GEO
        Shown,      // a value told in a form of its own (an embedded card): not written back
        None,       // not from the card (a CSV column)
    };
    int property = -1; // index in the card's properties
    Part part = Part::None;
    int component = 0;
    qsizetype prefixLength = 0; // "Phone (work): ": the line up to its value
    QString parameter;
};

struct LabelledLine
{
    QString text;
    LineSource source;
};

struct CommentsReading
{
    QString note; // the free text, lines in their order; empty for none
    // For each of the card's lines: its value now, or nothing when the line was deleted.
    QList<std::optional<QString>> values;
};

// Each line of `comments` that is one of the card's lines as it was takes it; then a line
// that begins as one of the others (its label and type) is that one changed. Every other
// line is free text.
CommentsReading readComments(const QString& comments, const QList<LabelledLine>& lines);

// Changes the card's properties for the lines that changed or were deleted. Properties to
// remove are added to `removed` (indexes into card.properties) and left in place, so that
// the indexes of the lines stay right.
void applyLines(VCard& card, const QList<LabelledLine>& lines, const CommentsReading& reading,
                QList<int>& removed);

} // namespace kinfile
