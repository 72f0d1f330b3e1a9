// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations/Catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "kit/support/Translation.h"

namespace catalogue {
namespace {
// Ours, and Qt's own for its dialogs' buttons.
struct Translators {
  std::unique_ptr<QTranslator> ours;
  std::unique_ptr<QTranslator> qt;
};

Translators& Installed() {
  static Translators translators;
  return translators;
}

std::string Lookup(const char* context, const char* text) {
  return QCoreApplication::translate(context, text).toStdString();
}
}  // namespace

QStringList WantedLanguages() {
  QString wanted = qEnvironmentVariable("LANGUAGE");
  QStringList languages = wanted.split(':', Qt::SkipEmptyParts);
  return languages.isEmpty() ? QLocale::system().uiLanguages() : languages;
}

bool Install(const QStringList& languages) {
  Remove();
  // The engine's alerts are looked up here as well, on its own threads.
  translation::SetLookup(&Lookup);
  for (const QString& language : languages) {
    // The C locale and English are the texts as written.
    if (language == "C" || language.startsWith("C.") || language == "POSIX") return false;
    QLocale locale(language);
    if (locale.language() == QLocale::English) return false;
    // A name Qt does not know comes back as C.
    if (locale.language() == QLocale::C) continue;
    auto translator = std::make_unique<QTranslator>();
    // Tries "parchlet_de_DE", then "parchlet_de".
    if (!translator->load(locale, "parchlet", "_", ":/translations")) continue;
    QCoreApplication::installTranslator(translator.get());
    Installed().ours = std::move(translator);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qt.get());
      Installed().qt = std::move(qt);
    }
    return true;
  }
  return false;
}

void Remove() {
  for (std::unique_ptr<QTranslator>* translator : {&Installed().ours, &Installed().qt}) {
    if (!*translator) continue;
    QCoreApplication::removeTranslator(translator->get());
    translator->reset();
  }
}

}  // namespace catalogue
