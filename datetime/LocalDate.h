// SPDX-License-Identifier: GPL-3.0-or-later
// An article's date as the reader shows it, in local time: a compact form
// for the header list and a full one for the article view. English names,
// whatever the locale, like the dates the program writes.
#pragma once

#include <ctime>
#include <string>

namespace local_date {

// "09:05" for a time of today, "Mon 09:05" for one of the six days before,
// "2023-12-18" for anything else (the future too). Empty when the time
// can not be converted.
std::string Compact(time_t when, time_t now);

// "Monday, 18 December 2023 09:05:07 +0100"; empty as above.
std::string Full(time_t when);

}  // namespace local_date
