// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/EncodedBlock.h"

#include <cstdlib>

#include "attachments/LineScanner.h"

namespace {

// LineScanner cuts only the "\n", so a line ended by CRLF still carries its "\r" here.
std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The value of " key=" on a yEnc control line, up to the next blank; for
// "name" the rest of the line, blanks and all.
std::optional<std::string_view> Keyword(std::string_view line, std::string_view key) {
  // The blank in front keeps a key from matching the tail of a longer one: " crc32=" is not found
  // in " pcrc32=".
  std::string wanted = " " + std::string(key) + "=";
  size_t at = line.find(wanted);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + wanted.size());
  if (key == "name") return value;
  return value.substr(0, value.find(' '));
}

std::optional<uint64> Number(std::string_view line, std::string_view key, int base = 10) {
  std::optional<std::string_view> value = Keyword(line, key);
  // The largest 64-bit value has 20 decimal digits, so anything longer is refused before it is
  // parsed.
  if (!value || value->empty() || value->size() > 20) return std::nullopt;
  std::string digits(*value);
  char* end = nullptr;
  // strtoull does not clear errno on success, so an old error would look like an overflow of this
  // number.
  errno = 0;
  unsigned long long number = std::strtoull(digits.c_str(), &end, base);
  // The whole value must be digits: "12x" stops before its end and is refused. The sign is checked
  // because strtoull accepts "-1" and wraps it to a huge number.
  if (errno != 0 || *end != '\0' || digits[0] == '-' || digits[0] == '+') return std::nullopt;
  return uint64(number);
}

std::optional<uint32> Crc(std::string_view line, std::string_view key) {
  std::optional<uint64> crc = Number(line, key, 16);
  // A value wider than 32 bits counts as no CRC at all instead of being truncated to a wrong one.
  if (!crc || *crc > 0xFFFFFFFFull) return std::nullopt;
  return uint32(*crc);
}

int32 SmallNumber(std::string_view line, std::string_view key) {
  std::optional<uint64> number = Number(line, key);
  // Three outcomes: the number itself up to 1000000, 0 when the key is absent or unreadable, and
  // -1 when it is too large, which ReadYbegin takes as a reason to refuse the block.
  return number && *number <= 1000000 ? int32(*number) : (number ? -1 : 0);
}

// "=ybegin" with a name and a size; the part and total it names, when it
// names them, must make sense.
bool ReadYbegin(std::string_view line, EncodedBlock* block) {
  std::optional<std::string_view> name = Keyword(line, "name");
  std::optional<uint64> size = Number(line, "size");
  if (!name || name->empty() || !size) return false;
  block->kind = EncodedBlock::Kind::kYenc;
  block->name = std::string(*name);
  block->fileSize = *size;
  block->part = SmallNumber(line, "part");
  block->total = SmallNumber(line, "total");
  if (block->part < 0 || block->total < 0) return false;
  // "part=2 total=3" passes, "part=4 total=3" does not, and neither does "total=3" without a part.
  // A part without a total is accepted.
  return block->total == 0 || (block->part >= 1 && block->part <= block->total);
}

bool ReadYpart(std::string_view line, EncodedBlock* block) {
  std::optional<uint64> begin = Number(line, "begin"), end = Number(line, "end");
  // Needs the fileSize that ReadYbegin stored. With size=300, "begin=101 end=200" passes and
  // "end=301" fails. As begin never exceeds end, the length worked out in Announced() cannot wrap.
  if (!begin || !end || *begin < 1 || *begin > *end || *end > block->fileSize) return false;
  block->partBegin = *begin;
  block->partEnd = *end;
  return true;
}

void ReadYend(std::string_view line, EncodedBlock* block) {
  // Values that are absent or malformed stay empty and do not keep the block from being closed.
  block->endSize = Number(line, "size");
  block->partCrc = Crc(line, "pcrc32");
  block->fileCrc = Crc(line, "crc32");
}

// Walks the lines once; a block that is not closed before the next one
// begins, or before the end, is dropped and the scan goes on from where
// the next one begins.
class Finder {
 public:
  Finder(const ByteSource& source, uint64 first, uint64 last) : lines_(source, first, last) {}

  std::vector<EncodedBlock> Run() {
    std::string_view line;
    uint64 at = 0;
    while (lines_.Next(&line, &at)) Take(WithoutCr(line), at);
    // Moves the result out, so a Finder serves a single Run.
    return std::move(found_);
  }

 private:
  enum class State { kText, kYencHead, kYencData, kUuData };

  void Take(std::string_view line, uint64 at) {
    // The scanner already stands behind this line, so this is the offset of the next one: the
    // place where data starts after a header, or where a block ends after its last line.
    uint64 after = lines_.Position();
    switch (state_) {
      case State::kText: break;
      case State::kYencHead:
        if (StartsWith(line, "=ypart ")) {
          // An "=ypart" with an impossible range drops the block; its lines then pass as text
          // until something new begins.
          state_ = ReadYpart(line, &open_) ? State::kYencData : State::kText;
          open_.dataFirst = after;
          return;
        }
        // Without an "=ypart" this line already belongs to the data, or is the "=yend" itself, so
        // it falls through to be examined as such. dataFirst still points at it from Begin.
        state_ = State::kYencData;
        [[fallthrough]];
      case State::kYencData:
        if (StartsWith(line, "=yend")) {
          ReadYend(line, &open_);
          // The data stops before the "=yend" line, while the block as a whole includes it.
          Close(at, after);
          return;
        }
        // Another "=ybegin" means the open block was never closed: leaving the switch hands the
        // line to Begin, which overwrites open_.
        if (!StartsWith(line, "=ybegin ")) return;
        break;
      case State::kUuData:
        if (line == "end" || (StartsWith(line, "end") && line.find_first_not_of(' ', 3) == std::string_view::npos)) {
          // Here the "end" line is part of the data, so both ends are the same.
          Close(after, after);
          return;
        }
        // Empty lines are tolerated inside the data. Any other line that does not fit breaks the
        // block off and goes to Begin, since it may itself open the next one.
        if (line.empty() || encoded_block::IsUuLine(line)) return;
        break;
    }
    Begin(line, at, after);
  }

  void Begin(std::string_view line, uint64 at, uint64 after) {
    // Set back first, so a line that opens nothing leaves the scan in text. Whatever a failed
    // ReadYbegin wrote into open_ is then never used, as the next Begin resets it.
    state_ = State::kText;
    open_ = EncodedBlock{};
    open_.first = at;
    open_.dataFirst = after;
    if (StartsWith(line, "=ybegin ") && ReadYbegin(line, &open_)) {
      state_ = State::kYencHead;
    } else if (encoded_block::ReadUuBegin(line, &open_.mode, &open_.name)) {
      open_.kind = EncodedBlock::Kind::kUu;
      state_ = State::kUuData;
    }
  }

  void Close(uint64 dataLast, uint64 last) {
    open_.dataLast = dataLast;
    open_.last = last;
    // open_ is left moved from; the state returns to kText, from which only Begin, which assigns
    // it anew, leads back into a block.
    found_.push_back(std::move(open_));
    state_ = State::kText;
  }

  LineScanner lines_;
  State state_ = State::kText;
  EncodedBlock open_;
  std::vector<EncodedBlock> found_;
};

}  // namespace

std::optional<uint64> EncodedBlock::Announced() const {
  if (kind != Kind::kYenc) return std::nullopt;
  // Both ends are included: 101 to 200 is 100 bytes.
  if (partBegin > 0) return partEnd - partBegin + 1;
  return fileSize;
}

std::optional<uint32> EncodedBlock::ExpectedCrc() const {
  // The part's own CRC comes first, because with many parts "crc32" covers the whole file and
  // cannot be compared with one decoded part.
  if (partCrc) return partCrc;
  // A file in one part: its CRC is the part's.
  if (!IsPartOfMany()) return fileCrc;
  return std::nullopt;
}

std::vector<EncodedBlock> FindEncodedBlocks(const ByteSource& source, uint64 first, uint64 last) {
  return Finder(source, first, last).Run();
}

namespace encoded_block {

bool IsUuLine(std::string_view line) {
  line = WithoutCr(line);
  if (line.empty()) return false;
  for (char c : line)
    if (c < ' ' || c > '`') return false;
  // The first character gives the decoded length: "M" is 77 - 32 = 45 bytes. The mask makes "`"
  // (96 - 32 = 64) a zero, the same as a blank.
  size_t count = size_t((line[0] - ' ') & 0x3F);
  size_t given = line.size() - 1;
  size_t full = (count + 2) / 3 * 4;
  // The lower bound is the characters that carry data, the upper the full groups of four plus two
  // extra. For 45 bytes that is 60 to 62 characters; for 1 byte it is 2 to 6.
  return given >= (count * 4 + 2) / 3 && given <= full + 2;
}

bool ReadUuBegin(std::string_view line, uint32* mode, std::string* name) {
  line = WithoutCr(line);
  if (!StartsWith(line, "begin ")) return false;
  std::string_view rest = line.substr(6);
  size_t digits = 0;
  uint32 value = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '7') value = value * 8 + uint32(rest[digits++] - '0');
  // The mode must be three or four octal digits followed by a blank, so prose such as "begin 5
  // things" opens no block.
  if (digits < 3 || digits > 4 || digits >= rest.size() || rest[digits] != ' ') return false;
  std::string_view given = rest.substr(digits + 1);
  if (given.find_first_not_of(' ') == std::string_view::npos) return false;
  *mode = value;
  *name = std::string(given);
  return true;
}

}  // namespace encoded_block
