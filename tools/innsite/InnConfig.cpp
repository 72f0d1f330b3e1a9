// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/InnConfig.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tools/innsite/InnServer.h"

namespace {

// Readers see only the test's own groups: LIST shows exactly those.
const char* const kReaderGroups = "*,!control,!control.*,!junk";

// Relative to the site's root. The path entries in InnConf() name these same folders, so a change
// here needs one there too. They must exist before the first WriteFile(), which creates files but
// no folders.
const char* const kFolders[] = {
    "etc", "db", "run", "log", "tmp", "http", "filter", "spool", "spool/articles",
    "spool/overview", "spool/incoming", "spool/incoming/tmp", "spool/outgoing",
    "spool/archive",
};

// Replaces the file's content and then sets the exact mode, whatever the umask is. The inner block
// closes the stream before chmod().
bool WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.good())
      return false;
  }
  return chmod(path.c_str(), mode) == 0;
}

// The system's crypt(3), loaded at run time so that the tests need no link
// flag of their own; ckpasswd checks the password file with the same call.
std::string Crypt(const std::string& password) {
  // Each failure here gives an empty string, which PasswordFile() reports as an error: no library,
  // no crypt symbol, or no usable hash.
  void* library = dlopen("libcrypt.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return "";
  using CryptFunction = char* (*)(const char*, const char*);
  auto crypt = reinterpret_cast<CryptFunction>(dlsym(library, "crypt"));
  static const char kSaltAlphabet[] =
      "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  // The "$6$" prefix selects SHA-512 in crypt(3). Sixteen random salt characters follow, and a
  // closing "$" ends the salt.
  std::string salt = "$6$";
  // The alphabet has 64 characters; the "- 1" leaves out the string's final zero, which would
  // otherwise cut the salt short.
  for (int i = 0; i < 16; ++i)
    salt += kSaltAlphabet[random() % (sizeof kSaltAlphabet - 1)];
  salt += '$';
  const char* hash = crypt ? crypt(password.c_str(), salt.c_str()) : nullptr;
  // crypt(3) may report failure with a string such as "*0" instead of null, so only a result that
  // starts with "$" counts. It is copied into a std::string before dlclose(), because the hash
  // lies in memory that belongs to the library.
  std::string result = hash != nullptr && hash[0] == '$' ? hash : "";
  dlclose(library);
  return result;
}

}  // namespace

// Makes the folders, then the files, then the optional TLS copies and password file. It must run
// before the tree is handed to the news user, so that the files made here change owner too. The
// first failure ends the work and leaves what was already written; the caller removes the root.
status_t InnConfig::Write(const Site& site, const InnOptions& options, std::string& error) {
  std::error_code failed;
  for (const char* folder : kFolders) {
    std::filesystem::create_directories(site.root + "/" + folder, failed);
    if (failed) {
      error = "can't make " + site.root + "/" + folder + ": " + failed.message();
      return B_ERROR;
    }
  }
  const std::string etc = site.root + "/etc/";
  const std::string db = site.root + "/db/";
  // The && chain stops at the first file that can't be written. The empty history file is what
  // makedbz is run on afterwards.
  bool written =
      WriteFile(etc + "inn.conf", InnConf(site) + TlsConf(site, options)) &&
      // No peers: every connection is a reader and goes to nnrpd at once.
      WriteFile(etc + "incoming.conf", "streaming: true\n") &&
      WriteFile(etc + "newsfeeds", "ME:*::\n") &&
      WriteFile(etc + "readers.conf", ReadersConf(site, options)) &&
      WriteFile(etc + "storage.conf", "method tradspool {\n  newsgroups: *\n  class: 0\n}\n") &&
      WriteFile(etc + "expire.ctl", "/remember/:11\n*:A:1:90:never\n") &&
      WriteFile(db + "active", Active(options)) && WriteFile(db + "active.times", "") &&
      WriteFile(db + "newsgroups", "") && WriteFile(db + "history", "");
  // The same condition as in TlsConf(), so inn.conf names the certificate and key exactly when
  // they are copied.
  if (written && !options.tlsCertificate.empty())
    written = CopyTlsFiles(site, options);
  if (!written) {
    error = "can't write the configuration under " + site.root;
    return B_ERROR;
  }
  return options.requireLogin ? PasswordFile(site, options, error) : B_OK;
}

std::string InnConfig::InnConf(const Site& site) {
  const std::string& r = site.root;
  std::ostringstream conf;
  conf << "domain: example.test\n"
          "pathhost: parchlet.test\n"
          "fromhost: example.test\n"
          "server: 127.0.0.1\n"
          "port: " << site.port << "\n"
          "organization: \"Parchlet tests\"\n"
          // Seeded articles carry old dates; don't drop them.
          "artcutoff: 0\n"
          "ovmethod: tradindexed\n"
          "hismethod: hisv6\n"
          "enableoverview: true\n"
          "wireformat: true\n"
          "storeonxref: true\n"
          "pgpverify: false\n"
          "docancels: require-auth\n"
          // A busy test machine must not make nnrpd turn readers away.
          "nnrpdloadlimit: 0\n"
          "maxconnections: 0\n"
          "initialtimeout: 120\n"
          "clienttimeout: 600\n"
          "mta: \"/bin/true %s\"\n"
          "mailcmd: /bin/true\n";
  // Only the programs come from the installed INN, through pathbin and pathcontrol. The other
  // paths stay under the root, which keeps the instance apart from the system's own.
  conf << "pathnews: " << r << "\n"
       << "pathbin: " << kBinaries << "\n"
       << "pathcontrol: " << kBinaries << "/control\n"
       << "pathfilter: " << r << "/filter\n"
       << "pathetc: " << r << "/etc\n"
       << "pathdb: " << r << "/db\n"
       << "pathrun: " << r << "/run\n"
       << "pathlog: " << r << "/log\n"
       << "pathhttp: " << r << "/http\n"
       << "pathtmp: " << r << "/tmp\n"
       << "pathspool: " << r << "/spool\n"
       << "patharticles: " << r << "/spool/articles\n"
       << "pathoverview: " << r << "/spool/overview\n"
       << "pathincoming: " << r << "/spool/incoming\n"
       << "pathoutgoing: " << r << "/spool/outgoing\n"
       << "patharchive: " << r << "/spool/archive\n";
  return conf.str();
}

// Copies, because nnrpd reads the key only when news alone can read it.
bool InnConfig::CopyTlsFiles(const Site& site, const InnOptions& options) {
  const std::string etc = site.root + "/etc/";
  // Reads the whole source before writing the copy. in.good() is false when the source could not
  // be opened, so a wrong path fails here and not later in nnrpd.
  auto copy = [](const std::string& from, const std::string& to, mode_t mode) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return in.good() && WriteFile(to, content.str(), mode);
  };
  // The certificate and the key are both required once TLS is on; the CA file is optional. Mode
  // 0600 on the key becomes news-only when the tree changes owner.
  return copy(options.tlsCertificate, etc + "tls-cert.pem", 0644) &&
         copy(options.tlsKey, etc + "tls-key.pem", 0600) &&
         (options.tlsCa.empty() || copy(options.tlsCa, etc + "tls-ca.pem", 0644));
}

std::string InnConfig::TlsConf(const Site& site, const InnOptions& options) {
  if (options.tlsCertificate.empty())
    return "";
  const std::string etc = site.root + "/etc/";
  // Names the copies under etc, not the caller's files, so these names must match the ones in
  // CopyTlsFiles().
  std::string conf = "tlscertfile: " + etc + "tls-cert.pem\ntlskeyfile: " + etc + "tls-key.pem\n";
  if (!options.tlsCa.empty())
    conf += "tlscafile: " + etc + "tls-ca.pem\n";
  return conf;
}

std::string InnConfig::ReadersConf(const Site& site, const InnOptions& options) {
  // The shared end of both access blocks, including the closing brace. Each variant below supplies
  // the opening and its users line.
  std::string access = std::string("  newsgroups: \"") + kReaderGroups + "\"\n  access: RPA\n}\n";
  // Without login every host gets the identity "<open>", and the access block admits just that
  // name, so the two strings must stay equal.
  if (!options.requireLogin)
    return "auth \"open\" {\n  hosts: \"*\"\n  default: \"<open>\"\n}\n"
           "access \"open\" {\n  users: \"<open>\"\n" + access;
  // No default identity: nothing but AUTHINFO until ckpasswd accepts.
  return "auth \"login\" {\n  hosts: \"*\"\n  auth: \"ckpasswd -f " + site.root +
         "/etc/passwd\"\n}\n"
         "access \"login\" {\n  users: \"*\"\n" + access;
}

std::string InnConfig::Active(const InnOptions& options) {
  // innd refuses to start without these.
  std::string active =
      "control 0000000000 0000000001 n\n"
      "control.cancel 0000000000 0000000001 n\n"
      "junk 0000000000 0000000001 n\n";
  // "name high low flag": an empty group's high is one below its low.
  for (const std::string& group : options.groups) {
    // A group without an entry in firstNumbers starts at 1 and gets " 0000000000 0000000001 y".
    // With 500 as its first number it gets " 0000000499 0000000500 y", so its first article
    // becomes number 500.
    auto first = options.firstNumbers.find(group);
    const int64 low = first == options.firstNumbers.end() ? 1 : first->second;
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, " %010lld %010lld y\n", static_cast<long long>(low - 1),
                  static_cast<long long>(low));
    active += group + numbers;
  }
  return active;
}

// Writes the one "user:hash" line that ckpasswd reads through the -f path in ReadersConf(). Mode
// 0600 keeps the hash from other users.
status_t InnConfig::PasswordFile(const Site& site, const InnOptions& options, std::string& error) {
  std::string hash = Crypt(options.password);
  if (hash.empty()) {
    error = "crypt(3) from libcrypt.so.1 is not available";
    return B_ERROR;
  }
  if (!WriteFile(site.root + "/etc/passwd", options.user + ":" + hash + "\n", 0600)) {
    error = "can't write the password file";
    return B_ERROR;
  }
  return B_OK;
}
