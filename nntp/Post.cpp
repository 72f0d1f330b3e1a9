// SPDX-License-Identifier: GPL-3.0-or-later
// POST: one outgoing article of the outbox (OutboxSink), sent and then
// marked "sent", also when the server has it already from an earlier send.
#include <cctype>
#include <optional>
#include <string>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "nntp/AlertText.h"
#include "nntp/NNTPLooper.h"
#include "store/OutboxSink.h"

namespace {
constexpr int32 kSendArticle = 340;
constexpr int32 kPosted = 240;
constexpr int32 kAlreadyHave = 435;
constexpr int32 kPostFailed = 441;
// The last line's CR LF and the end marker.
constexpr char kTerminator[] = "\r\n.\r\n";

// The words after the reply code, lower case.
std::string ReplyWords(const std::string& line) {
  size_t start = line.find_first_not_of("0123456789");
  if (start != std::string::npos) start = line.find_first_not_of(" \t", start);
  std::string text = start == std::string::npos ? std::string() : line.substr(start);
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The server refuses the article because it has its Message-ID already:
// an earlier send got through and only its "sent" was lost. INN says
// "441 435 Duplicate"; others answer 435 or name the duplicate in words.
// A duplicated header line is the article's own fault, not a repeat.
bool IsDuplicate(int32 code, const std::string& line) {
  if (code == kAlreadyHave) return true;
  if (code != kPostFailed) return false;
  std::string words = ReplyWords(line);
  std::string first = words.substr(0, words.find_first_of(" \t\r\n"));
  if (first == std::to_string(kAlreadyHave)) return true;
  return words.find("duplicate") != std::string::npos && words.find("header") == std::string::npos;
}

// The article's lines exactly as composed, each ended by CR LF, with a
// dot in front of a leading dot so that no line reads as the end marker.
// The terminator brings the last line's CR LF, so it is left off here: the
// server gets no line that was not composed.
std::string OnTheWire(const std::vector<std::string>& lines) {
  std::string wire;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '.') wire.push_back('.');
    wire.append(line).append("\r\n");
  }
  if (!wire.empty()) wire.resize(wire.size() - 2);
  return wire;
}

// The server's line is kept on the file, so that the outbox can show why
// the article still waits; the alert names the article, so that the user
// knows which one to mend.
PLException Refused(OutboxSink* outbox, const std::string& name, int32 code, const std::string& line) {
  std::string said = alert_text::PostLine(code, line);
  outbox->NoteRefusal(said);
  return PLException(alert_text::PostRefused(outbox->Subject(), name, said));
}
}  // namespace

void NNTPLooper::SendArticle() {
  try {
    OutboxSink outbox;
    if (outbox.InitCheck() != B_OK)
      throw PLDirectoryError(translation::Said("AlertText",
                                               PARCH_TRANSLATE_NOOP("AlertText", "Outbox directory not found: %1"),
                                               {std::to_string(outbox.InitCheck())}));
    std::string name;
    if (CurrentMessage()->FindString(field::kMessageId, &name) != B_OK)
      throw PLException("Internal: NNTPLooper::SendArticle() no messageid found");
    if (status_t status = outbox.Open(name); status != B_OK)
      throw PLFileError(translation::Said(
          "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Message to post not found: %1"), {std::to_string(status)}));
    bool pending = false;
    if (status_t status = outbox.ReadPending(&pending); status != B_OK)
      throw PLAttributeError(translation::Said(
          "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "state attribute not found: %1"), {std::to_string(status)}));
    if (!pending)
      throw PLException(
          translation::Said("AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Tried to post an already posted message")));
    std::vector<std::string> lines;
    if (status_t status = outbox.ReadLines(&lines); status != B_OK)
      throw PLFileError(translation::Said("AlertText",
                                          PARCH_TRANSLATE_NOOP("AlertText", "Can not read the message to post: %1"),
                                          {std::to_string(status)}));

    ServerLine reply;
    Outcome outcome = session_.Command("POST\r\n", &reply);
    // No reply at all leaves the article pending.
    if (Gone(outcome)) throw PLConnectionError(alert_text::NoReply(alert_text::Said(alert_text::kNoResponse), reply));
    if (!reply.why.empty()) throw PLConnectionError(reply.why);
    int32 code = ReplyCode(reply.line, 0);
    if (code != kSendArticle) throw Refused(&outbox, name, code, reply.line);
    session_.Send(OnTheWire(lines), false);
    session_.Send(kTerminator, false);
    if (Gone(session_.ReadStatus(&reply)))
      throw PLConnectionError(alert_text::NoReply(alert_text::Said(alert_text::kNoResponse), reply));
    code = ReplyCode(reply.line, code);
    bool duplicate = IsDuplicate(code, reply.line);
    if (code != kPosted && !duplicate) throw Refused(&outbox, name, code, reply.line);
    if (status_t status = outbox.MarkSent(); status != B_OK)
      throw PLAttributeError(translation::Said(
          "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "The article was posted but could not be marked sent: %1"),
          {std::to_string(status)}));
    outbox.NoteRefusal("");
    if (duplicate) PostStatus(alert_text::Said(alert_text::kAlreadyThere));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
