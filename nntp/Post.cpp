// POST: one outgoing article of the outbox, sent and then marked "sent",
// also when the server has it already from an earlier send.
#include <cctype>
#include <optional>
#include <string>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {
constexpr int32 kSendArticle = 340;
constexpr int32 kPosted = 240;
constexpr int32 kAlreadyHave = 435;
constexpr int32 kPostFailed = 441;
// The last line's CR LF and the end marker.
constexpr char kTerminator[] = "\r\n.\r\n";

void RequirePending(const NewsFile& file) {
  ArticleState state;
  status_t status = file.ReadState(&state);
  if (status != B_OK) throw PLAttributeError("state attribute not found: " + std::to_string(status));
  if (state != ArticleState::kPending) throw PLException("Tried to post an already posted message");
}

// The words after the reply code, lower case.
std::string ReplyWords(const char* line) {
  std::string text(line);
  size_t start = text.find_first_not_of("0123456789");
  if (start != std::string::npos) start = text.find_first_not_of(" \t", start);
  text = start == std::string::npos ? std::string() : text.substr(start);
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The server refuses the article because it has its Message-ID already:
// an earlier send got through and only its "sent" was lost. INN says
// "441 435 Duplicate"; others answer 435 or name the duplicate in words.
// A duplicated header line is the article's own fault, not a repeat.
bool IsDuplicate(int32 code, const char* line) {
  if (code == kAlreadyHave) return true;
  if (code != kPostFailed) return false;
  std::string words = ReplyWords(line);
  std::string first = words.substr(0, words.find_first_of(" \t\r\n"));
  if (first == std::to_string(kAlreadyHave)) return true;
  return words.find("duplicate") != std::string::npos && words.find("header") == std::string::npos;
}

void MarkSent(NewsFile* file) {
  status_t status = file->SetState(ArticleState::kSent);
  if (status != B_OK)
    throw PLAttributeError("The article was posted but could not be marked sent: " + std::to_string(status));
}
// The server's line, its code in front also where the line lacks it.
std::string ServerLine(int32 code, const char* line) {
  std::string number = std::to_string(code);
  std::string words = reply::WithoutLineEnd(line);
  if (words.rfind(number, 0) == 0) return words;
  return words.empty() ? number : number + " " + words;
}
// The server's line is kept on the file, so that the outbox can show why
// the article still waits; the alert names the article, so that the user
// knows which one to mend.
PLException Refused(NewsFile* file, const std::string& name, int32 code, const char* line) {
  std::string said = ServerLine(code, line);
  file->SetRefusal(said);
  std::optional<std::string> subject = file->Subject();
  std::string article = subject ? "the article \"" + *subject + "\" (" + name + ")" : "the article " + name;
  return PLException(reply::Refused(article, said));
}
}  // namespace

void NNTPLooper::SendArticle() {
  try {
    BDirectory outbox = alldirs->Outbox();
    if (outbox.InitCheck() != B_OK)
      throw PLDirectoryError("Outbox directory not found: " + std::to_string(outbox.InitCheck()));
    std::string name;
    if (CurrentMessage()->FindString(field::kMessageId, &name) != B_OK)
      throw PLException("Internal: NNTPLooper::SendArticle() no messageid found");
    NewsFile file;
    status_t status = IsSafeName(name) ? file.SetTo(&outbox, name.c_str(), B_READ_WRITE) : B_BAD_VALUE;
    if (status != B_OK) throw PLFileError("Message to post not found: " + std::to_string(status));
    RequirePending(file);
    // Read whole before POST, so that a file that can't be read is never
    // posted cut short.
    std::string article = ArticleOnTheWire(&file);

    char line[kLineBufferSize];
    int32 code = PostReplyCode("POST\r\n", 0, line, sizeof line);
    if (code != kSendArticle) throw Refused(&file, name, code, line);
    Send(article, false);
    Send(kTerminator, sizeof kTerminator - 1, false);
    if (!NextLine(line, sizeof line)) throw PLConnectionError(NoReplyText("Server didn't respond"));
    code = ReplyCode(line, code);
    bool duplicate = IsDuplicate(code, line);
    if (code != kPosted && !duplicate) throw Refused(&file, name, code, line);
    MarkSent(&file);
    file.SetRefusal("");
    if (duplicate) PostStatus("The server already has this article; it is marked sent");
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The reply code to POST; no reply at all leaves the article pending.
int32 NNTPLooper::PostReplyCode(const std::string& command, int32 previous, char* line, uint32 size) {
  if (!SendCommand(command, true, line, size)) throw PLConnectionError(NoReplyText("Server didn't respond"));
  return ReplyCode(line, previous);
}

// The file's lines exactly as composed, each ended by CR LF instead of
// LF, with a dot in front of a leading dot so that no line reads as the
// end marker. The terminator brings the last line's CR LF, so it is left
// off here: the server gets no line that was not composed.
std::string NNTPLooper::ArticleOnTheWire(NewsFile* file) {
  std::string content;
  char chunk[64 * 1024];
  file->Seek(0, SEEK_SET);
  ssize_t read;
  while ((read = file->Read(chunk, sizeof chunk)) > 0) content.append(chunk, size_t(read));
  if (read < 0) throw PLFileError("Can not read the message to post: " + std::to_string(read));
  std::string wire;
  wire.reserve(content.size() + content.size() / 32);
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    if (content[start] == '.') wire.push_back('.');
    wire.append(content, start, end - start).append("\r\n");
    start = end + 1;
  }
  if (!wire.empty()) wire.resize(wire.size() - 2);
  return wire;
}
