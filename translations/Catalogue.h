// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of the windows' texts in the user's language. English is
// written in the sources and needs none.
#pragma once

#include <QStringList>

namespace catalogue {

// The languages asked for, most wanted first: those of LANGUAGE (as
// "de:fr"), else the system locale's.
QStringList WantedLanguages();

// Installs, on the running application, the first catalogue there is of
// `languages`, in place of the one installed before; none for English or
// a language without one. True when one was installed.
bool Install(const QStringList& languages);
inline bool InstallForUser() { return Install(WantedLanguages()); }
// Back to the texts as written.
void Remove();

}  // namespace catalogue
