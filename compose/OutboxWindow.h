// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox: every article waiting to be posted or already sent, with its
// server, group, subject and what the server said when it last refused
// it. A pending article can be opened again in a compose window (which
// takes its place once saved), sent again or deleted.
#pragma once

#include <QCoreApplication>

#include <string>
#include <vector>

#include "compose/OutgoingArticle.h"
#include "kit/interface/MWindow.h"
#include "store/NewsFile.h"

class ColumnListView;
class MButton;

class OutboxWindow : public MWindow {
  Q_DECLARE_TR_FUNCTIONS(OutboxWindow)

 public:
  static constexpr const char* kTitle = QT_TRANSLATE_NOOP("OutboxWindow", "Outbox");
  static constexpr const char* kDeleteQuestion =
      QT_TRANSLATE_NOOP("OutboxWindow", "Delete this article from the outbox? It has not been sent.");
  // The columns of the list, in order.
  enum Cell { kStateCell, kServerCell, kGroupCell, kSubjectCell, kRefusalCell };

  OutboxWindow();
  void MessageReceived(BMessage* message) override;

  ColumnListView* List() const { return list_; }
  MButton* EditButton() const { return edit_; }
  MButton* SendButton() const { return send_; }
  MButton* DeleteButton() const { return delete_; }

  // A pending outbox file as a compose window takes it: groups, subject,
  // the body with its signature (none is added again), the header lines
  // it carried, and the identity of its From address.
  static ArticleDraft DraftOf(const std::string& name);

 private:
  static std::string StateWord(ArticleState state);
  void Refill();
  // The selected row's file name, when that article still waits.
  std::string SelectedPending() const;
  void Edit();
  void SendAgain();
  void Delete();

  ColumnListView* list_ = nullptr;
  MButton* edit_ = nullptr;
  MButton* send_ = nullptr;
  MButton* delete_ = nullptr;
  // The file behind each row, in row order.
  std::vector<std::string> names_;
  std::vector<bool> pending_;
};
