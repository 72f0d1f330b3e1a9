// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>
#include <atomic>

namespace {
// Sends URLs to the installed opener, or to the desktop when there is none. OpenLocalFile goes
// through OpenUrl, so an installed opener receives files as well.
std::atomic<UrlOpener*> installed{nullptr};
}  // namespace

void SetUrlOpener(UrlOpener* opener) { installed = opener; }

bool OpenUrl(const std::string& url) {
  if (UrlOpener* opener = installed.load()) return opener->Open(url);
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool OpenLocalFile(const std::string& path) {
  return OpenUrl(QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString());
}
