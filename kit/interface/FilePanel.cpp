// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/FilePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <atomic>

namespace {
// Not owned: whoever installs a presenter must keep it alive until another, or nullptr, takes its
// place.
std::atomic<FilePanelPresenter*> installed{nullptr};
}  // namespace

void SetFilePanelPresenter(FilePanelPresenter* presenter) { installed = presenter; }

std::string ChoosePath(const FilePanelRequest& request) {
  // A single load, so the pointer tested is the one called.
  if (FilePanelPresenter* presenter = installed.load()) return presenter->Choose(request);
  QWidget* parent = QApplication::activeWindow();
  QString title = QString::fromStdString(request.title);
  QString folder = QString::fromStdString(request.folder);
  QString chosen;
  if (request.kind == FilePanelRequest::Kind::kChooseFolder) {
    chosen = QFileDialog::getExistingDirectory(parent, title, folder);
  } else {
    // Folder "/tmp" and name "a.txt" propose "/tmp/a.txt"; without a folder the bare name is
    // proposed.
    QString proposed = folder.isEmpty() ? QString::fromStdString(request.name)
                                        : folder + "/" + QString::fromStdString(request.name);
    chosen = QFileDialog::getSaveFileName(parent, title, proposed);
  }
  // A cancelled dialog returns a null string, which becomes "".
  return chosen.toStdString();
}
