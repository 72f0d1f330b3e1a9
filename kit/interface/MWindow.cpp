// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MWindow.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QObject>
#include <QShortcut>
#include <vector>

#include "kit/interface/FocusFrame.h"
#include "kit/interface/GuiLooperPump.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MWindowWidget.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/QtConvert.h"
#include "kit/interface/Screen.h"

namespace {
// Title and system menu are on for each window; the three buttons are opt-out, so flags of 0 gives
// them all and B_NOT_CLOSABLE takes away just the close button.
Qt::WindowFlags QtFlags(window_type type, uint32 flags) {
  Qt::WindowFlags result = type == B_FLOATING_WINDOW ? Qt::Tool : Qt::Window;
  if (type == B_MODAL_WINDOW) result |= Qt::Dialog;
  result |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (!(flags & B_NOT_CLOSABLE)) result |= Qt::WindowCloseButtonHint;
  if (!(flags & B_NOT_MINIMIZABLE)) result |= Qt::WindowMinimizeButtonHint;
  if (!(flags & B_NOT_ZOOMABLE)) result |= Qt::WindowMaximizeButtonHint;
  return result;
}
// The windows whose handlers run on the GUI thread, innermost last: an
// alert's nested loop runs the handlers of other windows on top.
std::vector<MWindow*>& DispatchingWindows() {
  // No lock guards the list, so it must be touched on the GUI thread only.
  static std::vector<MWindow*> windows;
  return windows;
}
}  // namespace

MWindow* MWindow::Dispatching() {
  const std::vector<MWindow*>& windows = DispatchingWindows();
  return windows.empty() ? nullptr : windows.back();
}

// The guard's destructor takes the entry off again even if a handler throws. Nested dispatches end
// in reverse order, so the last entry is this call's own. It touches only the static list, never
// the window.
void MWindow::DispatchAsCurrent() {
  DispatchingWindows().push_back(this);
  struct Pop {
    ~Pop() { DispatchingWindows().pop_back(); }
  } pop;
  DispatchQueued();
}

MWindow::MWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title), widget_(new MWindowWidget(this)),
      pump_(std::make_unique<GuiLooperPump>([this] { DispatchAsCurrent(); })) {
  widget_->setWindowFlags(QtFlags(type, flags));
  if (type == B_MODAL_WINDOW) widget_->setWindowModality(Qt::ApplicationModal);
  widget_->setWindowTitle(ToQString(title));
  widget_->setGeometry(ToQRect(frame));
  ShowFocusFrame(widget_);
  // The other half of Quit: a deletion put off because a handler was running is scheduled here.
  // The hook is in place before Attach connects the pump to this looper.
  pump_->SetIdleHook([this] {
    if (deleteWhenIdle_) ScheduleDelete();
  });
  pump_->Attach(this);
  if (be_app) be_app->AddWindow(this);
}

MWindow::~MWindow() {
  // Deleted by hand after Quit: the scheduled deletion must not run again.
  QObject::disconnect(pendingDelete_);
  // Quit has done these two steps already; they are repeated for a window deleted without it.
  Port()->Close();
  if (be_app) be_app->RemoveWindow(this);
  // Detaching comes first because the widget's event handlers post to the window unless their
  // pointer is null, and tearing the widget down may still raise events.
  widget_->Detach();
  delete widget_;
}

void MWindow::WindowActivated(bool) {}

void MWindow::MessageReceived(BMessage*) {}

void MWindow::Quit() {
  // From another thread the call only queues itself for the GUI thread and returns, so the window
  // may still be open afterwards.
  if (!IsGuiThread()) {
    QMetaObject::invokeMethod(pump_.get(), [this] { Quit(); }, Qt::QueuedConnection);
    return;
  }
  // A second Quit stops here, so the deletion is not scheduled twice.
  if (quitting_) return;
  quitting_ = true;
  Port()->Close();  // later posts fail, queued ones are dropped
  if (be_app) be_app->RemoveWindow(this);
  widget_->hide();
  // Never delete under a running handler of this window: its caller
  // (perhaps an outer handler waiting on an alert) still uses the object.
  if (pump_->IsDispatching())
    deleteWhenIdle_ = true;
  else
    ScheduleDelete();
}

void MWindow::ScheduleDelete() {
  // Cleared so that the idle hook does not schedule a second deletion.
  deleteWhenIdle_ = false;
  // Deferred deletion runs once control is back in the event loop that
  // scheduled it, not inside a nested one.
  auto* reaper = new QObject;
  // The connection is kept so that the destructor can cut it; the reaper then still goes away, but
  // without deleting the window again.
  pendingDelete_ = QObject::connect(reaper, &QObject::destroyed, [this] { delete this; });
  reaper->deleteLater();
}

void MWindow::Show() {
  widget_->show();
  // With the widget shown, its borders can be measured; this second pass also clears the flag, as
  // the widget is no longer hidden.
  if (fitWhenShown_) SetFrameOnScreen(Frame());
  widget_->raise();
}

void MWindow::Hide() { widget_->hide(); }

void MWindow::AddKeyShortcut(const char* key, BMessage* message) {
  auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(key)), widget_);
  // Shared ownership lets the handler be copied and frees the message when the connection goes.
  std::shared_ptr<BMessage> owned(message);
  QObject::connect(shortcut, &QShortcut::activated, widget_, [this, owned] { PostMessage(*owned); });
}

bool MWindow::IsHidden() const { return widget_->isHidden(); }

void MWindow::Activate(bool active) {
  if (!active) return;
  if (widget_->isMinimized()) widget_->showNormal();
  widget_->raise();
  widget_->activateWindow();
}

bool MWindow::IsActive() const { return widget_->isActiveWindow(); }

void MWindow::SetTitle(const char* title) { widget_->setWindowTitle(ToQString(title)); }

std::string MWindow::Title() const { return FromQString(widget_->windowTitle()); }

BRect MWindow::Frame() const { return ToBRect(widget_->geometry()); }

void MWindow::SetFrame(BRect frame) { widget_->setGeometry(ToQRect(frame)); }

// Works out the border widths, fits the frame with borders, then takes them off again. With a left
// border of 5 and frame.left 0 the whole window starts at -5; if Fit moves that to 0, the content
// is placed at 5.
void MWindow::SetFrameOnScreen(BRect frame) {
  QRect inner = widget_->geometry(), outer = widget_->frameGeometry();
  float left = float(inner.left() - outer.left()), top = float(inner.top() - outer.top());
  float right = float(outer.right() - inner.right()), bottom = float(outer.bottom() - inner.bottom());
  BRect whole(frame.left - left, frame.top - top, frame.right + right, frame.bottom + bottom);
  BRect fitted = BScreen::Fit(whole, BScreen(whole).Frame());
  SetFrame(BRect(fitted.left + left, fitted.top + top, fitted.right - right, fitted.bottom - bottom));
  // The desktop adds its borders only as the window is shown.
  fitWhenShown_ = widget_->isHidden();
}

void MWindow::MoveTo(float left, float top) { widget_->move(int(left), int(top)); }

// A rectangle includes both edges, so a width of 99 spans 100 pixels.
void MWindow::ResizeTo(float width, float height) { widget_->resize(int(width) + 1, int(height) + 1); }

void MWindow::SetContent(QWidget* content) { widget_->setCentralWidget(content); }

void MWindow::SetMenuBar(BMenuBar* menuBar) {
  menuBar_ = menuBar;
  // A name the caller has set is kept; only an unnamed bar gets the default.
  if (menuBar && menuBar->accessibleName().isEmpty())
    menuBar->setAccessibleName(QCoreApplication::translate("MWindow", "Menu bar"));
  widget_->setMenuBar(menuBar);
}

// Takes no mutex. It fails even on the GUI thread once Quit has begun, so check the result.
bool MWindow::Lock() { return IsGuiThread() && !quitting_; }

QMainWindow* MWindow::Widget() const { return widget_; }
