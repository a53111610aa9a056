// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the program's start-up pictures as C++ arrays of decoded pixels, so that the program
// draws them without a picture reader: Qt's reader first loads every image format plugin
// installed, which cost more at start than the pictures themselves.
// Usage: EmbedPictures OUTPUT.cpp PICTURE.png...

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include <cstdio>

namespace {

void writeBytes(QTextStream& out, const uchar* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        out << (i % 24 == 0 ? "\n   " : "") << ' ' << uint(bytes[i]) << ',';
    }
    out << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp PICTURE.png...\n", argv[0]);
        return 2;
    }
    QString text;
    QTextStream out(&text);
    out << "// Made by EmbedPictures from the pictures in resources/; do not edit.\n"
           "#include \"ui/BuiltInPictures.h\"\n\nnamespace kinfile {\n\nnamespace {\n";
    QString table;
    QTextStream entries(&table);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QImageReader reader(path);
        QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(reader.errorString()));
            return 1;
        }
        // Pictures of few colours stay a table and one byte a pixel; others become
        // premultiplied ARGB, the form the raster engine draws.
        if (image.format() != QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out << "alignas(4) const unsigned char pixels" << i << "[] = {";
        writeBytes(out, image.constBits(), image.sizeInBytes());
        out << "};\nconst unsigned int colors" << i << "[] = {";
        const QList<QRgb> colors = image.colorTable();
        for (qsizetype c = 0; c < colors.size(); ++c)
            out << (c % 8 == 0 ? "\n   " : "") << ' ' << colors[c] << "u,";
        out << (colors.isEmpty() ? " 0u" : "") << "\n};\n";
        entries << "    {\"" << QFileInfo(path).fileName() << "\", " << image.width() << ", "
                << image.height() << ", " << image.bytesPerLine() << ", pixels" << i << ", colors"
                << i << ", " << colors.size() << "},\n";
    }
    out << "\n} // namespace\n\nconst BuiltInPicture builtInPictures[] = {\n"
        << table << "    {nullptr, 0, 0, 0, nullptr, nullptr, 0},\n};\n\n} // namespace kinfile\n";
    out.flush();

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
