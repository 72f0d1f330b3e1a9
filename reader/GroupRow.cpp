// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/GroupRow.h"

#include "reader/GroupsModel.h"
#include "reader/ReaderLayout.h"

using namespace reader_layout;

// Turns a record into the texts of a list row. The row keeps the record's address and reads it at
// each call, so changed counts show up in the next text made, and the record has to outlive the
// row.
GroupRow::GroupRow(GroupRecord* record)
    : RecordRow(record->IsServer() ? 0 : 1, record->IsServer(), record->IsServer()), record_(record) {}

std::string GroupRow::CellText(int column) const {
  switch (column) {
    case kNameCell: return record_->IsServer() ? record_->server : record_->group;
    case kUnreadCell: return record_->IsServer() ? "" : std::to_string(record_->counts.unread);
    case kMessagesCell: return record_->IsServer() ? "" : std::to_string(record_->counts.all);
    case kWatchedCell:
      // A group with nothing watched gets an empty cell rather than a zero.
      return record_->IsServer() || record_->counts.watched == 0 ? ""
                                                                  : "\u2605 " + std::to_string(record_->counts.watched);
    default: return "";
  }
}

// Names are clipped by their cell, counts cut like any text.
bool GroupRow::Shortens(int column) const { return column != kNameCell; }
