// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/ColorMix.h"

#include <algorithm>
#include <cmath>

namespace {
// Undoes the sRGB encoding, since luminance adds up only in linear light. Channel 10 (0.039) takes
// the straight part and gives 0.003; channel 128 takes the curve and gives about 0.216.
float Linear(uint8 channel) {
  float c = float(channel) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Clamped because rounding errors in FromHsl() can overshoot: 1.002 would give 256 and wrap to 0.
uint8 Channel(float value) { return uint8(std::clamp(std::lround(value * 255.0f), 0L, 255L)); }

struct Hsl {
  float hue = 0;  // degrees, [0, 360)
  float saturation = 0;
  float lightness = 0;
};

Hsl ToHsl(rgb_color color) {
  float r = float(color.red) / 255, g = float(color.green) / 255, b = float(color.blue) / 255;
  float high = std::max({r, g, b}), low = std::min({r, g, b});
  Hsl hsl;
  hsl.lightness = (high + low) / 2;
  float span = high - low;
  // A grey has no hue; leaving here also avoids dividing by a zero span.
  if (span <= 0) return hsl;
  hsl.saturation = span / (1 - std::fabs(2 * hsl.lightness - 1));
  // Adding 6 keeps the hue positive where blue exceeds green: 255, 0, 128 gives 5.5 sectors, or
  // 330 degrees.
  if (high == r)
    hsl.hue = 60 * std::fmod((g - b) / span + 6, 6.0f);
  else if (high == g)
    hsl.hue = 60 * ((b - r) / span + 2);
  else
    hsl.hue = 60 * ((r - g) / span + 4);
  return hsl;
}

rgb_color FromHsl(const Hsl& hsl, uint8 alpha) {
  // Hue 120, saturation 1, lightness 0.5 gives chroma 1, sector 2 and second 0, so case 2 yields
  // 0, 255, 0.
  float chroma = (1 - std::fabs(2 * hsl.lightness - 1)) * hsl.saturation;
  float sector = hsl.hue / 60;
  float second = chroma * (1 - std::fabs(std::fmod(sector, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (int(sector) % 6) {
    case 0: r = chroma, g = second; break;
    case 1: r = second, g = chroma; break;
    case 2: g = chroma, b = second; break;
    case 3: g = second, b = chroma; break;
    case 4: r = second, b = chroma; break;
    default: r = chroma, b = second; break;
  }
  float base = hsl.lightness - chroma / 2;
  return rgb_color{Channel(r + base), Channel(g + base), Channel(b + base), alpha};
}
}  // namespace

rgb_color mix_color(rgb_color a, rgb_color b, uint8 amount) {
  // The 127 rounds to the nearest value: 200 toward 100 by 80 is 43127 / 255 = 169. Alpha is mixed
  // like the colours.
  auto mix = [amount](uint8 x, uint8 y) { return uint8((int(x) * (255 - amount) + int(y) * amount + 127) / 255); };
  return rgb_color{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

float color_luminance(rgb_color color) {
  return 0.2126f * Linear(color.red) + 0.7152f * Linear(color.green) + 0.0722f * Linear(color.blue);
}

float contrast_ratio(rgb_color a, rgb_color b) {
  float x = color_luminance(a), y = color_luminance(b);
  // Putting the lighter one on top makes the order of the arguments irrelevant.
  return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

rgb_color with_contrast(rgb_color color, rgb_color background, float ratio, rgb_color toward) {
  // The first step that gets there: small steps keep the colour as near
  // to the one asked for as the background allows.
  for (int amount = 0; amount <= 255; amount += 5) {
    // Step 0 is the colour itself, so one that already stands out comes back unchanged.
    rgb_color mixed = mix_color(color, toward, uint8(amount));
    if (contrast_ratio(mixed, background) >= ratio) return mixed;
  }
  return toward;
}

rgb_color rotate_hue(rgb_color color, float degrees) {
  Hsl hsl = ToHsl(color);
  // The first fmod may leave a negative: 30 - 90 = -60, which becomes 300. 350 + 30 gives 20.
  hsl.hue = std::fmod(std::fmod(hsl.hue + degrees, 360.0f) + 360.0f, 360.0f);
  return FromHsl(hsl, color.alpha);
}
