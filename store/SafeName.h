// SPDX-License-Identifier: GPL-3.0-or-later
// Names that come from outside (a server's group names and message-ids, a
// typed server name, an e-mail address in a file name) must name an entry
// directly inside the folder they are meant for, and nothing else.
#pragma once

#include <string_view>

// True when `name` can be used as is: not empty, not "." or "..", without
// "/" or NUL bytes, at most 255 bytes long, and not a staged file's name.
bool IsSafeName(std::string_view name);
bool IsSafeName(const char* name);

// True when `name` holds a control character: C0 (a NUL, a line end, an
// escape, a tab), DEL, or a C1 control written in UTF-8. Such a name from a
// server or typed by mistake would be shown as something else, or steer a
// terminal; no group or server is named so.
bool HoldsControlCharacter(std::string_view name);
