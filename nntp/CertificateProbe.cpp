// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/CertificateProbe.h"

#include <cctype>

#include "core/PLException.h"
#include "kit/net/NetEndpoint.h"
#include "kit/net/ServerAddress.h"
#include "nntp/AlertText.h"
#include "store/ServerFile.h"

namespace {

// Connects to a server just far enough to get a TLS verdict on its certificate. Check() starts TLS
// at once on the TLS port, or first has NegotiateStartTls() go through greeting, capability list
// and STARTTLS in clear text on the plain port. Each reply is read to its end before the next
// command goes out, so the order of the steps matters. A step that fails throws PLConnectionError,
// and no verdict is returned.
constexpr bigtime_t kProbeTimeout = 10'000'000;

// Byte by byte, so that nothing after the line is taken off the socket
// before TLS starts.
// False when the connection ended (or went silent) before the line did.
bool ReadLine(BNetEndpoint& endpoint, std::string* line) {
  line->clear();
  char c;
  // A line that reaches 4096 characters without its LF gives false, just like a lost connection;
  // what was read stays in `line`.
  while (line->size() < 4096 && endpoint.Receive(&c, 1) == 1) {
    if (c == '\n') return true;
    if (c != '\r') *line += c;
  }
  return false;
}

std::string ReadLine(BNetEndpoint& endpoint) {
  std::string line;
  ReadLine(endpoint, &line);
  return line;
}

std::string FirstWord(const std::string& line) {
  std::string word = line.substr(0, line.find_first_of(" \t"));
  for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

bool OffersStartTls(BNetEndpoint& endpoint) {
  if (endpoint.Send("CAPABILITIES\r\n", 14) != 14 || ReadLine(endpoint).rfind("101", 0) != 0) return false;
  bool offered = false;
  std::string line;
  // Read on to the lone dot even once STARTTLS is found: the next line read must be the reply to
  // STARTTLS. A list cut short counts as no offer.
  while (ReadLine(endpoint, &line)) {
    if (line == ".") return offered;
    offered = offered || FirstWord(line) == "STARTTLS";
  }
  return false;
}

void NegotiateStartTls(BNetEndpoint& endpoint, const std::string& server) {
  std::string greeting = ReadLine(endpoint);
  if (greeting.rfind("20", 0) != 0) throw PLConnectionError(alert_text::ServerRefusedConnection(server, greeting));
  if (!OffersStartTls(endpoint)) throw PLConnectionError(alert_text::StartTlsNotOffered(server));
  std::string reply;
  // If the send falls short, nothing is read and the alert gets an empty reply.
  if (endpoint.Send("STARTTLS\r\n", 10) != 10 || (reply = ReadLine(endpoint)).rfind("382", 0) != 0)
    throw PLConnectionError(alert_text::StartTlsRefused(server, reply));
}

}  // namespace

TlsVerdict CertificateProbe::Check(const std::string& server, ServerSecurity security) {
  if (security == ServerSecurity::kPlain) throw PLConnectionError(alert_text::ReachedInClear(server));
  ServerAddress address;
  if (ServerAddress::Parse(server, address) != B_OK)
    throw PLConnectionError(alert_text::CanNotConnect(server, alert_text::Said(alert_text::kNotHostAndPort)));
  BNetEndpoint endpoint;
  endpoint.SetTimeout(kProbeTimeout);
  const bool tls = security == ServerSecurity::kTls;
  status_t status = endpoint.Connect(address.host.c_str(), tls ? address.TlsPort() : address.port);
  if (status != B_OK) throw PLConnectionError(alert_text::CanNotConnect(server, BNetEndpoint::ErrorText(status)));
  if (!tls) NegotiateStartTls(endpoint, server);
  TlsVerdict verdict = endpoint.StartTls(address.host);
  // Only a missing fingerprint throws; any other verdict goes back to the caller, whatever it says
  // of the certificate.
  if (verdict.fingerprint.empty()) throw PLConnectionError(alert_text::NotSecure(server, verdict.Text(), false));
  if (endpoint.IsConnected()) endpoint.Send("QUIT\r\n", 6);
  return verdict;
}
