// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's translation as the program's start installs it, run in German: the program's
// own texts and those of the libraries it shows words of.
#include "base/Translations.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

using namespace kinfile;

class TestTranslations final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        QCOMPARE(installTranslations(translationsFolder(built)), QStringLiteral("de"));
    }

    // Why a password could not be kept is told in QtKeychain's words, inside the sync
    // window's German sentence.
    void secretStoreReasons()
    {
        if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("qt6keychain/translations/qtkeychain_de.qm"))
                .isEmpty())
            QSKIP("QtKeychain's German translation is not installed");
        QCOMPARE(
            QCoreApplication::translate("QKeychain::ReadPasswordJobPrivate", "Password not found"),
            QStringLiteral("Passwort nicht gefunden"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
