// The calls of the keyring module (parchlet-secret.so), over libsecret.
// SecretStore loads it on its first request that can reach a keyring.
#pragma once
#include <chrono>
#include <string>

#include "kit/security/SecretStore.h"

struct SecretCalls {
  unsigned version;
  SecretResult (*store)(const std::string& schema, std::chrono::milliseconds timeout,
                        const SecretStore::Attributes& attributes, const std::string& label,
                        const std::string& secret);
  SecretResult (*lookup)(const std::string& schema, std::chrono::milliseconds timeout,
                         const SecretStore::Attributes& attributes, std::string* secret);
  SecretResult (*remove)(const std::string& schema, std::chrono::milliseconds timeout,
                         const SecretStore::Attributes& attributes);
};

inline constexpr unsigned kSecretCallsVersion = 1;
inline constexpr const char* kSecretModule = "parchlet-secret.so";
inline constexpr const char* kSecretEntry = "parchlet_secret_calls";
