// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which a URL goes to the desktop (its browser, its
// mail program): the desktop's own URL handler, or a recorder in tests.
#pragma once

#include <string>

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the desktop took the URL.
  virtual bool Open(const std::string& url) = 0;
};

// Installs the opener for the whole process (not owned); nullptr goes back
// to the desktop's handler.
void SetUrlOpener(UrlOpener* opener);
bool OpenUrl(const std::string& url);
// A file of this machine, by its absolute path, as a file: URL.
bool OpenLocalFile(const std::string& path);
