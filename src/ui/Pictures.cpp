// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Pictures.h"

#include "BuiltInPictures.h"

#include <QImage>

#include <cstring>

namespace kinfile {

// Searches the compiled-in table up to the entry whose name is null and turns the first match into
// a pixmap. An entry with a palette is read as 8-bit indexed, one without as premultiplied ARGB.
QPixmap builtInPicture(const char* name)
{
    for (const BuiltInPicture* p = builtInPictures; p->name; ++p) {
        if (std::strcmp(p->name, name) != 0)
            continue;
        const bool indexed = p->colorCount > 0;
        QImage image(p->pixels, p->width, p->height, p->bytesPerLine,
                     indexed ? QImage::Format_Indexed8 : QImage::Format_ARGB32_Premultiplied);
        if (indexed)
            image.setColorTable(QList<QRgb>(p->colors, p->colors + p->colorCount));
        return QPixmap::fromImage(image);
    }
    return {};
}

} // namespace kinfile
