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
  int64 sortTime;
  int64 time;
  int32 lines;
  uint8 state;
  uint8 flags;
  uint16 reserved;
  uint32 text;  // where the record's texts begin in the text area
  uint32 textLength;
  int32 score;
  uint32 spare;
};
static_assert(sizeof(Slot) == 72);

constexpr uint8 kHasTime = 1;
constexpr uint8 kHasBody = 2;
constexpr uint8 kKnownFlags = kHasTime | kHasBody;
constexpr int kTexts = 6;  // name, subject, author, date, message-id, references
constexpr uint64 kMaxFile = uint64(1) << 31;
constexpr uint64 kMaxName = B_FILE_NAME_LENGTH - 1;

std::atomic<int64> settleTime{GroupIndex::kDefaultSettleTime};

uint64 Sum(std::string_view bytes) {
  uint64 hash = 0x84222325cbf29ce4ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64 word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 29;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ uint8(bytes[i])) * 0x100000001b3ull;
  return hash;
}

// Runs work(0) .. work(count - 1), on up to four threads for a long run.
// Each call touches only its own item.
void ForEachAtOnce(size_t count, const std::function<void(size_t)>& work) {
  constexpr size_t kPerThread = 2048;
  constexpr size_t kMaxThreads = 4;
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

// A whole, checked index file as it was read.
class GroupIndex::Loaded {
 public:
  // Takes the bytes of a file; Valid() says whether they are an index of
  // the folder `folder`.
  Loaded(std::string bytes, const node_stat& folder) : bytes_(std::move(bytes)) { valid_ = Check(folder); }

  bool Valid() const { return valid_; }
  int32 Count() const { return int32(header_.count); }
  int64 Built() const { return header_.built; }

  Slot SlotAt(int32 index) const {
    Slot slot;
    std::memcpy(&slot, bytes_.data() + sizeof(Header) + size_t(index) * sizeof(Slot), sizeof slot);
    return slot;
  }
  // The texts of a slot; checked when the file was read.
  void Texts(const Slot& slot, std::string_view* out) const {
    SplitTexts(Text().substr(slot.text, slot.textLength), out);
  }
  std::string_view Name(int32 index) const {
    std::string_view texts[kTexts];
    Texts(SlotAt(index), texts);
    return texts[0];
  }
  // The slot of `name`, trying `guess` first: a folder unchanged lists its
  // entries in the same order. -1 when the index has none.
  int32 Find(std::string_view name, int32 guess) {
    if (guess >= 0 && guess < Count() && Name(guess) == name) return guess;
    if (names_.empty())
      for (int32 i = 0; i < Count(); ++i) names_.emplace(Name(i), i);
    auto found = names_.find(name);
    return found == names_.end() ? -1 : found->second;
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
  std::unordered_map<std::string_view, int32> names_;
};

uint64 GroupIndex::Checksum(std::string_view bytes) { return Sum(bytes); }

GroupIndex::GroupIndex(const BDirectory& index, const BDirectory& news, const std::string& group)
    : index_(index), news_(news), group_(group) {}

GroupIndex::~GroupIndex() = default;

void GroupIndex::SetSettleTime(int64 nanoseconds) { settleTime.store(nanoseconds, std::memory_order_relaxed); }

void GroupIndex::Reset() {
  loaded_.reset();
  items_.clear();
  fresh_.clear();
  unreadable_ = others_ = filesRead_ = 0;
  used_ = wrote_ = false;
}

status_t GroupIndex::Update() {
  Reset();
  BDirectory folder;
  node_stat self;
  if (status_t status = OpenFolder(&folder, &self); status != B_OK) return status;
  int64 started = Now();
  std::vector<BDirectory::Stat> entries;
  if (status_t status = folder.ListStats(&entries); status != B_OK) return status;
  Load(self);
  std::vector<int32> slots = Classify(entries);
  Keep(folder, entries, slots);
  used_ = loaded_ != nullptr;
  int32 kept = int32(items_.size()) - int32(fresh_.size());
  if (!used_ || filesRead_ > 0 || kept != loaded_->Count()) Save(self, started);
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

// For each entry: the index's slot still right for it, kRead, or kSkip
// for what is no article file.
std::vector<int32> GroupIndex::Classify(const std::vector<BDirectory::Stat>& entries) {
  std::vector<int32> slots(entries.size(), kSkip);
  int32 guess = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const BDirectory::Stat& entry = entries[i];
    if (StagedFile::IsStagedName(entry.name)) continue;
    if (!entry.info.isFile) {
      ++others_;
      continue;
    }
    slots[i] = KnownSlot(entry.name, entry.info, &guess);
  }
  return slots;
}

// Reads the files the index had no record for, at once by a few threads
// when there are many (a first open, a large fetch), and keeps every
// article in folder order.
void GroupIndex::Keep(const BDirectory& folder, const std::vector<BDirectory::Stat>& entries,
                      const std::vector<int32>& slots) {
  std::vector<size_t> toRead;
  for (size_t i = 0; i < entries.size(); ++i)
    if (slots[i] == kRead) toRead.push_back(i);
  std::vector<ArticleRecord> read(toRead.size());
  std::vector<char> readable(toRead.size(), 0);
  ForEachAtOnce(toRead.size(), [&](size_t k) {
    readable[k] = ArticleRecord::Read(folder, entries[toRead[k]].name.c_str(), &read[k]) == B_OK;
  });
  filesRead_ = int32(toRead.size());
  for (size_t i = 0, k = 0; i < entries.size(); ++i) {
    if (slots[i] == kSkip) continue;
    const node_stat& info = entries[i].info;
    Stamp stamp{info.inode, info.size, info.modified, info.changed};
    if (slots[i] >= 0) {
      Slot slot = loaded_->SlotAt(slots[i]);
      items_.push_back({stamp, slots[i], -1, ArticleRecord::State(slot.state), slot.score});
    } else if (readable[k]) {
      items_.push_back({stamp, -1, int32(fresh_.size()), read[k].state, read[k].score});
      fresh_.push_back(std::move(read[k++]));
    } else {
      ++unreadable_;
      ++k;
    }
  }
}

int32 GroupIndex::KnownSlot(const std::string& name, const node_stat& info, int32* guess) const {
  if (!loaded_) return kRead;
  int32 slot = loaded_->Find(name, *guess);
  if (slot < 0) return kRead;
  Slot known = loaded_->SlotAt(slot);
  Stamp was{known.inode, known.size, known.modified, known.changed};
  Stamp now{info.inode, info.size, info.modified, info.changed};
  if (was != now || known.changed + settleTime.load(std::memory_order_relaxed) >= loaded_->Built()) return kRead;
  *guess = slot + 1;
  return slot;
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
  if (loaded->Valid()) loaded_ = std::move(loaded);
}

void GroupIndex::Save(const node_stat& folder, int64 started) {
  if (index_.InitCheck() != B_OK) return;
  std::string bytes = Encode(folder, started);
  if (bytes.empty()) return;
  StagedFile::RemoveLeftovers(index_);
  StagedFile staged(index_);
  if (staged.InitCheck() != B_OK) return;
  ssize_t written = staged.File().Write(bytes.data(), bytes.size());
  if (written < 0 || size_t(written) != bytes.size()) return;
  wrote_ = staged.Commit(group_, true) == B_OK;
}

std::string GroupIndex::Encode(const node_stat& folder, int64 started) const {
  std::string slots, text;
  slots.reserve(items_.size() * sizeof(Slot));
  ArticleRecord kept;
  for (const Item& item : items_) {
    // A record read now is taken as it is, without a copy.
    if (item.fresh < 0) kept = RecordOf(item);
    const ArticleRecord& record = item.fresh < 0 ? kept : fresh_[size_t(item.fresh)];
    // Kept whole, or the file is not written at all.
    if (record.fileName.empty() || record.fileName.size() > kMaxName || text.size() > kMaxFile) return "";
    Slot slot{};
    slot.inode = item.stamp.inode;
    slot.size = item.stamp.size;
    slot.modified = item.stamp.modified;
    slot.changed = item.stamp.changed;
    slot.sortTime = record.sortTime;
    slot.time = record.time.value_or(0);
    slot.lines = record.lines;
    slot.score = record.score;
    slot.state = uint8(record.state);
    slot.flags = uint8((record.time ? kHasTime : 0) | (record.hasBody ? kHasBody : 0));
    slot.text = uint32(text.size());
    for (const std::string* field : {&record.fileName, &record.subject, &record.author, &record.date,
                                     &record.messageId, &record.references})
      AppendText(&text, *field);
    slot.textLength = uint32(text.size() - slot.text);
    AppendRaw(&slots, slot);
  }
  if (text.size() > kMaxFile) return "";
  Header header{};
  std::memcpy(header.magic, kMagic.data(), sizeof header.magic);
  header.version = kVersion;
  header.count = uint32(items_.size());
  header.device = folder.device;
  header.inode = folder.inode;
  header.built = started;
  header.textSize = text.size();
  std::string bytes;
  bytes.reserve(sizeof header + slots.size() + text.size());
  AppendRaw(&bytes, header);
  bytes += slots;
  bytes += text;
  header.checksum = Sum(std::string_view(bytes).substr(sizeof header));
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

ArticleRecord GroupIndex::RecordOf(const Item& item) const {
  if (item.fresh >= 0) return fresh_[size_t(item.fresh)];
  Slot slot = loaded_->SlotAt(item.slot);
  std::string_view texts[kTexts];
  loaded_->Texts(slot, texts);
  ArticleRecord record;
  record.fileName = texts[0];
  record.subject = texts[1];
  record.author = texts[2];
  record.date = texts[3];
  record.messageId = texts[4];
  record.references = texts[5];
  if (slot.flags & kHasTime) record.time = slot.time;
  record.sortTime = slot.sortTime;
  record.lines = slot.lines;
  record.score = slot.score;
  record.state = ArticleRecord::State(slot.state);
  record.hasBody = (slot.flags & kHasBody) != 0;
  return record;
}

std::vector<ArticleRecord> GroupIndex::Records() const {
  std::vector<ArticleRecord> records;
  records.reserve(items_.size());
  for (const Item& item : items_) records.push_back(RecordOf(item));
  return records;
}

int32 GroupIndex::Unread() const {
  int32 unread = 0;
  for (const Item& item : items_)
    if (item.state == ArticleRecord::State::kUnread) ++unread;
  return unread;
}

int32 GroupIndex::UnreadWatched(int32 watchLevel) const {
  int32 watched = 0;
  for (const Item& item : items_)
    if (item.state == ArticleRecord::State::kUnread && item.score >= watchLevel) ++watched;
  return watched;
}
