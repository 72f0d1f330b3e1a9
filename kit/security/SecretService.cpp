// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/security/SecretService.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// One request at a time: the calls share libsecret's service object.
std::mutex requests;
// After a request ran out of time the keyring counts as not there for a
// while, so that a hung bus costs one pause and not one per request.
constexpr std::chrono::seconds kQuietAfterTimeout{60};
std::chrono::steady_clock::time_point quietUntil;  // guarded by `requests`

// Cancels the request when it runs past its time; libsecret's sync calls
// run a loop of their own that no one else can stop.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit)
      : cancellable_(g_cancellable_new()), watcher_([this, limit] { Watch(limit); }) {}
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* Cancellable() const { return cancellable_; }
  bool Expired() const { return g_cancellable_is_cancelled(cancellable_); }

 private:
  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, limit, [this] { return done_; })) g_cancellable_cancel(cancellable_);
  }

  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watcher_;
};

// The schema and the attributes as libsecret takes them; every attribute
// is a string.
class Request {
 public:
  Request(const std::string& schema, const SecretStore::Attributes& attributes)
      : types_(g_hash_table_new(g_str_hash, g_str_equal)), values_(g_hash_table_new(g_str_hash, g_str_equal)) {
    for (const auto& [name, value] : attributes) {
      g_hash_table_insert(types_, const_cast<char*>(name.c_str()), GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
      g_hash_table_insert(values_, const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()));
    }
    // The schema copies the names it is given.
    schema_ = secret_schema_newv(schema.c_str(), SECRET_SCHEMA_NONE, types_);
    g_hash_table_unref(types_);
  }
  ~Request() {
    secret_schema_unref(schema_);
    g_hash_table_unref(values_);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  const SecretSchema* Schema() const { return schema_; }
  GHashTable* Values() const { return values_; }

 private:
  GHashTable* types_;  // only until the schema is made
  GHashTable* values_;
  SecretSchema* schema_;
};

// Errors of the bus itself (no bus, no keyring service, no answer) say the
// keyring is not there; anything else is the keyring failing the request.
bool Unreachable(const GError* error) {
  if (error->domain == G_IO_ERROR) return true;
  if (error->domain != G_DBUS_ERROR) return false;
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

SecretResult Outcome(GError* error) {
  if (error == nullptr) return SecretResult::kOk;
  SecretResult result = Unreachable(error) ? SecretResult::kNotAvailable : SecretResult::kFailed;
  g_error_free(error);
  return result;
}

// The session bus, made so that its closing does not end the program (a
// bus that GLib opens ends the process when it closes). Null, with the
// error, when there is none to reach.
GDBusConnection* SessionBus(GCancellable* cancellable, GError** error) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, error);
  if (bus != nullptr) g_dbus_connection_set_exit_on_close(bus, FALSE);
  return bus;
}

// Runs `call` with the bus open and the deadline armed; the bus is let go
// after libsecret has taken its own reference.
template <typename Call>
SecretResult WithKeyring(std::chrono::milliseconds timeout, Call call) {
  std::lock_guard lock(requests);
  if (std::chrono::steady_clock::now() < quietUntil) return SecretResult::kNotAvailable;
  Deadline deadline(timeout);
  GError* error = nullptr;
  SecretResult result;
  if (GDBusConnection* bus = SessionBus(deadline.Cancellable(), &error)) {
    result = call(deadline.Cancellable());
    g_object_unref(bus);
  } else {
    result = Outcome(error);
  }
  if (deadline.Expired()) quietUntil = std::chrono::steady_clock::now() + kQuietAfterTimeout;
  return result;
}

}  // namespace

namespace secret_service {

SecretResult Store(const std::string& schema, std::chrono::milliseconds timeout,
                   const SecretStore::Attributes& attributes, const std::string& label, const std::string& secret) {
  return WithKeyring(timeout, [&](GCancellable* cancellable) {
    Request request(schema, attributes);
    GError* error = nullptr;
    secret_password_storev_sync(request.Schema(), request.Values(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                secret.c_str(), cancellable, &error);
    return Outcome(error);
  });
}

SecretResult Lookup(const std::string& schema, std::chrono::milliseconds timeout,
                    const SecretStore::Attributes& attributes, std::string* secret) {
  return WithKeyring(timeout, [&](GCancellable* cancellable) {
    Request request(schema, attributes);
    GError* error = nullptr;
    gchar* found = secret_password_lookupv_sync(request.Schema(), request.Values(), cancellable, &error);
    if (error != nullptr) return Outcome(error);
    if (found == nullptr) return SecretResult::kNotFound;
    secret->assign(found);
    secret_password_free(found);
    return SecretResult::kOk;
  });
}

SecretResult Remove(const std::string& schema, std::chrono::milliseconds timeout,
                    const SecretStore::Attributes& attributes) {
  return WithKeyring(timeout, [&](GCancellable* cancellable) {
    Request request(schema, attributes);
    GError* error = nullptr;
    gboolean removed = secret_password_clearv_sync(request.Schema(), request.Values(), cancellable, &error);
    if (error != nullptr) return Outcome(error);
    return removed ? SecretResult::kOk : SecretResult::kNotFound;
  });
}

}  // namespace secret_service
