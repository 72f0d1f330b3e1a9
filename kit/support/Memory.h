// SPDX-License-Identifier: GPL-3.0-or-later
// Memory the program freed goes back to the system: the allocator keeps
// freed pages for later, in one pool for each thread that allocated them,
// so that a large list made again leaves the process as large as it was
// at its largest.
#pragma once

void return_free_memory();
