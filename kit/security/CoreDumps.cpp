// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/security/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>

status_t ForbidCoreDumps() {
  status_t status = B_OK;
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) status = -errno;
  // The hard limit too, so that nothing in the process raises it again.
  rlimit none{0, 0};
  if (setrlimit(RLIMIT_CORE, &none) != 0 && status == B_OK) status = -errno;
  return status;
}
