// SPDX-License-Identifier: GPL-3.0-or-later
// The server list and its logins, without a window: what the preferences
// window's server box does. Each operation raises the PLException family
// with the text the user is to see; the caller catches and alerts.
#pragma once

#include <string>
#include <vector>

#include "store/ServerFile.h"

namespace prefs {

struct Login {
  std::string login;
  std::string password;
  // Why the password could not be read (the keyring that holds it is not
  // there), or "".
  std::string problem;
};

// Every entry of the server folder, in the folder's order.
std::vector<std::string> ReadServers();

// A server name as typed: "nntps://host[:port]" and "snews://host[:port]"
// name a TLS server whose file is "host[:port]", "nntp://" and "news://"
// a plain one; any other name is the file's name as it is.
struct TypedServer {
  std::string name;
  bool tls = false;  // given as nntps:// or snews://
};
TypedServer ParseServerName(const std::string& typed);

// Creates the server's file (owner-only) with how to connect; a name given
// as nntps:// means TLS whatever `security` says. False when the name is
// taken: the existing file, its group list, login and settings stay
// untouched. An empty name is a silent no-op (empty PLException); a name
// that would reach outside the server folder is refused with an error.
bool AddServer(const std::string& name, ServerSecurity security = ServerSecurity::kPlain);
// The same with compression chosen on or off.
bool AddServer(const std::string& name, ServerSecurity security, bool compress);

ServerSecurity ReadSecurity(const std::string& server);
void SaveSecurity(const std::string& server, ServerSecurity security);
// Whether COMPRESS DEFLATE is used: the user's choice, or by default on for
// TLS servers and off for plain ones.
bool ReadCompression(const std::string& server);
void SaveCompression(const std::string& server, bool on);
// Stores the fingerprint in its canonical form; one that isn't a SHA-256
// fingerprint is refused with an error.
void TrustCertificate(const std::string& server, const std::string& fingerprint);

// Removes the server file with its group list and login, and the keyring
// entry of its password. False when there
// was no such server. Group folders subscribed from it stay.
bool RemoveServer(const std::string& name);

// Stores the login, the password in the keyring when one takes it. False,
// with nothing changed, when the password lives in a keyring that can't be
// reached now: the caller asks the user and calls again with
// `fileInsteadOfKeyring` to keep it in the server file. An empty server name
// means "nothing selected" and ends silently.
bool SaveLoginPassword(const std::string& server, const std::string& login,
                       const std::string& password, bool fileInsteadOfKeyring = false);
// The question to ask when SaveLoginPassword gave false.
std::string FileInsteadOfKeyringQuestion(const std::string& server);
// What to tell the user once a password is kept in the server file
// because no keyring answered (or the user chose it): "" when it is not.
std::string PasswordInFileNote(const std::string& server);
// Reads both whole, whatever their length; a missing attribute reads as "".
Login ReadLoginPassword(const std::string& server);

}  // namespace prefs
