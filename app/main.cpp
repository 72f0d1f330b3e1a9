// Parchlet: a Usenet news reader.
#include <cstdio>
#include <cstdlib>

#include "app/BApp.h"
#include "app/Globals.h"
#include "app/MessageCodes.h"

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt would abort with a page of plugin diagnostics; one
// line says what is missing instead. QT_QPA_PLATFORM (offscreen, vnc...)
// names a display of its own.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }
}  // namespace

int main(int, char**) {
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "parchlet: no display to open windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 1;
  }
  auto* app = new BApp();
  // Handled as the loop's first message, once the folders and the engine exist.
  app->PostMessage(NEW_WINDOW);
  app->StartUp();
  app->Run();
  // The engines have ended with the application (or been given up on).
  delete app;
  debug.Close();
  return 0;
}
