// SPDX-License-Identifier: GPL-3.0-or-later
// A reply by mail: the "mailto:" URL (RFC 6068) that hands the desktop's
// mail program the address, the subject and the quoted text.
#pragma once

#include <string>

class AnsweredArticle;

namespace mail_reply {

// Raises PLError with "The article names no address to reply to" when
// it has neither Reply-To nor From.
std::string MailtoUrl(const AnsweredArticle& answered);

}  // namespace mail_reply
