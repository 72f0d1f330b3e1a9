// SPDX-License-Identifier: GPL-3.0-or-later
// A window: a looper whose messages are handled on the GUI thread, one at a
// time, and the Qt main window it shows. Closing it (close box or
// B_QUIT_REQUESTED) asks QuitRequested; Quit hides the window, refuses
// further messages and deletes the object once its handler has returned.
// Hold a BMessenger, not the pointer, to post to a window that may close.
// Create, show and change windows on the GUI thread only.
#pragma once

#include <QMetaObject>
#include <memory>
#include <string>

#include "kit/interface/InterfaceDefs.h"
#include "kit/interface/Rect.h"
#include "kit/messaging/Looper.h"

class BMenuBar;
class GuiLooperPump;
class MWindowWidget;
class QMainWindow;
class QWidget;

class MWindow : public BLooper {
 public:
  // `frame` is the content area in screen coordinates, edges included.
  MWindow(BRect frame, const char* title, window_type type = B_TITLED_WINDOW, uint32 flags = 0,
          uint32 workspace = B_CURRENT_WORKSPACE);
  ~MWindow() override;

  // Windows have no thread of their own: the GUI thread dispatches.
  void Run() override {}
  void Quit() override;
  bool QuitRequested() override { return true; }
  // Drops what the window does not handle.
  void MessageReceived(BMessage* message) override;
  // Called on the GUI thread when the window becomes the active one and
  // when it stops being it; does nothing unless overridden. Post to the
  // window to do more than note it.
  virtual void WindowActivated(bool active);

  void Show();
  void Hide();
  bool IsHidden() const;
  void Activate(bool active = true);
  // The window has the keyboard focus of the desktop.
  bool IsActive() const;
  void SetTitle(const char* title);
  std::string Title() const;
  BRect Frame() const;
  // Places and sizes the content area at once; `frame` as for the constructor.
  void SetFrame(BRect frame);
  // The same, but shrunk and moved as far as it takes for the whole window
  // (its title bar and borders too, once the desktop has drawn them) to
  // lie on the screen that holds most of it.
  void SetFrameOnScreen(BRect frame);
  void MoveTo(float left, float top);
  void ResizeTo(float width, float height);

  // The window's content (a layout group); the window takes ownership and
  // deletes any content set before.
  void SetContent(QWidget* content);
  void AddChild(QWidget* content) { SetContent(content); }
  void SetMenuBar(BMenuBar* menuBar);
  // A key of its own, without modifiers ("N", "Space", "Return"): a copy
  // of `message` goes to the window whenever it is pressed, unless the
  // focused field takes the key as typing. The window owns the message.
  void AddKeyShortcut(const char* key, BMessage* message);
  BMenuBar* KeyMenuBar() const { return menuBar_; }

  // Everything runs on the GUI thread, so a window is locked exactly when
  // the caller is on it.
  bool Lock();
  void Unlock() {}

  bool IsQuitting() const { return quitting_; }
  QMainWindow* Widget() const;

  // The window whose handler is running on the GUI thread now (the
  // innermost one), or null; alerts it raises belong to it.
  static MWindow* Dispatching();

 private:
  void ScheduleDelete();
  void DispatchAsCurrent();

  MWindowWidget* widget_;
  std::unique_ptr<GuiLooperPump> pump_;
  BMenuBar* menuBar_ = nullptr;
  bool quitting_ = false;
  bool deleteWhenIdle_ = false;
  bool fitWhenShown_ = false;
  QMetaObject::Connection pendingDelete_;
};
