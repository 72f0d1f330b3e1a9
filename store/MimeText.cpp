// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/MimeText.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "store/GMimeSetup.h"
#include "store/TextCut.h"

namespace mime_text {

void Init() { gmime::Options(); }

bool IsUtf8(std::string_view text) {
  // Plain ASCII, most of what arrives, needs no look further.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
      return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
  return true;
}

std::string FromLatin1(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(char(0xC0 | (byte >> 6)));
      text.push_back(char(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

namespace {

std::string Taken(char* text) {
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

// Bytes in `charset` as UTF-8; nothing for an unknown charset or bytes
// that are not text in it. GMime keeps the converters open between calls.
std::optional<std::string> Converted(std::string_view bytes, const std::string& charset) {
  std::lock_guard hold(gmime::Lock());
  iconv_t cd = g_mime_iconv_open("UTF-8", charset.c_str());
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string text;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t left = bytes.size();
  bool ok = true;
  while (ok) {
    char* out = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(cd, left > 0 ? &in : nullptr, &left, &out, &room);
    text.append(buffer, size_t(out - buffer));
    if (done != size_t(-1)) {
      if (left == 0) break;
      continue;
    }
    ok = errno == E2BIG;
  }
  // Flushes a stateful charset and leaves the converter clean for the next.
  char* out = buffer;
  size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &out, &room);
  text.append(buffer, size_t(out - buffer));
  g_mime_iconv_close(cd);
  if (!ok || !IsUtf8(text)) return std::nullopt;
  return text;
}

bool IsCharset(const std::string& charset, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (g_ascii_strcasecmp(charset.c_str(), name) == 0) return true;
  return false;
}

// "=?charset?X?text?=" with X one of Q and B, nothing blank inside.
struct Word {
  size_t begin = 0, end = 0;
  std::string charset;  // without an RFC 2231 language
  char encoding = 0;
  std::string_view text;
};

std::optional<Word> WordAt(std::string_view value, size_t at) {
  if (value.compare(at, 2, "=?") != 0) return std::nullopt;
  size_t mark = value.find('?', at + 2);
  if (mark == std::string_view::npos || mark == at + 2 || mark + 2 >= value.size() || value[mark + 2] != '?')
    return std::nullopt;
  char encoding = char(value[mark + 1] & ~0x20);
  if (encoding != 'Q' && encoding != 'B') return std::nullopt;
  size_t close = value.find("?=", mark + 3);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view whole = value.substr(at, close + 2 - at);
  if (whole.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  std::string charset(value.substr(at + 2, mark - at - 2));
  charset = charset.substr(0, charset.find('*'));
  return Word{at, close + 2, charset, encoding, value.substr(mark + 3, close - mark - 3)};
}

std::vector<Word> WordsOf(std::string_view value) {
  std::vector<Word> words;
  for (size_t at = value.find("=?"); at != std::string_view::npos; at = value.find("=?", at)) {
    std::optional<Word> word = WordAt(value, at);
    if (!word) {
      at += 2;
      continue;
    }
    words.push_back(*word);
    at = word->end;
  }
  return words;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string Literal(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : FromLatin1(text);
}

// Words next to each other in one charset and encoding are decoded as one,
// so that a character split over two of them comes out whole. Base64 after
// padding can not go on, so such a word ends the run.
bool Joins(const Word& left, const Word& right) {
  return left.charset == right.charset && left.encoding == right.encoding &&
         (left.encoding == 'Q' || left.text.find('=') == std::string_view::npos);
}

// GMime undoes the encoding with Latin-1 for a charset, which keeps every
// byte; the bytes are then converted from the word's own charset, and shown
// as Latin-1 when they are not text in it.
std::string WordBytes(char encoding, std::string text) {
  std::string bytes(text.size() + 4, '\0');
  int state = 0;
  guint32 save = 0;
  auto* in = reinterpret_cast<const unsigned char*>(text.data());
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  size_t length;
  if (encoding == 'B') {
    length = g_mime_encoding_base64_decode_step(in, text.size(), out, &state, &save);
  } else {
    // Q is quoted-printable with "_" for a blank.
    for (char& c : text)
      if (c == '_') c = ' ';
    length = g_mime_encoding_quoted_decode_step(in, text.size(), out, &state, &save);
  }
  bytes.resize(std::min(length, bytes.size()));
  return bytes;
}

// The two charsets most words come in need no converter.
std::string DecodedRun(const std::string& charset, char encoding, const std::string& text) {
  std::string bytes = WordBytes(encoding, text);
  if (IsCharset(charset, {"UTF-8", "UTF8", "US-ASCII"})) return Literal(bytes);
  if (IsCharset(charset, {"ISO-8859-1", "LATIN1"})) return FromLatin1(bytes);
  return Converted(bytes, charset).value_or(FromLatin1(bytes));
}


// The name and the address of a field's first address.
std::pair<std::string, std::string> FirstAddress(std::string_view field) {
  std::lock_guard hold(gmime::Lock());
  std::string copy(field);
  InternetAddressList* list = internet_address_list_parse(gmime::Options(), copy.c_str());
  if (!list) return {};
  std::pair<std::string, std::string> found;
  if (internet_address_list_length(list) > 0) {
    InternetAddress* address = internet_address_list_get_address(list, 0);
    const char* name = internet_address_get_name(address);
    if (name) found.first = Header(name);
    if (INTERNET_ADDRESS_IS_MAILBOX(address))
      if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))) found.second = addr;
  }
  g_object_unref(list);
  return found;
}


std::string Decoded(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return "";
  GMimeStream* memory = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(content, memory);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
  std::string data(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(memory);
  return data;
}

bool ParameterIs(GMimeObject* object, const char* name, const char* value) {
  const char* given = g_mime_object_get_content_type_parameter(object, name);
  return given && g_ascii_strcasecmp(given, value) == 0;
}

// One line of format=flowed text: its quote depth, its text without quote
// marks and stuffing, and whether it flows on into the next line.
struct FlowedLine {
  size_t depth = 0;
  std::string_view text;
  bool soft = false;
};

FlowedLine FlowedLineOf(std::string_view line, bool delSp) {
  FlowedLine flowed;
  while (flowed.depth < line.size() && line[flowed.depth] == '>') ++flowed.depth;
  line.remove_prefix(flowed.depth);
  if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
  // The signature separator never flows.
  flowed.soft = !line.empty() && line.back() == ' ' && line != "-- ";
  if (flowed.soft && delSp) line.remove_suffix(1);
  flowed.text = line;
  return flowed;
}

// Soft line breaks joined (RFC 3676), so that the view wraps paragraphs
// to its own width; quoted paragraphs keep their marks.
std::string Unflowed(const std::string& text, bool delSp) {
  std::string out, paragraph;
  std::string_view rest(text);
  bool open = false;
  size_t depth = 0;
  auto close = [&] {
    out += std::string(depth, '>') + (depth > 0 ? " " : "") + paragraph + "\n";
    paragraph.clear();
    open = false;
  };
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    FlowedLine flowed = FlowedLineOf(line, delSp);
    if (open && flowed.depth != depth) close();
    depth = flowed.depth;
    paragraph += flowed.text;
    open = true;
    if (!flowed.soft) close();
  }
  if (open) close();
  return out;
}

std::string TextOf(GMimePart* part) {
  GMimeObject* object = GMIME_OBJECT(part);
  const char* charset = g_mime_object_get_content_type_parameter(object, "charset");
  return PartText(Decoded(part), charset ? charset : "", ParameterIs(object, "format", "flowed"),
                  ParameterIs(object, "delsp", "yes"));
}

bool IsShownText(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (!type || !g_mime_content_type_is_type(type, "text", "plain")) return false;
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
  return !disposition || !g_mime_content_disposition_is_attachment(disposition);
}

std::string TypeOf(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type ? Taken(g_mime_content_type_get_mime_type(type)) : "application/octet-stream";
}

void Walk(GMimeObject* object, Body* body, bool* shown) {
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
      Walk(g_mime_multipart_get_part(multipart, i), body, shown);
    return;
  }
  if (GMIME_IS_PART(object) && !*shown && IsShownText(object)) {
    body->text = TextOf(GMIME_PART(object));
    *shown = true;
    return;
  }
  mime_text::Part part;
  part.type = TypeOf(object);
  if (GMIME_IS_PART(object)) {
    const char* name = g_mime_part_get_filename(GMIME_PART(object));
    part.name = name ? Header(name) : "";
    part.size = Decoded(GMIME_PART(object)).size();
  }
  body->others.push_back(part);
}

std::string SizeText(size_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  return std::to_string((bytes + 512) / 1024) + " KiB";
}

}  // namespace

std::string Header(std::string_view value) {
  if (value.find("=?") == std::string_view::npos) return Literal(value);
  gmime::Options();
  std::vector<Word> words = WordsOf(value);
  std::string text;
  size_t done = 0;
  for (size_t i = 0; i < words.size();) {
    std::string_view between = value.substr(done, words[i].begin - done);
    // Blanks between two words are no part of the text.
    if (i == 0 || !IsBlank(between)) text += Literal(between);
    size_t last = i;
    std::string run(words[i].text);
    while (last + 1 < words.size() && IsBlank(value.substr(words[last].end, words[last + 1].begin - words[last].end)) &&
           Joins(words[last], words[last + 1]))
      run += words[++last].text;
    text += DecodedRun(words[i].charset, words[i].encoding, run);
    done = words[last].end;
    i = last + 1;
  }
  return text + Literal(value.substr(done));
}

std::string HeaderLine(std::string_view value, size_t limit) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string decoded = Header(value);
  std::string line;
  line.reserve(std::min(decoded.size(), limit));
  // Only a control character is a byte below 0x20 in UTF-8: no byte of a
  // longer character is.
  for (char c : decoded) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') line += kReplacement;
    else line += c;
    if (line.size() > limit) break;
  }
  line.resize(CutAtCharacter(line, limit).size());
  return line;
}

std::string AuthorName(std::string_view from) {
  auto [name, address] = FirstAddress(from);
  return name.empty() ? address : name;
}

std::string Address(std::string_view field) { return FirstAddress(field).second; }

std::optional<int64_t> Date(std::string_view value) {
  gmime::Options();
  std::lock_guard hold(gmime::Lock());
  std::string copy(value);
  GDateTime* when = g_mime_utils_header_decode_date(copy.c_str());
  if (!when) return std::nullopt;
  int64_t seconds = g_date_time_to_unix(when);
  g_date_time_unref(when);
  return seconds;
}

std::string PartText(std::string_view bytes, const std::string& charset, bool flowed, bool delSp) {
  std::optional<std::string> converted;
  if (!charset.empty()) converted = Converted(bytes, charset);
  std::string text = converted ? *converted : Literal(bytes);
  return flowed ? Unflowed(text, delSp) : text;
}

std::string Body::Shown() const {
  std::string shown = text;
  for (const Part& part : others) {
    // Only text without a final newline needs this, as each part's line ends with its own; empty
    // text gets no blank line.
    if (!shown.empty() && shown.back() != '\n') shown += "\n";
    shown += "[" + (part.name.empty() ? std::string("unnamed part") : part.name) + ", " + part.type + ", " +
             SizeText(part.size) + "]\n";
  }
  return shown;
}

Body BodyOf(std::string_view article) {
  GMimeParserOptions* options = gmime::Options();
  std::lock_guard hold(gmime::Lock());
  Body body;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(article.data(), article.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  g_object_unref(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, options);
  g_object_unref(parser);
  if (!message) return body;
  bool shown = false;
  if (GMimeObject* top = g_mime_message_get_mime_part(message)) Walk(top, &body, &shown);
  g_object_unref(message);
  return body;
}

}  // namespace mime_text
