// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/BinaryJoin.h"

#include <zlib.h>

#include <algorithm>

#include "attachments/ArticleParts.h"
#include "attachments/BinarySet.h"
#include "attachments/LineScanner.h"

namespace {

// Writes a part's bytes from its offset on, and no further than its share:
// a part that decodes to more can not spoil its neighbours.
class PartSink : public ByteSink {
 public:
  PartSink(BFile& file, uint64 offset, uint64 limit) : sink_(file, int64(offset)), limit_(limit) {}
  bool Write(const char* data, size_t size) override {
    // written_ never passes limit_, so the subtraction can't wrap. With a limit of 100 and 90
    // written, a piece of 30 is cut to 10.
    size_t kept = size_t(std::min<uint64>(size, limit_ - written_));
    written_ += kept;
    // Bytes beyond the share are dropped but reported as written, so that the decoder runs on to
    // the block's end instead of stopping as if the disk had failed.
    return kept == 0 || sink_.Write(data, kept);
  }
  status_t Status() const { return sink_.Status(); }

 private:
  FileSink sink_;
  uint64 limit_;
  uint64 written_ = 0;
};

// One yEnc part as placed in the file.
struct Placed {
  uint64 begin;  // offset
  uint64 length;
  // Computed from the decoded bytes, not the value the article states.
  uint32 crc;
};

// The pointer leads into `parts`, which must outlive it.
const ArticlePart* FirstEncoded(const ArticleParts& parts, ArticlePart::Kind kind) {
  for (const ArticlePart& part : parts.parts)
    if (part.kind == kind) return &part;
  return nullptr;
}

// The name on the first "begin" line of the text; "" without one.
std::string UuBeginName(const FileSource& source, const ArticleParts& parts) {
  // Only the range of the shown text is searched.
  LineScanner lines(source, parts.textFirst, parts.textLast);
  std::string_view line;
  uint64 at;
  uint32 mode;
  std::string name;
  while (lines.Next(&line, &at))
    if (encoded_block::ReadUuBegin(line, &mode, &name)) return name;
  return "";
}

class Joiner {
 public:
  // Both arguments are kept as references and must outlive the Joiner; binary_join::Join uses it
  // up within one expression.
  Joiner(int32 total, const std::map<int32, std::string>& parts, const binary_join::Progress& progress)
      : parts_(parts), progress_(progress) {
    result_.total = total;
    for (int32 n = 1; n <= total; ++n)
      if (!parts.count(n)) result_.missing.push_back(n);
  }

  // The lowest-numbered part present decides the format for all of them, yEnc before uuencode.
  // Both failures are found before Save is called, so they never touch the folder.
  JoinedBinary Run(const BDirectory& folder, const std::string& name, saved_file::Existing existing) {
    if (parts_.empty()) return Fail("None of its parts is here");
    FileSource first(parts_.begin()->second);
    // Listed without the check, since the join itself decodes each block and compares its CRC.
    ArticleParts listed = article_parts::List(first, false);
    bool yenc = FirstEncoded(listed, ArticlePart::Kind::kYenc) != nullptr;
    if (!yenc && UuBeginName(first, listed).empty()) return Fail("Its first part holds no yEnc or uuencoded file");
    result_.saved = saved_file::Save(folder, name, existing, [&](BFile& file) {
      return yenc ? JoinYenc(file) : JoinUu(file);
    });
    return result_;
  }

 private:
  JoinedBinary Fail(const std::string& why) {
    result_.failure = why;
    return result_;
  }

  bool Going(size_t done) { return !progress_ || progress_(done, parts_.size()); }

  status_t JoinYenc(BFile& file) {
    std::vector<Placed> placed;
    uint64 fileSize = 0, longest = 0;
    std::optional<uint32> fileCrc;
    size_t done = 0;
    for (const auto& [number, path] : parts_) {
      // An error status makes Save give the file up, which is how a stopped join leaves nothing
      // behind.
      if (!Going(done++)) return B_ERROR;
      FileSource source(path);
      ArticleParts listed = article_parts::List(source, false);
      const ArticlePart* part = FirstEncoded(listed, ArticlePart::Kind::kYenc);
      // A part without a yEnc block is noted and skipped; the others still go to their own
      // offsets.
      if (!part) {
        result_.damaged.push_back(number);
        continue;
      }
      const EncodedBlock& block = part->block;
      // The first size and the first CRC found hold for the whole file. A later part that states
      // another size counts as damaged below.
      if (fileSize == 0) fileSize = block.fileSize;
      if (!fileCrc) fileCrc = block.fileCrc;
      // partBegin counts from 1: 384001 is offset 384000. A block that gives none starts at 0.
      uint64 begin = block.partBegin > 0 ? block.partBegin - 1 : 0;
      uint64 share = block.Announced().value_or(0);
      // The share also ends at the file's end: a part at 900 announcing 300 bytes of a 1000-byte
      // file may write only 100.
      PartSink sink(file, begin, std::min(share, fileSize > begin ? fileSize - begin : 0));
      DecodeResult decoded = DecodeBlock(source, block, sink);
      // A failed write ends the join, while a block that doesn't decode well only marks its part
      // as damaged.
      if (sink.Status() != B_OK) return sink.Status();
      std::optional<uint32> crc = block.ExpectedCrc();
      // A block without a CRC can still be good if it is complete and its sizes agree. A damaged
      // part's bytes have been written by now, but it is not placed.
      bool good = decoded.complete && decoded.bytes == share && block.fileSize == fileSize && (!crc || *crc == decoded.crc);
      if (!good) result_.damaged.push_back(number);
      result_.bytes += std::min(decoded.bytes, share);
      longest = std::max(longest, share);
      if (good) placed.push_back({begin, share, decoded.crc});
    }
    // Where parts are missing the file keeps its length, unless a part
    // claims a length no missing parts could fill.
    uint64 end = 0;
    for (const Placed& part : placed) end = std::max(end, part.begin + part.length);
    // With good parts up to 600, two parts missing and a longest share of 300, the limit is 1200.
    // A stated size of 1000 is kept, while one of a terabyte is cut to 1200.
    uint64 size = std::min(fileSize, end + uint64(result_.missing.size()) * longest);
    if (status_t status = file.SetSize(off_t(size)); status != B_OK) return status;
    CheckWhole(placed, fileSize, fileCrc);
    return B_OK;
  }

  // The whole file's CRC from the parts' own, when they cover it end to
  // end: nothing is read twice.
  void CheckWhole(std::vector<Placed> placed, uint64 fileSize, std::optional<uint32> fileCrc) {
    // Any missing or damaged part leaves the result at kUnchecked, since the combined CRC would
    // say nothing new.
    if (!fileCrc || !result_.missing.empty() || !result_.damaged.empty()) return;
    // Combining needs the parts in file order, and their numbers need not follow their offsets.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.begin < b.begin; });
    uLong crc = crc32(0, nullptr, 0);
    uint64 at = 0;
    for (const Placed& part : placed) {
      // A gap or an overlap means the parts' CRCs can't be combined into the file's, so nothing is
      // claimed.
      if (part.begin != at) return;
      // zlib derives the CRC of two joined pieces from both CRCs and the length of the second.
      crc = crc32_combine(crc, part.crc, z_off_t(part.length));
      at += part.length;
    }
    if (at != fileSize) return;
    result_.whole = uint32(crc) == *fileCrc ? JoinedBinary::Whole::kGood : JoinedBinary::Whole::kDamaged;
  }

  // The lines after "begin" in the first part and every uuencoded line
  // after that, part by part, up to "end".
  status_t JoinUu(BFile& file) {
    // One decoder serves all the parts, because the encoded file simply runs on from one article
    // into the next.
    BlockDecoder decoder(EncodedBlock::Kind::kUu);
    FileSink sink(file);
    bool begun = false, ended = false;
    size_t done = 0;
    for (const auto& [number, path] : parts_) {
      if (ended) break;
      if (!Going(done++)) return B_ERROR;
      FileSource source(path);
      ArticleParts listed = article_parts::List(source, false);
      LineScanner lines(source, listed.textFirst, listed.textLast);
      std::string_view line;
      uint64 at;
      bool fed = false;
      while (!ended && lines.Next(&line, &at)) {
        uint32 mode;
        std::string name;
        // Everything up to and including the "begin" line is skipped; feeding starts with the line
        // after it.
        if (!begun) {
          begun = encoded_block::ReadUuBegin(line, &mode, &name);
          continue;
        }
        if (line == "end" || line == "end\r") ended = true;
        // Drops signatures and other text around the data. "end" itself is passed on to the
        // decoder as the last line.
        if (!ended && !encoded_block::IsUuLine(line)) continue;
        // The decoder is fed whole lines, so the line break is put back.
        std::string whole = std::string(line) + "\n";
        if (!decoder.Feed(whole.data(), whole.size(), sink)) return sink.Status();
        fed = true;
      }
      // Also the case for a part that holds only the "begin" line, or that comes before it.
      if (!fed) result_.damaged.push_back(number);
    }
    result_.bytes = decoder.Result().bytes;
    return B_OK;
  }

  const std::map<int32, std::string>& parts_;
  const binary_join::Progress& progress_;
  JoinedBinary result_;
};

}  // namespace

std::string JoinedBinary::Summary() const {
  if (!failure.empty()) return failure;
  // Damaged parts count as present here; they are named separately after the colon.
  std::string text = std::to_string(total - int32(missing.size())) + " of " + std::to_string(total) + " parts";
  std::vector<std::string> problems;
  if (!missing.empty()) problems.push_back("missing " + BinarySet::NumberList(missing));
  if (!damaged.empty()) problems.push_back("damaged " + BinarySet::NumberList(damaged));
  if (whole == Whole::kDamaged) problems.push_back("damaged: CRC differs");
  // With no problems and an unchecked file, only the count is given.
  if (problems.empty()) return text + (whole == Whole::kGood ? ", CRC good" : "");
  text += ": ";
  for (size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
  return text;
}

namespace binary_join {

std::string NameInParts(const std::map<int32, std::string>& parts) {
  if (parts.empty()) return "";
  FileSource first(parts.begin()->second);
  ArticleParts listed = article_parts::List(first, false);
  // Looks in the same order as Joiner::Run, yEnc first, so the name belongs to the file that would
  // be joined.
  if (const ArticlePart* part = FirstEncoded(listed, ArticlePart::Kind::kYenc)) return part->name;
  return UuBeginName(first, listed);
}

JoinedBinary Join(int32 total, const std::map<int32, std::string>& parts, const BDirectory& folder,
                  const std::string& name, saved_file::Existing existing, const Progress& progress) {
  return Joiner(total, parts, progress).Run(folder, name, existing);
}

}  // namespace binary_join
