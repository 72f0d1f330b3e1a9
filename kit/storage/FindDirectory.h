// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's folders are: the home folder is $HOME (or the password
// database's entry when unset), the settings folder $XDG_CONFIG_HOME (only
// when it is an absolute path, as the XDG rules say) or else ~/.config, the
// cache folder $XDG_CACHE_HOME (the same rule) or else ~/.cache, the data
// folder $XDG_DATA_HOME (the same rule) or else ~/.local/share.
#pragma once

#include "kit/storage/StorageDefs.h"

class BPath;

// With `create`, a missing folder is made (settings folders private to the
// user, 0700).
status_t find_directory(directory_which which, BPath* path,
                        bool create = false);
