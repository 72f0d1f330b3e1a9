// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing where to save: a file name in a folder, or a folder. One seam,
// as for alerts: the desktop's file dialog in the application, a recorder
// in tests. The dialog asks itself before a chosen file is replaced.
#pragma once

#include <string>

struct FilePanelRequest {
  enum class Kind { kSaveFile, kChooseFolder };
  Kind kind = Kind::kSaveFile;
  std::string title;
  std::string folder;  // where the dialog opens
  std::string name;    // the name it proposes (kSaveFile)
};

class FilePanelPresenter {
 public:
  virtual ~FilePanelPresenter() = default;
  // The chosen path, or "" when the user cancelled.
  virtual std::string Choose(const FilePanelRequest& request) = 0;
};

// Installs the presenter for the whole process (not owned); nullptr goes
// back to the desktop's dialog.
void SetFilePanelPresenter(FilePanelPresenter* presenter);
std::string ChoosePath(const FilePanelRequest& request);
