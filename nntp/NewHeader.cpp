#include "nntp/NewHeader.h"

#include "core/Globals.h"
#include "kit/interface/Alert.h"
#include "nntp/ReplyText.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace {
void ReportFileError(const std::string& name) {
  std::string text = "GetHeaders(): FileError '" + name + "'";
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
}
}  // namespace

namespace new_header {

std::optional<std::string> FileName(const std::string& text, std::string* id) {
  std::optional<std::string> found = reply::MessageId(text);
  std::string name = found ? reply::FileNameFor(*found) : "";
  if (!found || !IsSafeName(name) || StagedFile::IsStagedName(name)) {
    ReportFileError(name);
    return std::nullopt;
  }
  *id = *found;
  return name;
}

}  // namespace new_header
