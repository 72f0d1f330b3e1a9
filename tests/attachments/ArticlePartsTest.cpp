// SPDX-License-Identifier: GPL-3.0-or-later
// What real articles carry, listed and saved: MIME attachments (an image,
// a PDF, parts inside parts), yEnc files whole and in parts with good and
// bad CRCs, uuencode, and names that try to leave the folder. Each saved
// part must be the original file byte for byte.
#include "attachments/ArticleParts.h"

#include <gtest/gtest.h>

#include "tests/support/EncodedFiles.h"

namespace {

using namespace encoded_files;

// Holds high bytes as well as line ends, so a decoder that treated the data as text would change
// it. Its length, 9 + 6 + 21 + 14 + 6 = 56 bytes, is the size the descriptions below name.
const std::string kPdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
const std::string kZip = Random(3000, 7);
// With 10000 bytes, 10000 / 1024 is about 9.8, which the descriptions round to "10 KiB"; the 3000
// bytes of kZip become "3 KiB" in the same way.
const std::string kBinary = Random(10000, 1);

// Content-Type is the last header field and the blank line after it ends the header. The body is
// put in as given, so a multipart caller writes its own delimiter lines, and they must match the
// boundary named in the type.
std::string Mime(const std::string& type, const std::string& body) {
  return "From: a@example.net\nSubject: parts\nMIME-Version: 1.0\nContent-Type: " + type + "\n\n" + body;
}

// Builds one MIME part from its own header on; the caller puts the delimiter line before it and
// the next one after it. The name goes between the quotes without escaping, so a backslash in it
// acts as a quoting character for the reader. One table case relies on that.
std::string Attachment(const std::string& type, const std::string& name, const std::string& data) {
  return "Content-Type: " + type + "; name=\"" + name + "\"\nContent-Disposition: attachment; filename=\"" + name +
         "\"\nContent-Transfer-Encoding: base64\n\n" + Base64(data);
}

struct Expected {
  // Compared with Description(): the name as the article gives it, the type and the rounded size,
  // then the part number and any damage.
  std::string description;
  // Compared with FileName(), the name to save under. It differs from the name in the description
  // where that one holds folders.
  std::string fileName;
  // The original data. Its length must equal the listed size, and its content must equal what
  // Write puts out.
  std::string bytes;
};

struct Case {
  const char* name;
  std::string article;
  // What is left of the body once the parts are taken out. An expectation ending in a line end,
  // such as "before\nafter\n", has to match exactly; for one such as "A dot." the line ends that
  // trail the listed text are dropped first.
  std::string text;
  std::vector<Expected> parts;
};

// GoogleTest finds this overload by the type of the parameter and prints the short case name with
// it, where it would otherwise dump the object.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> Cases() {
  // Bytes 4000 to 6999 of kBinary, the same range the two YencPart cases encode as part 2 of 3. A
  // single part is saved as just its own 3000 bytes, not padded to its place in the file.
  std::string piece = kBinary.substr(4000, 3000);
  // In the nested case the first plain text becomes the text, while the HTML alternative is listed
  // as an unnamed part of 13 bytes and falls back to the name "attachment". A bad CRC changes only
  // the description, and the bytes are still expected in full. The names that leave the folder
  // stay as given in the description and shrink to their last component in the file name. The last
  // two cases expect no parts: a block that breaks the rules comes back unchanged as text.
  return {
      {"MimeImage",
       Mime("multipart/mixed; boundary=b",
            "--b\nContent-Type: text/plain\n\nA dot.\n--b\n" + Attachment("image/png", "dot.png", kPng) + "--b--\n"),
       "A dot.", {{"dot.png, image/png, 75 bytes", "dot.png", kPng}}},
      {"PdfAttachment",
       Mime("multipart/mixed; boundary=\"==x\"", "--==x\nContent-Type: text/plain; charset=UTF-8\n\nThe paper.\n--==x\n" +
                                                    Attachment("application/pdf", "paper.pdf", kPdf) + "--==x--\n"),
       "The paper.", {{"paper.pdf, application/pdf, 56 bytes", "paper.pdf", kPdf}}},
      {"NestedMultipart",
       Mime("multipart/mixed; boundary=outer",
            "--outer\nContent-Type: multipart/alternative; boundary=inner\n\n--inner\nContent-Type: text/plain\n\n"
            "Plain.\n--inner\nContent-Type: text/html\n\n<p>Plain.</p>\n--inner--\n--outer\n" +
                Attachment("application/zip", "all.zip", kZip) + "--outer--\n"),
       "Plain.",
       {{"unnamed part, text/html, 13 bytes", "attachment", "<p>Plain.</p>"},
        {"all.zip, application/zip, 3 KiB", "all.zip", kZip}}},
      {"YencWhole", Article("file", "Here it is:\n" + Yenc(kBinary, "data.bin") + "Enjoy.\n"), "Here it is:\nEnjoy.\n",
       {{"data.bin, application/octet-stream, 10 KiB", "data.bin", kBinary}}},
      {"YencWholeWithABadCrc", Article("file", Yenc(kBinary, "data.bin", 0x12345678, true)), "",
       {{"data.bin, application/octet-stream, 10 KiB, damaged: CRC differs", "data.bin", kBinary}}},
      {"YencPart", Article("file (2/3)", YencPart(kBinary, "data.bin", 2, 3, 4000, 3000)), "",
       {{"data.bin, application/octet-stream, 3 KiB, part 2 of 3", "data.bin", piece}}},
      {"YencPartWithABadCrc", Article("file (2/3)", YencPart(kBinary, "data.bin", 2, 3, 4000, 3000, true)), "",
       {{"data.bin, application/octet-stream, 3 KiB, part 2 of 3, damaged: CRC differs", "data.bin", piece}}},
      {"Uuencode", Article("old", "before\n" + Uu(kZip, "all.zip") + "after\n"), "before\nafter\n",
       {{"all.zip, application/zip, 3 KiB", "all.zip", kZip}}},
      {"YencAndUuInOneBody", Article("two", Uu(kPdf, "p.pdf") + Yenc(kPng, "d.png")), "",
       {{"p.pdf, application/pdf, 56 bytes", "p.pdf", kPdf}, {"d.png, image/png, 75 bytes", "d.png", kPng}}},
      {"NamesThatLeaveTheFolder",
       Mime("multipart/mixed; boundary=b", "--b\nContent-Type: text/plain\n\n" + Yenc(kPng, "../../etc/dot.png") +
                                               "--b\n" + Attachment("application/pdf", "..\\..\\x.pdf", kPdf) +
                                               "--b\n" + Attachment("text/plain", "/etc/passwd", "root") + "--b--\n"),
       "",
       {{"../../etc/dot.png, image/png, 75 bytes", "dot.png", kPng},
        // Quoted, a backslash only quotes the next character.
        {"....x.pdf, application/pdf, 56 bytes", "x.pdf", kPdf},
        {"/etc/passwd, text/plain, 4 bytes", "passwd", "root"}}},
      {"AYencBlockWithoutItsEndIsText", Article("cut", "=ybegin line=128 size=10 name=x\nabc\n"),
       "=ybegin line=128 size=10 name=x\nabc\n", {}},
      {"AUuBlockWithABrokenLineIsText", Article("broken", "begin 644 x\nM not a uu line at all, clearly\nend\n"),
       "begin 644 x\nM not a uu line at all, clearly\nend\n", {}},
  };
}

class ArticlePartsTable : public ::testing::TestWithParam<Case> {};

TEST_P(ArticlePartsTable, ListsThePartsAndSavesTheOriginalBytes) {
  const Case& c = GetParam();
  // Listing and writing use the same source: List finds the parts, and Write goes back to the
  // source to decode the one it is handed.
  MemorySource source(c.article);
  ArticleParts listed = article_parts::List(source);
  std::string text = listed.text;
  while (!text.empty() && text.back() == '\n' && c.text.back() != '\n') text.pop_back();
  EXPECT_EQ(text, c.text);
  // This has to stop the test on a mismatch, because the loop indexes both lists up to the
  // expected count.
  ASSERT_EQ(listed.parts.size(), c.parts.size());
  for (size_t i = 0; i < c.parts.size(); ++i) {
    // Adds the index to a failure message, which would otherwise not tell which part of a case
    // with several went wrong.
    SCOPED_TRACE(i);
    const ArticlePart& part = listed.parts[i];
    EXPECT_EQ(part.Description(), c.parts[i].description);
    EXPECT_EQ(part.FileName(), c.parts[i].fileName);
    EXPECT_EQ(part.size, c.parts[i].bytes.size());
    MemorySink saved(1 << 20);
    ASSERT_TRUE(article_parts::Write(source, part, saved));
    // Compared inside EXPECT_TRUE, so that a failure reports only the false comparison and does
    // not print up to 10000 raw bytes.
    EXPECT_TRUE(saved.Bytes() == c.parts[i].bytes);
  }
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique
// within the suite, so a new case must have a name of that kind.
INSTANTIATE_TEST_SUITE_P(Bodies, ArticlePartsTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Descriptions mention a CRC only when it differs, so the table can't tell a good one from one
// that was not checked; the check field can.
TEST(ArticleParts, AGoodCrcIsSaidToBeGood) {
  std::string article = Article("file", Yenc(kBinary, "data.bin"));
  MemorySource source(article);
  ArticleParts listed = article_parts::List(source);
  ASSERT_EQ(listed.parts.size(), 1u);
  EXPECT_EQ(listed.parts[0].check, ArticlePart::Check::kGood);
  // With false as second argument the same article reports kNone in place of kGood: the part is
  // listed, but its CRC is not judged.
  EXPECT_EQ(article_parts::List(source, false).parts[0].check, ArticlePart::Check::kNone);
}

// A size that the block claims is never what is allocated or read.
TEST(ArticleParts, AClaimedHugeSizeIsOnlyAClaim) {
  // The data holds four bytes, while both control lines claim 1099511627776, which is 2^40. The
  // listed size must be the four that are there, and the contradiction shows up as the damage
  // "size differs".
  std::string lines = YencLines("tiny");
  std::string article =
      Article("huge", "=ybegin line=128 size=1099511627776 name=huge.bin\n" + lines + "=yend size=1099511627776\n");
  MemorySource source(article);
  ArticleParts listed = article_parts::List(source);
  ASSERT_EQ(listed.parts.size(), 1u);
  EXPECT_EQ(listed.parts[0].size, 4u);
  EXPECT_EQ(listed.parts[0].damage, "size differs");
}

// The same article read from its file gives the same parts and bytes.
TEST(ArticleParts, AFileReadsAsItsBytes) {
  // The text line in front keeps the block from starting at the first byte of the body, so its
  // position has to come out right in the file too.
  std::string article = Article("file", "x\n" + Yenc(kBinary, "data.bin"));
  // A writable array, since mkstemp replaces the six X characters in place; afterwards path holds
  // the name that FileSource opens and unlink removes.
  char path[] = "/tmp/parchlet-parts-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, article.data(), article.size()), ssize_t(article.size()));
  close(fd);
  FileSource source(path);
  ArticleParts listed = article_parts::List(source);
  ASSERT_EQ(listed.parts.size(), 1u);
  MemorySink saved(1 << 20);
  EXPECT_TRUE(article_parts::Write(source, listed.parts[0], saved));
  EXPECT_TRUE(saved.Bytes() == kBinary);
  unlink(path);
}

TEST(ArticleParts, ShownListsEveryPartUnderTheText) {
  // Each part goes on a line of its own in square brackets below the text, with the same wording
  // as its description.
  std::string article = Article("file", "See:\n" + Yenc(kPng, "d.png"));
  MemorySource source(article);
  EXPECT_EQ(article_parts::List(source).Shown(), "See:\n[d.png, image/png, 75 bytes]\n");
}

// Below 1024 the count is exact. 1536 / 1024 = 1.5 is rounded up to "2 KiB", and 3565158 / 1048576
// gives "3.4 MiB" with one decimal. The last value stays "1536 MiB" and does not turn into 1.5 of
// a larger unit.
TEST(ArticleParts, SizesReadAsPeopleSayThem) {
  EXPECT_EQ(article_parts::SizeText(463), "463 bytes");
  EXPECT_EQ(article_parts::SizeText(1536), "2 KiB");
  EXPECT_EQ(article_parts::SizeText(3565158), "3.4 MiB");
  EXPECT_EQ(article_parts::SizeText(1536ull << 20), "1536 MiB");
}

}  // namespace
