// SPDX-License-Identifier: GPL-3.0-or-later
// yEnc (1.3) and uuencode written here, independently of the decoders
// under test, with zlib's CRC-32 as the reference: the files that a
// binaries group carries, whole or in parts, good or spoiled.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

namespace encoded_files {

// A picture of 2 x 2 pixels, as a PNG file.
inline const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x12\x49"
    "\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xc0\x00\xc2\x0c\xff\x81\x00\x00\x1f\xee\x05\xfb\x0b\xd9\x68\x8b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// Base64 in lines of 76, as mailers write it.
inline std::string Base64(const std::string& data) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    uint32_t group = uint32_t(static_cast<unsigned char>(data[i])) << 16;
    if (i + 1 < data.size()) group |= uint32_t(static_cast<unsigned char>(data[i + 1])) << 8;
    if (i + 2 < data.size()) group |= static_cast<unsigned char>(data[i + 2]);
    out += digits[(group >> 18) & 63];
    out += digits[(group >> 12) & 63];
    out += i + 1 < data.size() ? digits[(group >> 6) & 63] : '=';
    out += i + 2 < data.size() ? digits[group & 63] : '=';
    if ((column += 4) >= 76) {
      out += '\n';
      column = 0;
    }
  }
  if (column > 0) out += '\n';
  return out;
}

inline uint32_t Crc(const std::string& data) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

inline std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Bytes of every value, the ones yEnc must escape among them.
inline std::string Random(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& c : data) c = char(random());
  return data;
}

// The encoded lines alone: escapes for NUL, LF, CR and "=", and for a
// blank or tab at either end of a line and a dot at its start.
inline std::string YencLines(const std::string& data, size_t lineLength = 128) {
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(data[i] + 42);
    bool edge = column == 0 || column >= lineLength - 1 || i + 1 == data.size();
    bool escape = c == 0 || c == '\n' || c == '\r' || c == '=' || (edge && (c == ' ' || c == '\t')) || (column == 0 && c == '.');
    if (escape) {
      out += '=';
      out += char(c + 64);
      column += 2;
    } else {
      out += char(c);
      ++column;
    }
    if (column >= lineLength) {
      out += '\n';
      column = 0;
    }
  }
  if (column > 0) out += '\n';
  return out;
}

// A whole file in one block.
inline std::string Yenc(const std::string& data, const std::string& name, uint32_t crc = 0, bool useCrc = false) {
  uint32_t written = useCrc ? crc : Crc(data);
  return "=ybegin line=128 size=" + std::to_string(data.size()) + " name=" + name + "\n" + YencLines(data) +
         "=yend size=" + std::to_string(data.size()) + " crc32=" + Hex(written) + "\n";
}

// Part `part` of `total`: the bytes from `begin` (from 0) on, `length` of them.
inline std::string YencPart(const std::string& file, const std::string& name, int part, int total, size_t begin,
                            size_t length, bool spoil = false) {
  std::string piece = file.substr(begin, length);
  uint32_t pcrc = Crc(piece) ^ (spoil ? 1u : 0u);
  return "=ybegin part=" + std::to_string(part) + " total=" + std::to_string(total) + " line=128 size=" +
         std::to_string(file.size()) + " name=" + name + "\n=ypart begin=" + std::to_string(begin + 1) +
         " end=" + std::to_string(begin + length) + "\n" + YencLines(piece) + "=yend size=" + std::to_string(length) +
         " part=" + std::to_string(part) + " pcrc32=" + Hex(pcrc) + " crc32=" + Hex(Crc(file)) + "\n";
}

inline char UuChar(unsigned value) { return value == 0 ? '`' : char(value + 32); }

// The data lines of uuencode, 45 bytes a line, and the "`" line.
inline std::string UuLines(const std::string& data, bool closing = true) {
  std::string out;
  for (size_t at = 0; at < data.size(); at += 45) {
    size_t count = std::min<size_t>(45, data.size() - at);
    out += UuChar(unsigned(count));
    for (size_t i = 0; i < count; i += 3) {
      unsigned char a = static_cast<unsigned char>(data[at + i]);
      unsigned char b = i + 1 < count ? static_cast<unsigned char>(data[at + i + 1]) : 0;
      unsigned char c = i + 2 < count ? static_cast<unsigned char>(data[at + i + 2]) : 0;
      out += UuChar(a >> 2);
      out += UuChar(((a << 4) | (b >> 4)) & 63);
      out += UuChar(((b << 2) | (c >> 6)) & 63);
      out += UuChar(c & 63);
    }
    out += '\n';
  }
  if (closing) out += "`\n";
  return out;
}

inline std::string Uu(const std::string& data, const std::string& name) {
  return "begin 644 " + name + "\n" + UuLines(data) + "end\n";
}

// A plain article around a body.
inline std::string Article(const std::string& subject, const std::string& body) {
  return "From: poster@example.net\nSubject: " + subject + "\nNewsgroups: alt.binaries.test\n"
         "Message-ID: <" + std::to_string(std::hash<std::string>()(subject + body)) + "@example.net>\n\n" + body;
}

}  // namespace encoded_files
