// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>
#include <optional>

namespace kinfile {

QString translationsFolder(const QString& programDir)
{
    return programDir + QStringLiteral("/translations");
}

namespace {

// Loads the translation of the first of the user's languages that has one into `into`, and
// gives that language; nothing for English.
std::optional<QLocale> loadUserLanguage(const QString& folder, QTranslator& into)
{
    // LC_ALL=C is how a script asks a program for the lines it can read: English, whatever
    // LANGUAGE says, as gettext has it.
    const QByteArray all = qgetenv("LC_ALL");
    if (all == "C" || all == "POSIX" || all.startsWith("C."))
        return std::nullopt;
    // The languages in the user's order of preference; the first one we have wins, and
    // English, the language the program is written in, needs no file.
    const QLocale locale;
    for (const QString& language : locale.uiLanguages()) {
        if (language.startsWith(QLatin1String("en")) || language == QLatin1String("C"))
            return std::nullopt;
        if (into.load(QLocale(language), QStringLiteral("kinfile"), QStringLiteral("_"), folder))
            return QLocale(language);
    }
    return std::nullopt;
}

} // namespace

bool hasUserTranslation(const QString& folder)
{
    QTranslator probe;
    return loadUserLanguage(folder, probe).has_value();
}

QString installTranslations(const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return {};
    auto own = std::make_unique<QTranslator>(app);
    if (const std::optional<QLocale> chosen = loadUserLanguage(folder, *own)) {
        const QString language = chosen->name();
        QCoreApplication::installTranslator(own.release());
        // Qt's own texts (the standard buttons, the file and print dialogs) come from Qt's
        // translations where they are installed; without them those stay English.
        auto qt = std::make_unique<QTranslator>(app);
        if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt.release());
        // The secret store's reasons (no keyring running, access denied) are QtKeychain's
        // words, in its own translations where the system has them.
        const QString keychainFolder = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QStringLiteral("qt6keychain/translations"),
            QStandardPaths::LocateDirectory);
        auto keychain = std::make_unique<QTranslator>(app);
        if (!keychainFolder.isEmpty() &&
            keychain->load(QLocale(language), QStringLiteral("qtkeychain"), QStringLiteral("_"),
                           keychainFolder))
            QCoreApplication::installTranslator(keychain.release());
        return language.section(QLatin1Char('_'), 0, 0);
    }
    return {};
}

} // namespace kinfile
