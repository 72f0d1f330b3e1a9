// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/ArticleParts.h"

#include <gmime/gmime.h>

#include "attachments/PartName.h"
#include "store/GMimeSetup.h"
#include "store/MimeText.h"

namespace {

// Splits an article into the text to show and a list of its other parts, and decodes one of those
// parts again on request. List parses the article with GMime and sends Walker through the tree:
// the first plain text leaf becomes the text, files encoded inside it are cut out and listed, and
// the other leaves are listed with their decoded size. Write finds a part again by the leaf number
// or block that List stored, so it must be given the same article. GMime is used only while
// gmime::Lock is held.
constexpr size_t kChunk = 256 * 1024;

// Takes over a string that GMime allocated and frees it once copied; null becomes "".
std::string Taken(char* text) {
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

std::string TypeOf(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type ? Taken(g_mime_content_type_get_mime_type(type)) : "application/octet-stream";
}

bool ParameterIs(GMimeObject* object, const char* name, const char* value) {
  const char* given = g_mime_object_get_content_type_parameter(object, name);
  return given && g_ascii_strcasecmp(given, value) == 0;
}

// Text marked as an attachment is listed as a part instead; a missing disposition counts as
// inline.
bool IsShownText(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (!type || !g_mime_content_type_is_type(type, "text", "plain")) return false;
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
  return !disposition || !g_mime_content_disposition_is_attachment(disposition);
}

// Bytes that stand in the article as they are in the part.
bool IsIdentity(GMimeContentEncoding encoding) {
  return encoding == GMIME_CONTENT_ENCODING_DEFAULT || encoding == GMIME_CONTENT_ENCODING_7BIT ||
         encoding == GMIME_CONTENT_ENCODING_8BIT || encoding == GMIME_CONTENT_ENCODING_BINARY;
}

// Reads a part's content with its transfer encoding undone, a chunk at a
// time, into the sink; the bytes counted.
bool DecodeContent(GMimePart* part, ByteSink& sink, uint64* count) {
  // A part without content is an empty part, not a failure: true, with nothing counted. The
  // content and its stream stay owned by the part, so neither is released here.
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return true;
  GMimeStream* raw = g_mime_data_wrapper_get_stream(content);
  if (!raw) return true;
  // The same stream may have been read before, so reading starts over from its beginning.
  g_mime_stream_reset(raw);
  GMimeStream* stream = g_mime_stream_filter_new(raw);
  GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
  if (!IsIdentity(encoding)) {
    GMimeFilter* decoder = g_mime_filter_basic_new(encoding, FALSE);
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(stream), decoder);
    // The filter stream holds its own reference to the decoder.
    g_object_unref(decoder);
  }
  std::vector<char> buffer(kChunk);
  bool ok = true;
  ssize_t got;
  while (ok && (got = g_mime_stream_read(stream, buffer.data(), buffer.size())) > 0) {
    *count += uint64(got);
    ok = sink.Write(buffer.data(), size_t(got));
  }
  // Zero is the end of the content, a negative count a read error.
  if (ok && got < 0) ok = false;
  g_object_unref(stream);
  return ok;
}

// Unlike DecodeContent this builds the whole attached message in memory before the sink gets it in
// one piece. The byte array belongs to the memory stream, so that is released only after the
// write.
bool WriteMessage(GMimeMessagePart* part, ByteSink& sink, uint64* count) {
  GMimeMessage* message = g_mime_message_part_get_message(part);
  if (!message) return true;
  GMimeStream* memory = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, memory);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
  *count += bytes->len;
  bool ok = sink.Write(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(memory);
  return ok;
}

// A name that is not valid UTF-8 is read as Latin-1, so that the result is UTF-8 either way.
std::string ShownName(const std::string& bytes) {
  return mime_text::IsUtf8(bytes) ? bytes : mime_text::FromLatin1(bytes);
}

// Decodes once, to see that size and CRC are what the block says.
void CheckBlock(const ByteSource& article, ArticlePart* part) {
  NullSink nothing;
  DecodeResult result = DecodeBlock(article, part->block, nothing);
  part->size = result.bytes;
  std::optional<uint32> crc = part->block.ExpectedCrc();
  const EncodedBlock& block = part->block;
  // A size the block does not state is replaced by the decoded one, so only a stated size can
  // differ.
  bool sizeDiffers = block.Announced().value_or(result.bytes) != result.bytes ||
                     block.endSize.value_or(result.bytes) != result.bytes;
  // Only the first reason that applies is kept: a block cut short whose CRC is also wrong reads
  // "CRC differs", not "size differs".
  if (!result.complete) {
    part->damage = "can not be read";
  } else if (crc && *crc != result.crc) {
    part->damage = "CRC differs";
  } else if (sizeDiffers) {
    part->damage = "size differs";
  }
  // Without a CRC an undamaged block stays kNone, even when its sizes agree.
  if (!part->damage.empty())
    part->check = ArticlePart::Check::kDamaged;
  else if (crc)
    part->check = ArticlePart::Check::kGood;
}

ArticlePart PartOfBlock(const ByteSource& article, const EncodedBlock& block, bool check) {
  ArticlePart part;
  part.kind = block.kind == EncodedBlock::Kind::kYenc ? ArticlePart::Kind::kYenc : ArticlePart::Kind::kUu;
  part.block = block;
  part.name = ShownName(block.name);
  part.type = part_name::TypeOf(part.name);
  // The announced size stands until CheckBlock replaces it with the decoded one; unchecked and
  // unannounced, it is 0.
  part.size = block.Announced().value_or(0);
  if (check) CheckBlock(article, &part);
  return part;
}

// The leaves of the MIME tree in order; the first plain text is the text
// shown, with the encoded files in it listed where it stands.
class Walker {
 public:
  Walker(const ByteSource& article, bool check, ArticleParts* out) : article_(article), check_(check), out_(out) {}

  void Walk(GMimeObject* object) {
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(object);
      for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) Walk(g_mime_multipart_get_part(multipart, i));
      return;
    }
    // Each leaf takes a number, the shown text too, because LeafAt counts the same way. With a
    // text, an image and a nested multipart holding a PDF, the leaves are 0, 1 and 2, and the
    // image is stored as 1. An attached message is one leaf; its own parts are not walked.
    int32 leaf = leaves_++;
    if (GMIME_IS_PART(object) && !shown_ && IsShownText(object)) {
      shown_ = true;
      ShowText(GMIME_PART(object));
      return;
    }
    ArticlePart part;
    part.leaf = leaf;
    part.type = TypeOf(object);
    NullSink nothing;
    if (GMIME_IS_PART(object)) {
      const char* name = g_mime_part_get_filename(GMIME_PART(object));
      part.name = name ? mime_text::Header(name) : "";
      // Decoded only to learn the size. A part that fails midway is still listed, with the bytes
      // counted so far.
      DecodeContent(GMIME_PART(object), nothing, &part.size);
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      WriteMessage(GMIME_MESSAGE_PART(object), nothing, &part.size);
    }
    out_->parts.push_back(part);
  }

 private:
  void ShowText(GMimePart* part) {
    GMimeObject* object = GMIME_OBJECT(part);
    const char* given = g_mime_object_get_content_type_parameter(object, "charset");
    std::string charset = given ? given : "";
    bool flowed = ParameterIs(object, "format", "flowed"), delSp = ParameterIs(object, "delsp", "yes");
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* raw = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    if (!raw) return;
    // Text with a transfer encoding, or without a known place in the article, is decoded in
    // memory. It is not searched for encoded files, and textFirst and textLast stay 0.
    if (!IsIdentity(g_mime_data_wrapper_get_encoding(content)) || raw->bound_start < 0) {
      MemorySink text(SIZE_MAX);
      uint64 count = 0;
      DecodeContent(part, text, &count);
      out_->text = mime_text::PartText(text.Bytes(), charset, flowed, delSp);
      return;
    }
    uint64 first = uint64(raw->bound_start);
    // A negative end means the stream is open-ended, so the text runs to the end of the article.
    uint64 last = raw->bound_end < 0 ? article_.Size() : uint64(raw->bound_end);
    out_->textFirst = first;
    out_->textLast = last;
    std::string kept;
    // `at` is where the text not yet copied begins. For text from 500 to 9000 with a block from
    // 700 to 8800, the loop keeps 500 to 700, and the last Append adds 8800 to 9000.
    uint64 at = first;
    for (const EncodedBlock& block : FindEncodedBlocks(article_, first, last)) {
      Append(at, block.first, &kept);
      out_->parts.push_back(PartOfBlock(article_, block, check_));
      at = block.last;
    }
    Append(at, last, &kept);
    out_->text = mime_text::PartText(kept, charset, flowed, delSp);
  }

  void Append(uint64 from, uint64 to, std::string* text) {
    if (to <= from) return;
    size_t start = text->size();
    text->resize(start + size_t(to - from));
    ssize_t got = article_.ReadAt(from, text->data() + start, size_t(to - from));
    // A short or failed read leaves just the bytes that came, not the padding from the resize.
    text->resize(start + size_t(got > 0 ? got : 0));
  }

  const ByteSource& article_;
  bool check_;
  ArticleParts* out_;
  int32 leaves_ = 0;
  bool shown_ = false;
};

// The leaf of that number, found again.
GMimeObject* LeafAt(GMimeObject* object, int32* left) {
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
      if (GMimeObject* found = LeafAt(g_mime_multipart_get_part(multipart, i), left)) return found;
    return nullptr;
  }
  // `left` is shared by the whole recursion and drops by one at each leaf, in the order of
  // Walker::Walk. Starting at 2, two leaves bring it to 0 and the third is returned. A number of
  // -1 matches no leaf.
  return (*left)-- == 0 ? object : nullptr;
}

// The article parsed, for as long as the object lives.
class Parsed {
 public:
  explicit Parsed(const ByteSource& article) {
    GMimeParserOptions* options = gmime::Options();
    if (GMimeStream* stream = article.NewStream()) {
      GMimeParser* parser = g_mime_parser_new_with_stream(stream);
      // The parser keeps its own reference to the stream.
      g_object_unref(stream);
      message_ = g_mime_parser_construct_message(parser, options);
      g_object_unref(parser);
    }
  }
  ~Parsed() {
    if (message_) g_object_unref(message_);
  }
  // A copy would release the same message twice.
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  // The object belongs to the message, so it must not be used after this Parsed is gone. Null when
  // the article could not be opened or parsed.
  GMimeObject* Top() const { return message_ ? g_mime_message_get_mime_part(message_) : nullptr; }

 private:
  GMimeMessage* message_ = nullptr;
};

}  // namespace

std::string ArticlePart::FileName() const {
  std::string fallback = std::string(part_name::kUnnamed);
  if (type == "message/rfc822") fallback += ".eml";
  return part_name::Clean(name, fallback);
}

std::string ArticlePart::Description() const {
  std::string text = (name.empty() ? std::string("unnamed part") : name) + ", " + type + ", " +
                     article_parts::SizeText(size);
  // "of" is left out when the block does not give a total.
  if (block.IsPartOfMany() && block.part > 0)
    text += ", part " + std::to_string(block.part) + (block.total > 0 ? " of " + std::to_string(block.total) : "");
  if (check == Check::kDamaged) text += ", damaged: " + damage;
  return text;
}

std::string ArticleParts::Shown() const {
  std::string shown = text;
  for (const ArticlePart& part : parts) {
    if (!shown.empty() && shown.back() != '\n') shown += "\n";
    shown += "[" + part.Description() + "]\n";
  }
  return shown;
}

namespace article_parts {

ArticleParts List(const ByteSource& article, bool check) {
  // Taken before Parsed is made, so that the message is also released under the lock. An article
  // that can't be parsed gives an empty result.
  std::lock_guard hold(gmime::Lock());
  ArticleParts parts;
  Parsed parsed(article);
  if (GMimeObject* top = parsed.Top()) Walker(article, check, &parts).Walk(top);
  return parts;
}

bool Write(const ByteSource& article, const ArticlePart& part, ByteSink& sink) {
  // An encoded block is read straight from its place in the article, with no parsing and no lock.
  if (part.kind != ArticlePart::Kind::kMime) return DecodeBlock(article, part.block, sink).complete;
  std::lock_guard hold(gmime::Lock());
  Parsed parsed(article);
  // LeafAt counts this down, so it works on a copy of the part's number.
  int32 left = part.leaf;
  GMimeObject* leaf = parsed.Top() ? LeafAt(parsed.Top(), &left) : nullptr;
  uint64 count = 0;
  if (leaf && GMIME_IS_PART(leaf)) return DecodeContent(GMIME_PART(leaf), sink, &count);
  if (leaf && GMIME_IS_MESSAGE_PART(leaf)) return WriteMessage(GMIME_MESSAGE_PART(leaf), sink, &count);
  return false;
}

std::string SizeText(uint64 bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  // Rounded to the nearest KiB, so sizes just under 1 MiB can read "1024 KiB".
  if (bytes < 1024 * 1024) return std::to_string((bytes + 512) / 1024) + " KiB";
  // Counted in tenths of a MiB, rounded: 3565158 bytes give 34, shown as "3.4 MiB". From 1000
  // tenths on the fraction is dropped, so 1235 becomes "124 MiB".
  uint64 tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
  if (tenths >= 1000) return std::to_string((tenths + 5) / 10) + " MiB";
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

}  // namespace article_parts
