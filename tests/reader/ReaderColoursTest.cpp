// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window's colours made from a palette: readable on what they
// are drawn on in light and dark themes alike, told apart from each other,
// and on the light default what they always were.
#include "reader/ReaderColours.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/interface/ColorMix.h"

namespace {

using reader_colours::Palette;

struct PaletteCase {
  const char* name;
  Palette palette;
};

void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

std::string Text(rgb_color c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// Text, base, selection and link of themes users run.
const PaletteCase kPalettes[] = {
    {"FusionLight", {{0, 0, 0, 255}, {255, 255, 255, 255}, {48, 140, 198, 255}, {0, 0, 255, 255}}},
    {"FusionDark", {{255, 255, 255, 255}, {42, 42, 42, 255}, {42, 130, 218, 255}, {42, 130, 218, 255}}},
    {"AdwaitaDark", {{238, 238, 236, 255}, {45, 45, 45, 255}, {21, 83, 158, 255}, {140, 180, 230, 255}}},
    {"BreezeLight", {{35, 38, 41, 255}, {252, 252, 252, 255}, {61, 174, 233, 255}, {41, 128, 185, 255}}},
    {"HighContrastBlack", {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}}},
    // A grey link: the quotes take their hues from the selection.
    {"GreyLink", {{20, 20, 20, 255}, {250, 250, 250, 255}, {200, 120, 40, 255}, {90, 90, 90, 255}}},
    // A dark link on a dark base: the link itself must be lifted.
    {"DarkLinkOnDark", {{230, 230, 230, 255}, {30, 30, 30, 255}, {60, 60, 120, 255}, {20, 20, 90, 255}}},
};

class ReaderColoursReadable : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(ReaderColoursReadable, EveryTextStandsOutFromWhatItIsDrawnOn) {
  const Palette& p = GetParam().palette;
  using namespace reader_colours;
  EXPECT_GE(contrast_ratio(Unread(p), p.base), kReadableContrast) << Text(Unread(p));
  EXPECT_GE(contrast_ratio(Read(p), p.base), kDimmedContrast) << Text(Read(p));
  EXPECT_GE(contrast_ratio(Link(p), p.base), kReadableContrast) << Text(Link(p));
  EXPECT_GE(contrast_ratio(Signature(p), p.base), kDimmedContrast) << Text(Signature(p));
  for (size_t depth = 1; depth <= kQuoteLevels; ++depth)
    EXPECT_GE(contrast_ratio(Quote(p, depth), p.base), kReadableContrast) << depth << ": " << Text(Quote(p, depth));
  EXPECT_GE(contrast_ratio(OnSelection(Unread(p), p, kReadableContrast), Selection(p)), kReadableContrast);
  EXPECT_GE(contrast_ratio(OnSelection(Read(p), p, kDimmedContrast), Selection(p)), kDimmedContrast);
}

TEST_P(ReaderColoursReadable, ReadAndUnreadAndTheQuoteLevelsAreToldApart) {
  const Palette& p = GetParam().palette;
  using namespace reader_colours;
  EXPECT_NE(Unread(p), Read(p));
  EXPECT_NE(Quote(p, 1), Quote(p, 2));
  EXPECT_NE(Quote(p, 2), Quote(p, 3));
  EXPECT_NE(Quote(p, 1), Quote(p, 3));
  EXPECT_EQ(Quote(p, 4), Quote(p, 1));
  // Selected, a row is still seen to be selected.
  EXPECT_NE(Selection(p), p.base);
}

INSTANTIATE_TEST_SUITE_P(Themes, ReaderColoursReadable, ::testing::ValuesIn(kPalettes),
                         [](const auto& info) { return std::string(info.param.name); });

// On the light default palette the reader keeps the colours it always had,
// as near as the palette allows.
TEST(ReaderColoursLight, StayWhatTheyWere) {
  const Palette& p = kPalettes[0].palette;
  using namespace reader_colours;
  EXPECT_EQ(Unread(p), make_color(0, 0, 128));
  EXPECT_EQ(Read(p), make_color(100, 100, 100));
  EXPECT_EQ(Signature(p), make_color(130, 130, 130));
  EXPECT_EQ(Quote(p, 1), make_color(0, 100, 0));
  EXPECT_EQ(Quote(p, 2), make_color(140, 70, 0));
  EXPECT_EQ(Quote(p, 3), make_color(98, 0, 140));
  // The palette's own link blue, and its selection softened toward the
  // light blue that was.
  EXPECT_EQ(Link(p), make_color(0, 0, 255));
  EXPECT_EQ(Selection(p), make_color(131, 186, 221));
  EXPECT_EQ(OnSelection(Unread(p), p, kReadableContrast), Unread(p));
}

TEST(ColorMix, MixesTurnsAndMeasures) {
  EXPECT_EQ(mix_color(make_color(0, 0, 0), make_color(255, 255, 255), 0), make_color(0, 0, 0));
  EXPECT_EQ(mix_color(make_color(0, 0, 0), make_color(255, 255, 255), 255), make_color(255, 255, 255));
  EXPECT_EQ(mix_color(make_color(0, 0, 0), make_color(255, 255, 255), 128), make_color(128, 128, 128));
  EXPECT_NEAR(contrast_ratio(make_color(0, 0, 0), make_color(255, 255, 255)), 21.0, 0.01);
  EXPECT_NEAR(contrast_ratio(make_color(119, 119, 119), make_color(255, 255, 255)), 4.48, 0.02);
  EXPECT_EQ(rotate_hue(make_color(255, 0, 0), 120), make_color(0, 255, 0));
  EXPECT_EQ(rotate_hue(make_color(255, 0, 0), -120), make_color(0, 0, 255));
  EXPECT_EQ(rotate_hue(make_color(128, 128, 128), 90), make_color(128, 128, 128));
  // Only as far toward the other colour as the contrast asks.
  rgb_color lifted = with_contrast(make_color(200, 200, 200), make_color(255, 255, 255), 4.5f, make_color(0, 0, 0));
  EXPECT_GE(contrast_ratio(lifted, make_color(255, 255, 255)), 4.5f);
  EXPECT_GT(lifted.red, 100);
}

}  // namespace

void PrintTo(const rgb_color& c, std::ostream* out) {
  *out << int(c.red) << "," << int(c.green) << "," << int(c.blue) << "," << int(c.alpha);
}
