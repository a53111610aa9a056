// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleLibraries.h"

#include <QDir>
#include <QLibrary>

#include <utility>

namespace kinfile {

namespace {

using ModuleEntry = WindowModule* (*)(int version);

// One row per module: where to find it and what to say when it fails. ModuleLibraries::module
// returns a cached pointer if it has one; otherwise it loads the row's file, looks up the entry
// function and calls it with the version. Each step that fails returns the row's message with its
// own reason and leaves the cache empty.
struct ModuleFile
{
    const char* file;
    const char* entry;
    const char* cannotLoad; // the message's first sentence, with the file as %1
};

// The number of the ModuleId picks the row without a range check, so the rows must stand in the
// order of that enum. A new module needs a row here and room in m_loaded.
const ModuleFile& moduleFile(ModuleId id)
{
    static const ModuleFile files[] = {
        {"kinfile-help.so", "kinfile_help_module",
         QT_TRANSLATE_NOOP("kinfile::ModuleLibraries",
                           "Kinfile could not load the part that shows the help (%1).")},
        {"kinfile-reports.so", "kinfile_reports_module",
         QT_TRANSLATE_NOOP("kinfile::ModuleLibraries",
                           "Kinfile could not load the part that prints the reports (%1).")},
        {"kinfile-dialer.so", "kinfile_dialer_module",
         QT_TRANSLATE_NOOP("kinfile::ModuleLibraries",
                           "Kinfile could not load the part that dials the telephone (%1).")},
        {"kinfile-sync.so", "kinfile_sync_module",
         QT_TRANSLATE_NOOP("kinfile::ModuleLibraries",
                           "Kinfile could not load the part that synchronizes the contacts (%1).")},
    };
    return files[static_cast<int>(id)];
}

} // namespace

ModuleLibraries::ModuleLibraries(QString dir) : m_dir(std::move(dir)) {}

QString ModuleLibraries::fileName(ModuleId id)
{
    return QString::fromLatin1(moduleFile(id).file);
}

const char* ModuleLibraries::entryName(ModuleId id)
{
    return moduleFile(id).entry;
}

Result<WindowModule*> ModuleLibraries::module(ModuleId id)
{
    // Taken by reference, so that the assignment at the end fills the cache.
    WindowModule*& loaded = m_loaded[static_cast<std::size_t>(id)];
    if (loaded)
        return loaded;

    const ModuleFile& file = moduleFile(id);
    const QString path = m_dir + QLatin1Char('/') + QLatin1String(file.file);
    const auto cannotLoad = [&](const QString& why) {
        return failure(tr(file.cannotLoad).arg(QDir::toNativeSeparators(path)) +
                       QStringLiteral("\n\n") + why + QStringLiteral("\n\n") +
                       tr("Install Kinfile again to put it back."));
    };

    // Every symbol is bound at load, so that a module that does not fit this program fails
    // here, with a message, and not at some later call.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return cannotLoad(library.errorString());
    const auto entry = reinterpret_cast<ModuleEntry>(library.resolve(file.entry));
    if (!entry)
        return cannotLoad(tr("It has no function %1, so it is not a part of Kinfile.")
                              .arg(QLatin1String(file.entry)));
    // The module itself compares the version and answers with null when it does not match.
    WindowModule* module = entry(WindowModuleVersion);
    if (!module)
        return cannotLoad(tr("It belongs to another version of Kinfile."));
    // The pointer stays valid after the local QLibrary is gone, because its destructor does not
    // unload the file.
    loaded = module;
    return loaded;
}

} // namespace kinfile
