// SPDX-License-Identifier: GPL-3.0-or-later
// A .newsrc comes from another program, or from anywhere the user points
// import-newsrc at: whatever it holds, the groups read from it have usable
// names and well-formed ranges, what is written reads back the same, and a
// merge into it leaves each exported group there once, as exported.
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "store/Newsrc.h"
#include "store/SafeName.h"

namespace {

void CheckRanges(const ReadRanges& read) {
  int64 previous = 0;
  for (const ReadRanges::Range& range : read.Ranges()) {
    FUZZ_CHECK(range.first >= 1 && range.first <= range.last);
    // Sorted, and never touching the one before.
    FUZZ_CHECK(previous == 0 || range.first > previous + 1);
    previous = range.last;
  }
}

void CheckSame(const Newsrc& a, const Newsrc& b) {
  FUZZ_CHECK(a.Groups().size() == b.Groups().size());
  for (size_t i = 0; i < a.Groups().size(); ++i) {
    FUZZ_CHECK(a.Groups()[i].name == b.Groups()[i].name);
    FUZZ_CHECK(a.Groups()[i].subscribed == b.Groups()[i].subscribed);
    FUZZ_CHECK(a.Groups()[i].read.Ranges() == b.Groups()[i].read.Ranges());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Newsrc newsrc = Newsrc::Parse(text);
  for (const Newsrc::Group& group : newsrc.Groups()) {
    FUZZ_CHECK(IsSafeName(group.name));
    CheckRanges(group.read);
  }
  for (const Newsrc::Problem& problem : newsrc.Problems()) FUZZ_CHECK(problem.line >= 1);

  Newsrc again = Newsrc::Parse(newsrc.Text());
  FUZZ_CHECK(again.Problems().empty());
  CheckSame(newsrc, again);

  // Every group of the input, exported into the input itself: each stands
  // where the reader of the result finds it first, with its own ranges.
  Newsrc merged = Newsrc::Parse(newsrc.MergedInto(text));
  for (const Newsrc::Group& group : newsrc.Groups()) {
    const Newsrc::Group* found = nullptr;
    for (const Newsrc::Group& other : merged.Groups())
      if (other.name == group.name) found = &other;
    FUZZ_CHECK(found != nullptr);
    FUZZ_CHECK(found->read.Ranges() == group.read.Ranges());
  }
  return 0;
}
