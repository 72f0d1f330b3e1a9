// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/ScoredHeader.h"

std::optional<std::string_view> ScoredHeader::Field(std::string_view name) const {
  if (!fields) return std::nullopt;
  for (auto field = fields->rbegin(); field != fields->rend(); ++field)
    if (ArticleHeader::SameName(field->name, name)) return std::string_view(field->value);
  return std::nullopt;
}
