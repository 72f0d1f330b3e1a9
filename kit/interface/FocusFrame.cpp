// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/FocusFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <vector>

namespace {
bool ShowsNoFocusOfItsOwn(const QWidget* widget) {
  return qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QTextEdit*>(widget);
}

// A ring over the edge of the widget with the focus, following it as it
// or a widget around it moves or changes size; clicks go through it. It
// is the window's own child, so that no layout or splitter takes it in.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* window) : QWidget(window), window_(window) {
    setObjectName("focusframe");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

  QWidget* Framed() const { return framed_; }

  void Follow(QWidget* now) {
    bool ours = now && now != window_ && now->window() == window_ && ShowsNoFocusOfItsOwn(now);
    for (QWidget* watched : watched_)
      if (watched) watched->removeEventFilter(this);
    watched_.clear();
    framed_ = ours ? now : nullptr;
    for (QWidget* at = framed_; at && at != window_; at = at->parentWidget()) {
      at->installEventFilter(this);
      watched_.push_back(at);
    }
    Place();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (framed_ && watched->isWidgetType()) {
      switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: Place(); break;
        default: break;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
  }

 private:
  static constexpr int kWidth = 2;

  void Place() {
    if (!framed_ || !framed_->isVisible()) {
      hide();
      return;
    }
    setGeometry(QRect(framed_->mapTo(window_, QPoint(0, 0)), framed_->size()));
    raise();
    show();
    update();
  }

  QWidget* window_;
  QPointer<QWidget> framed_;
  // The framed widget and those around it, whose moves move the ring.
  std::vector<QPointer<QWidget>> watched_;
};
}  // namespace

void ShowFocusFrame(QWidget* window) {
  auto* ring = new FocusRing(window);
  QPointer<FocusRing> guarded(ring);
  QObject::connect(qApp, &QApplication::focusChanged, ring, [guarded](QWidget*, QWidget* now) {
    if (guarded) guarded->Follow(now);
  });
}

QWidget* FramedByFocus(QWidget* window) {
  auto* ring = window ? window->findChild<FocusRing*>("focusframe") : nullptr;
  return ring && ring->isVisible() ? ring->Framed() : nullptr;
}
