// SPDX-License-Identifier: GPL-3.0-or-later
// A row of the groups pane: a server's name, or a group's name and counts.
#pragma once

#include "reader/RecordRow.h"

struct GroupRecord;

class GroupRow : public RecordRow {
 public:
  explicit GroupRow(GroupRecord* record);

  GroupRecord& Record() const { return *record_; }
  std::string CellText(int column) const override;
  bool Shortens(int column) const override;

 private:
  GroupRecord* record_;
};
