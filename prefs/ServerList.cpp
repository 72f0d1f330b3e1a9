// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/ServerList.h"

#include <strings.h>

#include "core/PLException.h"
#include "kit/support/Translation.h"
#include "kit/net/ServerAddress.h"
#include "kit/net/TlsVerdict.h"
#include "kit/storage/Directory.h"
#include "store/GroupFlags.h"
#include "store/KnownCapabilities.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace prefs {
namespace {

// Looks the folder up afresh on each call and throws with the caller's wording if it is not there,
// so the functions below can build a ServerFile on the result without checking it again.
BDirectory ServerFolder(const char* missingText) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) throw PLDirectoryError(missingText);
  return servers;
}

// Throws unless the name passes both tests. Adding and removing call it before they touch the file
// on disk.
void CheckUsable(const ServerFile& file) {
  if (!file.HasUsableName())
    throw PLFileError(translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Not a usable server name: \"%1\""), {file.Name()}));
  // One that could never be connected to is refused now, not at its first connection.
  ServerAddress address;
  // Only the status counts here; the parsed address is dropped.
  if (ServerAddress::Parse(file.Name(), address) != B_OK)
    throw PLFileError(translation::Said("Preferences",
                                        PARCH_TRANSLATE_NOOP("Preferences", "Not a usable server name: \"%1\"; write host, host:port or [v6address]:port, the port a number from 1 to 65535"),
                                        {file.Name()}));
}

// The schemes of news links that name a server, and whether each means TLS.
struct Scheme {
  // Includes the "://", so a bare host name that merely begins with "news" does not match.
  const char* prefix;
  bool tls;
};
constexpr Scheme kSchemes[] = {{"nntp://", false}, {"news://", false}, {"nntps://", true}, {"snews://", true}};

// Steps shared by saving and reading a login: a selection, the folder,
// and a server file that opens read-write.
ServerFile SelectedServerFile(const std::string& server) {
  // No server is selected: stops before the folder is looked up.
  if (server.empty()) throw PLException("");
  ServerFile file(ServerFolder("Server directory not found"), server);
  // Opened only to see whether it can be; the probe closes on return and the caller gets the
  // ServerFile, not the open file.
  BFile probe;
  if (file.Open(&probe) != B_OK)
    throw PLFileError(
        translation::Said("Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can not find server file")));
  return file;
}

}  // namespace

// A missing folder throws, so it cannot be mistaken for an empty server list.
std::vector<std::string> ReadServers() {
  return ServerFile::List(ServerFolder("Could not find the server settings folder"));
}

TypedServer ParseServerName(const std::string& typed) {
  for (const Scheme& scheme : kSchemes) {
    const std::string prefix = scheme.prefix;
    if (typed.size() < prefix.size() || strncasecmp(typed.c_str(), scheme.prefix, prefix.size()) != 0) continue;
    std::string name = typed.substr(prefix.size());
    if (!name.empty() && name.back() == '/') name.pop_back();
    return {name, scheme.tls};
  }
  // Without a scheme the text stays as typed. False here means that TLS was not asked for, not
  // that it was declined.
  return {typed, false};
}

// Returns false if the server is already there, leaving its file and settings as they were; every
// other failure throws.
bool AddServer(const std::string& typed, ServerSecurity security) {
  if (typed.empty()) throw PLException("");
  TypedServer named = ParseServerName(typed);
  if (named.tls) security = ServerSecurity::kTls;
  ServerFile file(ServerFolder("Could not find the server settings folder"), named.name);
  CheckUsable(file);
  // A server added by an earlier version with such a name can still go.
  if (HoldsControlCharacter(named.name))
    throw PLFileError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Not a usable server name: \"%1\""), {named.name}));
  status_t status = file.Create();
  if (status == B_FILE_EXISTS) return false;
  if (status != B_OK)
    throw PLFileError(translation::Said("Preferences",
                                        PARCH_TRANSLATE_NOOP("Preferences", "Can not create server file: %1"),
                                        {std::to_string(status)}));
  // For kPlain nothing is written and status stays B_OK from the creation.
  if (security != ServerSecurity::kPlain && (status = file.SetSecurity(security)) != B_OK) {
    // A TLS server that silently became a plain one would send the login in clear.
    file.Remove();
    // The status reported is still the one from SetSecurity, not from the removal.
    throw PLAttributeError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can not store how to connect to the server: %1"),
        {std::to_string(status)}));
  }
  return true;
}

bool AddServer(const std::string& typed, ServerSecurity security, bool compress) {
  if (!AddServer(typed, security)) return false;
  SaveCompression(ParseServerName(typed).name, compress);
  return true;
}

// Like the other functions that use SelectedServerFile, this expects the name as listed, without a
// scheme, and throws if the file does not open.
bool ReadCompression(const std::string& server) {
  return SelectedServerFile(server).WantsCompression();
}

void SaveCompression(const std::string& server, bool on) {
  status_t status = SelectedServerFile(server).SetCompression(on);
  if (status != B_OK)
    throw PLAttributeError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can not store the compression setting: %1"),
        {std::to_string(status)}));
}

ServerSecurity ReadSecurity(const std::string& server) {
  return SelectedServerFile(server).Security();
}

// Writes kPlain as well, unlike AddServer, since an earlier TLS setting may have to be replaced.
void SaveSecurity(const std::string& server, ServerSecurity security) {
  status_t status = SelectedServerFile(server).SetSecurity(security);
  if (status != B_OK)
    throw PLAttributeError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can not store how to connect to the server: %1"),
        {std::to_string(status)}));
}

// The fingerprint is checked before the server, and what is stored is the normalized form, not the
// text as typed.
void TrustCertificate(const std::string& server, const std::string& fingerprint) {
  std::string canonical = TlsVerdict::NormalizedFingerprint(fingerprint);
  // An empty result means the text was no fingerprint, so this function cannot be used to clear a
  // stored one.
  if (canonical.empty())
    throw PLException(translation::Said(
        "Preferences",
        PARCH_TRANSLATE_NOOP("Preferences",
                             "Not a SHA-256 fingerprint: \"%1\" (64 hex digits, with or without colons)"),
        {fingerprint}));
  status_t status = SelectedServerFile(server).SetTrustedFingerprint(canonical);
  if (status != B_OK)
    throw PLAttributeError(translation::Said(
        "Preferences", PARCH_TRANSLATE_NOOP("Preferences", "Can not store the trusted certificate: %1"),
        {std::to_string(status)}));
}

// Takes the name literally, with no scheme stripped, and returns false if there is no such file.
bool RemoveServer(const std::string& name) {
  if (name.empty()) throw PLException("");
  ServerFile file(ServerFolder("Could not find the server settings folder"), name);
  CheckUsable(file);
  if (!file.Exists()) return false;
  status_t status = file.Remove();
  if (status != B_OK)
    throw PLFileError(translation::Said("Preferences",
                                        PARCH_TRANSLATE_NOOP("Preferences", "Can not remove server file: %1"),
                                        {std::to_string(status)}));
  // Done only after the file is gone, so a failed removal keeps what is remembered about the
  // server.
  known_capabilities::Forget(name);
  group_flags::Forget(name);
  return true;
}

// False means the keyring was unavailable. The caller can then put FileInsteadOfKeyringQuestion to
// the user and, if they agree, call again with fileInsteadOfKeyring set.
bool SaveLoginPassword(const std::string& server, const std::string& login,
                       const std::string& password, bool fileInsteadOfKeyring) {
  // A login that silently did not stay would only show later as a refused
  // connection.
  status_t status = SelectedServerFile(server).WriteLogin(login, password, fileInsteadOfKeyring);
  if (status == ServerFile::kKeyringUnavailable) return false;
  if (status != B_OK)
    throw PLAttributeError(translation::Said("Preferences",
                                             PARCH_TRANSLATE_NOOP("Preferences", "Can not write login attributes: %1"),
                                             {std::to_string(status)}));
  return true;
}

std::string FileInsteadOfKeyringQuestion(const std::string& server) {
  return translation::Said(
      "Preferences",
      PARCH_TRANSLATE_NOOP("Preferences", "The keyring that holds the password of %1 is not available. Store the password in the server file instead?"),
      {server});
}

// Returns an empty text when there is nothing to note. No selection is no error here, so the file
// is built directly instead of through SelectedServerFile, which would throw.
std::string PasswordInFileNote(const std::string& server) {
  if (server.empty() || !ServerFile(ServerFolder("Server directory not found"), server).PasswordInFile()) return "";
  return translation::Said(
      "Preferences",
      PARCH_TRANSLATE_NOOP("Preferences", "No keyring answered: the password of %1 is kept in its server file, which only you can read"),
      {server});
}

// Keyring trouble does not throw: it comes back as text in problem, beside whatever login was
// read.
Login ReadLoginPassword(const std::string& server) {
  Login login;
  ServerFile file = SelectedServerFile(server);
  status_t status = file.ReadLogin(&login.login, &login.password);
  if (status == ServerFile::kKeyringUnavailable || status == ServerFile::kKeyringEntryMissing)
    login.problem = file.KeyringProblem(status);
  return login;
}

}  // namespace prefs
