// SPDX-License-Identifier: GPL-3.0-or-later
// What the author can do to an article once posted: take it back (a cancel
// control message) or put a new one in its place (Supersedes:). Only for
// articles whose From address is one of the identities'; the new article
// goes out under that identity.
#pragma once

#include <string>

#include "compose/OutgoingArticle.h"

class AnsweredArticle;

namespace own_article {

// The From address is an identity's e-mail address (in any case).
bool IsOwn(const AnsweredArticle& article);

// The control message that cancels the article, for the groups it went to
// (`group` when it names none).
ArticleDraft Cancel(const AnsweredArticle& article, const std::string& group);

// A new article in its place: the same groups, subject and text, to edit.
ArticleDraft Supersede(const AnsweredArticle& article, const std::string& group);

}  // namespace own_article
