// The input kept through the message box that follows a read of the X
// clipboard, handed to its windows after the box in the order it was typed.
#include "platform/qt/internal/X11HeldInput.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Sees the program's X events before the toolkit does. Mark sends a mark,
// which the server queues behind everything queued for the program so far;
// from then on the keys and requests to close for the program's windows of
// that moment are taken out: those queued before the mark, and those that
// reach the windows while the box blocks them. Once the mark is back and the
// modal window of the moment of the first mark is the modal window again
// (the windows' WindowUnblocked event says when a box has gone), they are
// sent to their windows again, with a new mark behind them. Input for those
// windows that comes before that mark and is not what went back (a key typed
// as the box closed reaches the server before what this program sends back)
// is taken out too and goes back after them in the next round, until a round
// brings nothing new. So the windows get what was typed in its order.
class HeldInput : public QObject, public QAbstractNativeEventFilter {
 public:
  static HeldInput* Current;

  explicit HeldInput(xcb_connection_t* conn)
      : QObject(QCoreApplication::instance()), FConn(conn), FModal(QGuiApplication::modalWindow()) {
    FMarkAtom = Atom("SORVELAN_INPUT_MARK");
    FProtocols = Atom("WM_PROTOCOLS");
    FDeleteWindow = Atom("WM_DELETE_WINDOW");
    // The mark goes to a window of its own, which cannot go away before the
    // mark is back: sent to a window that is gone, it would never come, and
    // the input of the program's windows would be taken for good.
    FMarkWindow = xcb_generate_id(FConn);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    xcb_create_window(FConn, XCB_COPY_FROM_PARENT, FMarkWindow, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~HeldInput() override {
    if (Current == this) Current = nullptr;
  }

  // Takes what is queued from now on, for the windows the program has now,
  // until the box that follows has gone.
  void Mark() {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && FWindows.insert(static_cast<xcb_window_t>(w->winId())).second) w->installEventFilter(this);
    // What went back and has not come yet comes before this mark: it is
    // taken again as it comes, behind what was kept since.
    FBack.clear();
    FNextBack = 0;
    FReturning = false;
    FMarkBack = false;
    SendMark();
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: return Take(reinterpret_cast<xcb_key_press_event_t*>(ev)->event, ev);
      case XCB_CLIENT_MESSAGE: {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
        if (m->window == FMarkWindow) {
          // An earlier mark is passed over: a later one was sent.
          if (m->data.data32[0] == FSerial) MarkBack();
          return true;
        }
        if (m->type != FProtocols || m->data.data32[0] != FDeleteWindow) return false;
        return Take(m->window, ev);
      }
      default: return false;
    }
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowUnblocked) HandBackWhenFree();
    return false;
  }

 private:
  struct Kept {
    xcb_window_t Window;
    std::array<uint8_t, 32> Event;  // a core event is 32 bytes
  };

  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(FConn, xcb_intern_atom(FConn, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  void SendMark() {
    xcb_client_message_event_t mark{};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = FMarkWindow;
    mark.type = FMarkAtom;
    mark.data.data32[0] = ++FSerial;
    xcb_send_event(FConn, 0, FMarkWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
    xcb_flush(FConn);
  }

  // The event as sent back: the server sets its first bit and its sequence
  // number, and nothing else.
  static bool SentBack(const xcb_generic_event_t* ev, const Kept& k) {
    const auto* b = reinterpret_cast<const uint8_t*>(ev);
    return (b[0] & 0x80) && (b[0] & 0x7f) == (k.Event[0] & 0x7f) && b[1] == k.Event[1] &&
           std::memcmp(b + 4, k.Event.data() + 4, k.Event.size() - 4) == 0;
  }

  // True when the event for 'to' is taken from the toolkit.
  bool Take(xcb_window_t to, const xcb_generic_event_t* ev) {
    if (!FWindows.count(to)) return false;
    if (FNextBack < FBack.size() && FBack[FNextBack].Window == to && SentBack(ev, FBack[FNextBack])) {
      ++FNextBack;
      return false;
    }
    Kept k{to, {}};
    std::memcpy(k.Event.data(), ev, k.Event.size());
    FKept.push_back(k);
    return true;
  }

  void MarkBack() {
    if (!FReturning) {
      FMarkBack = true;
      HandBackWhenFree();
    } else if (FKept.empty()) {
      Finish();
    } else {
      SendBack();
    }
  }

  void HandBackWhenFree() {
    if (FMarkBack && !FReturning && QGuiApplication::modalWindow() == FModal.data()) SendBack();
  }

  // To the window each was for, which the program made: an event sent
  // without a mask goes to the window's maker.
  void SendBack() {
    FBack.swap(FKept);
    FKept.clear();
    FNextBack = 0;
    FReturning = true;
    for (Kept& k : FBack) {
      k.Event[0] &= 0x7f;
      xcb_send_event(FConn, 0, k.Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(k.Event.data()));
    }
    SendMark();
  }

  void Finish() {
    xcb_destroy_window(FConn, FMarkWindow);
    xcb_flush(FConn);
    QCoreApplication::instance()->removeNativeEventFilter(this);
    Current = nullptr;
    deleteLater();
  }

  xcb_connection_t* FConn;
  QPointer<QWindow> FModal;
  xcb_window_t FMarkWindow;
  xcb_atom_t FMarkAtom = XCB_ATOM_NONE, FProtocols = XCB_ATOM_NONE, FDeleteWindow = XCB_ATOM_NONE;
  std::set<xcb_window_t> FWindows;
  std::vector<Kept> FKept;  // to go back in the next round
  std::vector<Kept> FBack;  // sent back in this round; those before FNextBack have come
  size_t FNextBack = 0;
  uint32_t FSerial = 0;
  bool FMarkBack = false, FReturning = false;
};

HeldInput* HeldInput::Current = nullptr;

}  // namespace

void KeepInputThroughBoxAfterClipboardRead() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  // A read while the input of an earlier one is kept adds to it.
  if (!HeldInput::Current) HeldInput::Current = new HeldInput(x11->connection());
  HeldInput::Current->Mark();
}
