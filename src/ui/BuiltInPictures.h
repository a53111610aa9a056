// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

// A picture compiled into the program as decoded pixels (resources/EmbedPictures.cpp): one
// byte a pixel into `colors` when `colorCount` is not 0, else premultiplied ARGB.
struct BuiltInPicture
{
    const char* name; // the file name in resources/
    int width;
    int height;
    int bytesPerLine;
    const unsigned char* pixels;
    const unsigned int* colors;
    int colorCount;
};

// Ends with an entry whose name is nullptr.
extern const BuiltInPicture builtInPictures[];

} // namespace kinfile
