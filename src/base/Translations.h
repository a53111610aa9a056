// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// Installs the program's translation for the user's language (from LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG, as the desktop sets them), and Qt's and QtKeychain's own texts where
// the system has them, when that language is not English. English is the program's own
// language: nothing is read then, nor when LC_ALL is C or POSIX, as scripts set it. The
// translations are kinfile_<language>.qm files in folder. Returns the language installed, or
// an empty text when the program stays in English.
QString installTranslations(const QString& folder);

// True when installTranslations would install a translation from folder: the user's language
// is not English and the folder has it. Needs no application object.
bool hasUserTranslation(const QString& folder);

// The folder beside the program that holds its translations.
QString translationsFolder(const QString& programDir);

} // namespace kinfile
