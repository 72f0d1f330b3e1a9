// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/StoredServer.h"

#include "kit/storage/Directory.h"
#include "store/KnownCapabilities.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"

// A server without a file (or without a server folder) is reached in clear;
// one whose setting is not known is not reached. Compression is on for
// every server unless the user turned it off; it is asked for only when the
// server offers it.
std::string StoredServer::ReadSecurity(Security* security) {
  *security = {ServerSecurity::kPlain, "", false};
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) return "";
  ServerFile file(servers, server_);
  if (std::string unknown = file.UnknownSecurity(); !unknown.empty())
    return "Server " + server_ + " is set to connect by \"" + unknown +
           "\", which Parchlet does not know, and is not reached in clear: choose its connection again in "
           "Preferences";
  *security = {file.Security(), file.TrustedFingerprint(), file.WantsCompression()};
  return "";
}

// With `required`, a missing folder or file is an error; otherwise it only
// means "no login". A password the keyring holds but can't give always is.
ServerProfile::LoginLookup StoredServer::ReadLogin(bool required, Login* login) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) {
    if (!required) return {};
    return {LoginLookup::kMissing, "Can not find server settings: " + std::to_string(servers.InitCheck())};
  }
  ServerFile file(servers, server_);
  status_t status = file.ReadLogin(&login->name, &login->password);
  if (status == ServerFile::kKeyringUnavailable || status == ServerFile::kKeyringEntryMissing)
    return {LoginLookup::kUnreadable, file.KeyringProblem(status)};
  if (status != B_OK && required)
    return {LoginLookup::kMissing,
            "Can not open server settings file for reading password: " + std::to_string(status)};
  if (status == B_OK && (required || !login->name.empty())) return {LoginLookup::kFound, ""};
  return {};
}

bool StoredServer::HasLogin() {
  BDirectory servers = alldirs->Servers();
  return servers.InitCheck() == B_OK && ServerFile(servers, server_).HasLogin();
}

std::vector<std::string> StoredServer::KnownCapabilities() { return known_capabilities::Read(server_); }

void StoredServer::RememberCapabilities(const std::vector<std::string>& lines) {
  known_capabilities::Write(server_, lines);
}

bool StoredServer::AsksForLogin() {
  if (!asksForLogin_) asksForLogin_ = known_capabilities::AsksForLogin(server_);
  return *asksForLogin_;
}

void StoredServer::RememberAsksForLogin() {
  if (asksForLogin_ == true) return;
  asksForLogin_ = true;
  known_capabilities::RememberAsksForLogin(server_);
}

bool StoredServer::OverviewFails() {
  if (!overviewFails_) overviewFails_ = known_capabilities::OverviewFails(server_);
  return *overviewFails_;
}

void StoredServer::RememberOverviewFails() {
  if (overviewFails_ == true) return;
  overviewFails_ = true;
  known_capabilities::RememberOverviewFails(server_);
}
