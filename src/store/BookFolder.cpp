// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BookFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kinfile {

namespace {

// Decides which folder holds the contact book and makes that folder when it is missing.
// locateBookFolder collects the facts of this run and passes them to chooseBookFolder, which
// decides from them alone without looking at the disk, so any case can be tried with made-up
// facts. makeBookFolder is a separate step that does touch the disk, one path level at a time.
QString underHome(const QString& path, const QString& home)
{
    if (path == QLatin1String("~"))
        return QDir::cleanPath(home);
    if (path.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(home + path.mid(1));
    // "~ann/book" also ends here, since only a lone "~" or "~/" stands for the home folder: with
    // home /home/eva it becomes /home/eva/~ann/book.
    if (QDir::isRelativePath(path))
        return QDir::cleanPath(home + QLatin1Char('/') + path);
    return QDir::cleanPath(path);
}

} // namespace

BookFolder chooseBookFolder(const BookFolderFacts& facts)
{
    const QString configured = facts.configuredPath.trimmed();
    if (!configured.isEmpty()) {
        const QString path = underHome(configured, facts.home);
        // Both sides are cleaned, so a trailing slash or a ".." in the setting does not hide that
        // it is the program's folder. The comparison is of text only; symbolic links are not
        // resolved.
        return {path, path == QDir::cleanPath(facts.programDir)};
    }
    if (facts.programDirWritable || facts.bookBesideProgram)
        return {facts.programDir, true};
    const QString dataHome = !facts.dataHome.isEmpty() && QDir::isAbsolutePath(facts.dataHome)
                                 ? facts.dataHome
                                 : facts.home + QStringLiteral("/.local/share");
    return {QDir::cleanPath(dataHome + QStringLiteral("/Kinfile")), false};
}

BookFolderFacts currentBookFolderFacts(const QString& programDir, const QSettings& settings)
{
    BookFolderFacts facts;
    facts.programDir = programDir;
    facts.programDirWritable = QFileInfo(programDir).isWritable();
    const QFileInfo book(programDir + QStringLiteral("/kinfile.mdb"));
    // exists() follows a symbolic link and is false when its target is missing; isSymLink() still
    // counts such a link as a book.
    facts.bookBesideProgram = book.exists() || book.isSymLink();
    facts.configuredPath = settings.value(QLatin1String(BookPathKey)).toString();
    facts.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    facts.home = QDir::homePath();
    return facts;
}

BookFolder locateBookFolder(const QString& programDir, const QSettings& settings)
{
    return chooseBookFolder(currentBookFolderFacts(programDir, settings));
}

std::error_code makePrivateFolder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directory(folder, error);
    // The mode of a new folder depends on the process's umask, so the permissions are set outright
    // afterwards.
    if (!error)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return error;
}

Result<void> makeBookFolder(const QString& path, const FolderMaker& make)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path.toStdU16String()).lexically_normal();
    std::error_code error;
    if (fs::is_directory(folder, error))
        return {};

    // Each missing folder is made on its own, so that those made here, and only those, are
    // closed to other users: a data folder holds a person's contacts.
    fs::path made;
    // For /data/a/b where only /data exists, "made" grows through /, /data, /data/a and /data/a/b,
    // and make is called for the last two.
    for (const fs::path& part : folder) {
        made /= part;
        // An existing folder leaves error clear, and for a missing one make's result overwrites
        // it. After the loop error therefore tells only whether a make failed.
        if (fs::is_directory(made, error))
            continue;
        error = make(made);
        if (error)
            break;
    }
    if (!error)
        return {};
    const QString why = QString::fromLocal8Bit(error.message());
    // When a parent is what failed, the second message names it as well as the folder asked for.
    if (made == folder)
        return failure(QCoreApplication::translate("kinfile::BookFolder",
                                                   "The folder %1 could not be made: %2.")
                           .arg(QDir::toNativeSeparators(path), why));
    return failure(QCoreApplication::translate("kinfile::BookFolder",
                                               "The folder %1 could not be made: %2: %3.")
                       .arg(QDir::toNativeSeparators(path),
                            QDir::toNativeSeparators(QString::fromStdU16String(made.u16string())),
                            why));
}

} // namespace kinfile
