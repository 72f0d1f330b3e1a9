// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupIndex.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <unordered_map>

#include "kit/storage/File.h"
#include "kit/support/Clock.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

// The file: a header, then one fixed-size slot per article file, then the
// texts of all records. Numbers are in the machine's own byte order (the
// index never leaves the machine); every length is checked against what
// is there before anything is taken from it.
namespace {

struct Header {
  char magic[8];
  uint32 version;
  uint32 count;
  uint64 device;  // of the group folder
  uint64 inode;
  int64 built;    // when the listing it holds began
  uint64 textSize;
  uint64 checksum;  // of everything after the header
  uint64 reserved;
};
static_assert(sizeof(Header) == 64);

struct Slot {
  uint64 inode;
  int64 size;
  int64 modified;
  int64 changed;
  // With kHasTime, the date's time too: an article sorts by its date
  // when that can be read.
  int64 sortTime;
  int32 score;
  int32 number;  // on the server; 0 when not known
  int32 lines;
  uint8 state;
  uint8 flags;
  uint16 reserved;
  uint32 text;  // where the record's texts begin in the text area
  uint32 textLength;
};
static_assert(sizeof(Slot) == 64);

constexpr uint8 kHasTime = 1;
constexpr uint8 kHasBody = 2;
constexpr uint8 kKnownFlags = kHasTime | kHasBody;
constexpr int kTexts = 6;  // name, subject, author, date, message-id, references
constexpr uint64 kMaxFile = uint64(1) << 31;
constexpr uint64 kMaxName = B_FILE_NAME_LENGTH - 1;

std::atomic<int64> settleTime{GroupIndex::kDefaultSettleTime};

// The checksum of `size` bytes, taken a part at a time: every part but
// the last a multiple of eight bytes long.
class Summer {
 public:
  explicit Summer(uint64 size) : hash_(0x84222325cbf29ce4ull ^ size) {}
  void Words(std::string_view bytes) {
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      uint64 word;
      std::memcpy(&word, bytes.data() + i, 8);
      hash_ = (hash_ ^ word) * 0x9e3779b97f4a7c15ull;
      hash_ ^= hash_ >> 29;
    }
  }
  uint64 Finish(std::string_view last) {
    size_t words = last.size() / 8 * 8;
    Words(last.substr(0, words));
    for (size_t i = words; i < last.size(); ++i) hash_ = (hash_ ^ uint8(last[i])) * 0x100000001b3ull;
    return hash_;
  }

 private:
  uint64 hash_;
};

uint64 Sum(std::string_view bytes) { return Summer(bytes.size()).Finish(bytes); }

// Runs work(0) .. work(count - 1), on up to eight threads for a long run.
// Each call touches only its own item.
void ForEachAtOnce(size_t count, const std::function<void(size_t)>& work) {
  constexpr size_t kPerThread = 2048;
  constexpr size_t kMaxThreads = 8;
  size_t threads = std::min(kMaxThreads, std::max<size_t>(1, count / kPerThread));
  threads = std::min<size_t>(threads, std::max(1u, std::thread::hardware_concurrency()));
  size_t share = (count + threads - 1) / threads;
  auto run = [&work, count](size_t first, size_t end) {
    for (size_t i = first; i < std::min(end, count); ++i) work(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(run, t * share, (t + 1) * share);
  run(0, share);
  for (std::thread& helper : helpers) helper.join();
}

int64 Now() { return file_system_time(); }

// Reads the texts of one slot: kTexts of (uint32 length, bytes), filling
// exactly `length` bytes. False for anything else.
bool SplitTexts(std::string_view text, std::string_view* out) {
  size_t at = 0;
  for (int i = 0; i < kTexts; ++i) {
    uint32 length;
    if (text.size() - at < sizeof length) return false;
    std::memcpy(&length, text.data() + at, sizeof length);
    at += sizeof length;
    if (text.size() - at < length) return false;
    out[i] = text.substr(at, length);
    at += length;
  }
  return at == text.size();
}

void AppendText(std::string* out, std::string_view text) {
  uint32 length = uint32(text.size());
  out->append(reinterpret_cast<const char*>(&length), sizeof length);
  out->append(text);
}

template <typename T>
void AppendRaw(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// A checked index file, or the records one Update read, laid out alike.
class GroupIndex::Loaded {
 public:
  // Takes the bytes of a file; Valid() says whether they are an index of
  // the folder `folder`.
  Loaded(std::string bytes, const node_stat& folder) : bytes_(std::move(bytes)) { valid_ = Check(folder); }
  // Bytes this object made itself.
  explicit Loaded(std::string bytes) : bytes_(std::move(bytes)) {
    std::memcpy(&header_, bytes_.data(), sizeof header_);
    valid_ = true;
  }

  bool Valid() const { return valid_; }
  int32 Count() const { return int32(header_.count); }
  int64 Built() const { return header_.built; }

  Slot SlotAt(int32 index) const {
    Slot slot;
    std::memcpy(&slot, bytes_.data() + sizeof(Header) + size_t(index) * sizeof(Slot), sizeof slot);
    return slot;
  }
  // The texts of a slot; checked when the file was read.
  void Texts(const Slot& slot, std::string_view* out) const { SplitTexts(RawTexts(slot), out); }
  std::string_view RawTexts(const Slot& slot) const { return Text().substr(slot.text, slot.textLength); }
  std::string_view Name(int32 index) const {
    std::string_view texts[kTexts];
    Texts(SlotAt(index), texts);
    return texts[0];
  }

 private:
  std::string_view Text() const {
    return std::string_view(bytes_).substr(sizeof(Header) + size_t(header_.count) * sizeof(Slot));
  }

  bool Check(const node_stat& folder) {
    if (bytes_.size() < sizeof(Header)) return false;
    std::memcpy(&header_, bytes_.data(), sizeof header_);
    if (std::string_view(header_.magic, sizeof header_.magic) != kMagic || header_.version != kVersion) return false;
    if (header_.device != folder.device || header_.inode != folder.inode) return false;
    uint64 slots = uint64(header_.count) * sizeof(Slot);
    if (header_.textSize > kMaxFile || bytes_.size() != sizeof(Header) + slots + header_.textSize) return false;
    if (Sum(std::string_view(bytes_).substr(sizeof(Header))) != header_.checksum) return false;
    for (int32 i = 0; i < Count(); ++i)
      if (!CheckSlot(SlotAt(i))) return false;
    return true;
  }

  bool CheckSlot(const Slot& slot) const {
    if (slot.state > uint8(ArticleRecord::State::kOther) || (slot.flags & ~kKnownFlags) != 0) return false;
    if (uint64(slot.text) + slot.textLength > header_.textSize) return false;
    std::string_view texts[kTexts];
    if (!SplitTexts(Text().substr(slot.text, slot.textLength), texts)) return false;
    return !texts[0].empty() && texts[0].size() <= kMaxName;
  }

  std::string bytes_;
  Header header_{};
  bool valid_ = false;
};

// The records an Update compares the folder with: every slot of the file
// read, or the items of the Update before. A folder unchanged lists its
// entries in the same order, so the next one is tried first.
struct GroupIndex::Known {
  std::vector<Item> items;
  std::unordered_map<std::string_view, int32> byName;
  int32 guess = 0;
};

namespace {

// One slot and its texts appended to an index's two areas.
void AppendSlot(std::string* slots, std::string* text, Slot slot, std::string_view texts) {
  slot.text = uint32(text->size());
  slot.textLength = uint32(texts.size());
  text->append(texts);
  AppendRaw(slots, slot);
}

// False for a record the file can not hold.
bool AppendRecord(std::string* slots, std::string* text, const node_stat& info, const ArticleRecord& record) {
  if (record.fileName.empty() || record.fileName.size() > kMaxName) return false;
  Slot slot{};
  slot.inode = info.inode;
  slot.size = info.size;
  slot.modified = info.modified;
  slot.changed = info.changed;
  slot.sortTime = record.sortTime;
  slot.lines = record.lines;
  slot.score = record.score;
  slot.number = record.number;
  slot.state = uint8(record.state);
  slot.flags = uint8((record.time ? kHasTime : 0) | (record.hasBody ? kHasBody : 0));
  std::string texts;
  for (const std::string* field : {&record.fileName, &record.subject, &record.author, &record.date,
                                   &record.messageId, &record.references})
    AppendText(&texts, *field);
  AppendSlot(slots, text, slot, texts);
  return true;
}

Header NewHeader(const node_stat& folder, int64 built, uint32 count, uint64 textSize) {
  Header header{};
  std::memcpy(header.magic, GroupIndex::kMagic.data(), sizeof header.magic);
  header.version = GroupIndex::kVersion;
  header.count = count;
  header.device = folder.device;
  header.inode = folder.inode;
  header.built = built;
  header.textSize = textSize;
  return header;
}

// The whole file: header, slots, texts, the checksum over the last two.
std::string Assemble(const node_stat& folder, int64 built, uint32 count, const std::string& slots,
                     const std::string& text) {
  Header header = NewHeader(folder, built, count, text.size());
  std::string bytes;
  bytes.reserve(sizeof header + slots.size() + text.size());
  AppendRaw(&bytes, header);
  bytes += slots;
  bytes += text;
  header.checksum = Sum(std::string_view(bytes).substr(sizeof header));
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// File systems that keep times finer than a second step their clock by a
// tick of a few milliseconds; only one of whole seconds needs the whole
// settle time.
constexpr int64 kFineSettle = 50'000'000;
int64 SettleFor(const node_stat& info) {
  int64 settle = settleTime.load(std::memory_order_relaxed);
  return info.changed % 1'000'000'000 != 0 ? std::min(settle, kFineSettle) : settle;
}

}  // namespace

uint64 GroupIndex::Checksum(std::string_view bytes) { return Sum(bytes); }

GroupIndex::GroupIndex(const BDirectory& index, const BDirectory& news, const std::string& group)
    : index_(index), news_(news), group_(group) {}

GroupIndex::~GroupIndex() = default;

void GroupIndex::SetSettleTime(int64 nanoseconds) { settleTime.store(nanoseconds, std::memory_order_relaxed); }

void GroupIndex::Reset() {
  unreadable_ = others_ = filesRead_ = 0;
  used_ = wrote_ = false;
  freshChunk_ = UINT32_MAX;
}

status_t GroupIndex::Update() {
  Reset();
  std::vector<Item> before;
  before.swap(items_);
  BDirectory folder;
  node_stat self;
  if (status_t status = OpenFolder(&folder, &self); status != B_OK) return status;
  int64 started = Now();
  std::vector<BDirectory::Stat> entries;
  if (status_t status = folder.ListStats(&entries); status != B_OK) return status;
  Known known;
  const bool again = updated_ && folderDevice_ == self.device && folderInode_ == self.inode;
  if (again) {
    known.items = before;
    for (size_t i = 0; i < known.items.size(); ++i) known.items[i].previous = int32(i);
  } else {
    before.clear();
    chunks_.clear();
    Load(self);
    if (!chunks_.empty())
      for (int32 slot = 0; slot < chunks_[0]->Count(); ++slot) known.items.push_back({0, slot, kNew});
  }
  folderDevice_ = self.device;
  folderInode_ = self.inode;
  updated_ = true;
  used_ = again || !chunks_.empty();
  std::vector<int32> slots = Classify(&known, entries);
  Keep(folder, entries, slots, &known, again, started);
  int32 kept = int32(items_.size()) - filesRead_ + unreadable_;
  if (!used_ || filesRead_ > 0 || kept != int32(known.items.size())) Save(self, started);
  return B_OK;
}

// Only a real folder of the news folder: a link could lead anywhere.
status_t GroupIndex::OpenFolder(BDirectory* folder, node_stat* self) const {
  if (!IsSafeName(group_)) return B_BAD_VALUE;
  if (status_t status = news_.StatEntry(group_.c_str(), self); status != B_OK) return status;
  if (!self->isDirectory) return B_NOT_A_DIRECTORY;
  if (status_t status = folder->SetTo(&news_, group_.c_str()); status != B_OK) return status;
  return folder->GetStat(self);
}

// For each entry: the known item still right for it, kRead, or kSkip
// for what is no article file.
std::vector<int32> GroupIndex::Classify(Known* known, const std::vector<BDirectory::Stat>& entries) {
  std::vector<int32> slots(entries.size(), kSkip);
  for (size_t i = 0; i < entries.size(); ++i) {
    const BDirectory::Stat& entry = entries[i];
    if (StagedFile::IsStagedName(entry.name)) continue;
    if (!entry.info.isFile) {
      ++others_;
      continue;
    }
    slots[i] = KnownItem(known, entry.name, entry.info);
  }
  return slots;
}

// Reads the files that have no known record, at once by a few threads
// when there are many (a first open, a large fetch), keeps what was read
// as a chunk of its own, and every article in folder order.
void GroupIndex::Keep(const BDirectory& folder, const std::vector<BDirectory::Stat>& entries,
                      const std::vector<int32>& known, Known* before, bool again, int64 started) {
  std::vector<size_t> toRead;
  for (size_t i = 0; i < entries.size(); ++i)
    if (known[i] == kRead) toRead.push_back(i);
  filesRead_ = int32(toRead.size());
  // Read a batch at a time: the records of one batch, not of a whole
  // fetch, are in memory beside the chunk they go into.
  constexpr size_t kBatch = 16384;
  std::vector<ArticleRecord> read;
  std::vector<char> readable;
  size_t batchStart = 0;
  auto readBatch = [&](size_t first) {
    batchStart = first;
    size_t count = std::min(kBatch, toRead.size() - first);
    read.assign(count, ArticleRecord());
    readable.assign(count, 0);
    ForEachAtOnce(count, [&](size_t k) {
      readable[k] = ArticleRecord::Read(folder, entries[toRead[first + k]].name.c_str(), &read[k]) == B_OK;
    });
  };
  // The previous item of a file read again, so that a list over the
  // records knows it is no new article: after an Update of this object,
  // the known items are those of the Update before.
  if (again && !toRead.empty() && before->byName.empty())
    for (int32 i = 0; i < int32(before->items.size()); ++i)
      before->byName.emplace(chunks_[before->items[size_t(i)].chunk]->Name(before->items[size_t(i)].slot), i);
  std::string slots, text;
  // Room for what a record's texts usually take, so that a big read is
  // not copied as it grows; pages never written are never taken.
  slots.reserve(toRead.size() * sizeof(Slot));
  text.reserve(toRead.size() * 512);
  int32 fresh = 0;
  const uint32 chunk = uint32(chunks_.size());
  for (size_t i = 0, k = 0; i < entries.size(); ++i) {
    if (known[i] == kSkip) continue;
    if (known[i] >= 0) {
      items_.push_back(before->items[size_t(known[i])]);
      continue;
    }
    if (k == batchStart + read.size()) readBatch(k);
    const size_t at = k++ - batchStart;
    const bool kept = readable[at] && AppendRecord(&slots, &text, entries[i].info, read[at]);
    // Its texts are in the chunk now.
    read[at] = ArticleRecord();
    if (!kept) {
      ++unreadable_;
      continue;
    }
    auto previous = again ? before->byName.find(entries[i].name) : before->byName.end();
    items_.push_back({chunk, fresh++, previous == before->byName.end() ? kNew : previous->second});
  }
  if (fresh == 0) return;
  node_stat none;
  chunks_.push_back(std::make_unique<Loaded>(Assemble(none, started, uint32(fresh), slots, text)));
  freshChunk_ = chunk;
}

int32 GroupIndex::KnownItem(Known* known, const std::string& name, const node_stat& info) const {
  const std::vector<Item>& items = known->items;
  auto nameOf = [this, &items](int32 i) { return chunks_[items[size_t(i)].chunk]->Name(items[size_t(i)].slot); };
  int32 found = -1;
  if (known->guess < int32(items.size()) && nameOf(known->guess) == name) {
    found = known->guess;
  } else if (!items.empty()) {
    if (known->byName.empty())
      for (int32 i = 0; i < int32(items.size()); ++i) known->byName.emplace(nameOf(i), i);
    auto at = known->byName.find(name);
    if (at != known->byName.end()) found = at->second;
  }
  if (found < 0) return kRead;
  const Loaded& chunk = *chunks_[items[size_t(found)].chunk];
  Slot slot = chunk.SlotAt(items[size_t(found)].slot);
  Stamp was{slot.inode, slot.size, slot.modified, slot.changed};
  Stamp now{info.inode, info.size, info.modified, info.changed};
  if (was != now || slot.changed + SettleFor(info) >= chunk.Built()) return kRead;
  known->guess = found + 1;
  return found;
}

void GroupIndex::Load(const node_stat& folder) {
  if (index_.InitCheck() != B_OK) return;
  BFile file(&index_, group_.c_str(), B_READ_ONLY | B_NO_FOLLOW);
  node_stat info;
  if (file.InitCheck() != B_OK || file.GetStat(&info) != B_OK || !info.isFile) return;
  if (info.size < int64(sizeof(Header)) || uint64(info.size) > kMaxFile) return;
  std::string bytes(size_t(info.size), '\0');
  size_t at = 0;
  ssize_t got;
  while (at < bytes.size() && (got = file.Read(bytes.data() + at, bytes.size() - at)) > 0) at += size_t(got);
  // One byte more than expected would be a file still growing.
  char more;
  if (at != bytes.size() || file.Read(&more, 1) != 0) return;
  auto loaded = std::make_unique<Loaded>(std::move(bytes), folder);
  if (loaded->Valid()) chunks_.push_back(std::move(loaded));
}

// Each item's slot and texts as its chunk holds them, nothing decoded,
// written a megabyte at a time: the file is never whole in memory too.
void GroupIndex::Save(const node_stat& folder, int64 started) {
  if (index_.InitCheck() != B_OK) return;
  uint64 textSize = 0;
  for (const Item& item : items_) textSize += chunks_[item.chunk]->SlotAt(item.slot).textLength;
  // Kept whole, or the file is not written at all.
  if (textSize > kMaxFile) return;
  StagedFile::RemoveLeftovers(index_);
  StagedFile staged(index_);
  if (staged.InitCheck() != B_OK) return;
  constexpr size_t kBlock = 1 << 20;
  Header header = NewHeader(folder, started, uint32(items_.size()), textSize);
  Summer sum(uint64(items_.size()) * sizeof(Slot) + textSize);
  std::string block;
  block.reserve(kBlock + 64 * 1024);
  AppendRaw(&block, header);
  size_t hashedFrom = sizeof header;
  bool written = true;
  // Every block but the last is cut at a multiple of eight past the header.
  auto flush = [&](bool last) {
    size_t end = last ? block.size() : hashedFrom + (block.size() - hashedFrom) / 8 * 8;
    if (last)
      header.checksum = sum.Finish(std::string_view(block).substr(hashedFrom, end - hashedFrom));
    else
      sum.Words(std::string_view(block).substr(hashedFrom, end - hashedFrom));
    ssize_t put = staged.File().Write(block.data(), end);
    written = written && put >= 0 && size_t(put) == end;
    block.erase(0, end);
    hashedFrom = 0;
  };
  uint32 at = 0;
  for (const Item& item : items_) {
    Slot slot = chunks_[item.chunk]->SlotAt(item.slot);
    slot.text = at;
    at += slot.textLength;
    AppendRaw(&block, slot);
    if (block.size() >= kBlock) flush(false);
  }
  for (const Item& item : items_) {
    const Loaded& chunk = *chunks_[item.chunk];
    block.append(chunk.RawTexts(chunk.SlotAt(item.slot)));
    if (block.size() >= kBlock) flush(false);
  }
  flush(true);
  if (!written || staged.File().WriteAt(0, &header, sizeof header) != ssize_t(sizeof header)) return;
  wrote_ = staged.Commit(group_, true) == B_OK;
}

GroupIndex::View GroupIndex::At(int32 item) const {
  const Item& at = items_[size_t(item)];
  const Loaded& chunk = *chunks_[at.chunk];
  Slot slot = chunk.SlotAt(at.slot);
  std::string_view texts[kTexts];
  chunk.Texts(slot, texts);
  View view;
  view.fileName = texts[0];
  view.subject = texts[1];
  view.author = texts[2];
  view.date = texts[3];
  view.messageId = texts[4];
  view.references = texts[5];
  view.hasTime = (slot.flags & kHasTime) != 0;
  view.sortTime = slot.sortTime;
  view.lines = slot.lines;
  view.score = slot.score;
  view.number = slot.number;
  view.state = ArticleRecord::State(slot.state);
  view.hasBody = (slot.flags & kHasBody) != 0;
  return view;
}

namespace {
ArticleRecord RecordOf(const GroupIndex::View& view) {
  ArticleRecord record;
  record.fileName = view.fileName;
  record.subject = view.subject;
  record.author = view.author;
  record.date = view.date;
  record.messageId = view.messageId;
  record.references = view.references;
  record.time = view.Time();
  record.sortTime = view.sortTime;
  record.lines = view.lines;
  record.score = view.score;
  record.number = view.number;
  record.state = view.state;
  record.hasBody = view.hasBody;
  return record;
}
}  // namespace

std::vector<ArticleRecord> GroupIndex::Records() const {
  std::vector<ArticleRecord> records;
  records.reserve(items_.size());
  for (int32 i = 0; i < Count(); ++i) records.push_back(RecordOf(At(i)));
  return records;
}

std::vector<ArticleRecord> GroupIndex::RecordsRead() const {
  std::vector<ArticleRecord> records;
  for (int32 i = 0; i < Count(); ++i)
    if (ReadAgain(i)) records.push_back(RecordOf(At(i)));
  return records;
}

int32 GroupIndex::Unread() const {
  int32 unread = 0;
  for (const Item& item : items_)
    if (ArticleRecord::State(chunks_[item.chunk]->SlotAt(item.slot).state) == ArticleRecord::State::kUnread) ++unread;
  return unread;
}

int32 GroupIndex::UnreadWatched(int32 watchLevel) const {
  int32 watched = 0;
  for (const Item& item : items_) {
    Slot slot = chunks_[item.chunk]->SlotAt(item.slot);
    if (ArticleRecord::State(slot.state) == ArticleRecord::State::kUnread && slot.score >= watchLevel) ++watched;
  }
  return watched;
}
