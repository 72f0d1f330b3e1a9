// SPDX-License-Identifier: GPL-3.0-or-later
// SecretStore's requests through libsecret, on the session bus.
#pragma once
#include <chrono>
#include <string>

#include "kit/security/SecretStore.h"

namespace secret_service {

// Requests run one at a time under a shared lock, each opening the session bus with a deadline
// armed. The time-out starts once the lock is held, so waiting behind another request comes on
// top.
SecretResult Store(const std::string& schema, std::chrono::milliseconds timeout,
                   const SecretStore::Attributes& attributes, const std::string& label, const std::string& secret);
// `secret` is written only on kOk.
SecretResult Lookup(const std::string& schema, std::chrono::milliseconds timeout,
                    const SecretStore::Attributes& attributes, std::string* secret);
SecretResult Remove(const std::string& schema, std::chrono::milliseconds timeout,
                    const SecretStore::Attributes& attributes);

}  // namespace secret_service
