// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/support/Memory.h"

#include <malloc.h>

// Asks glibc to release free heap pages, keeping no extra padding.
void return_free_memory() { malloc_trim(0); }
