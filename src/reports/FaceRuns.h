// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QPainter;
class QPointF;
class QString;

namespace kinfile {

// Draws a line of text on its baseline, each run of characters in a font that names first
// the face that holds them. Characters the font's own faces lack come from a fallback face,
// and the preview replays each piece of text from its top by the ascent of the font's first
// face: with a fallback face of a taller ascent (Noto CJK beside Liberation Sans) that run
// would sit lower on screen than on paper. Text with right-to-left characters is drawn
// whole, so that its visual order stays Qt's.
void drawTextInFaces(QPainter& painter, const QPointF& baseline, const QString& text);

} // namespace kinfile
