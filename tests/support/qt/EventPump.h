// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the event loop in tests. Every wait has a watchdog, so that a
// broken loop fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until `done` holds (checked between events) or the
// deadline passes; true when it held. At the deadline any modal dialog
// still open is rejected, so that a nested loop cannot keep the test.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Handles what is pending now, deferred deletions included.
void PumpEvents();
