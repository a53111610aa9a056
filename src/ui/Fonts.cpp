// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <sched.h>

namespace kinfile {

namespace {

FontConfigReading* reading = nullptr;

// The first of the faces that is installed, looked up once. Qt would walk the whole list
// afresh for every size and weight, ask fontconfig about each missing face on the way, and
// for the faces after the one it settles on, work out at once the fallbacks of each for
// characters the face lacks; with one face it does that only when such a character comes.
// When none is installed, the list goes to Qt as it stands.
QStringList firstInstalled(const QStringList& families)
{
    static QHash<QString, QStringList> resolved;
    const QString key = families.join(QLatin1Char(','));
    const auto found = resolved.constFind(key);
    if (found != resolved.constEnd())
        return *found;
    if (reading)
        reading->await();
    const QStringList installed = QFontDatabase::families();
    QStringList result = families;
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            result = QStringList{family};
            break;
        }
    }
    resolved.insert(key, result);
    return result;
}

} // namespace

QFont msSansSerif(double pointSize, bool bold)
{
    QFont f;
    f.setFamilies(
        firstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(false);
    return f;
}

QFont arial(double pointSize)
{
    QFont f;
    f.setFamilies(firstInstalled({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("DejaVu Sans")}));
    f.setPointSizeF(pointSize);
    // Set outright, so that a box on the bold window does not inherit bold.
    f.setBold(false);
    f.setItalic(false);
    return f;
}

QFont forPrint(QFont font)
{
    QStringList families = font.families();
    families.append(QStringLiteral("Symbola"));
    font.setFamilies(families);
    return font;
}

FontConfigReading::FontConfigReading()
{
    const int here = sched_getcpu();
    cpu_set_t others;
    if (here < 0 || sched_getaffinity(0, sizeof others, &others) != 0)
        return;
    CPU_CLR(here, &others);
    if (CPU_COUNT(&others) == 0)
        return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    if (pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0) {
        const auto read = [](void*) -> void* {
            FcInit();
            return nullptr;
        };
        m_reading = pthread_create(&m_reader, &attributes, read, nullptr) == 0;
    }
    pthread_attr_destroy(&attributes);
    // Without a thread, Qt reads the configuration itself when it first needs it.
    if (m_reading)
        reading = this;
}

FontConfigReading::~FontConfigReading()
{
    await();
    if (reading == this)
        reading = nullptr;
}

void FontConfigReading::await()
{
    if (m_reading) {
        pthread_join(m_reader, nullptr);
        m_reading = false;
    }
}

} // namespace kinfile
