// Real Qt key and input-method events arrive at a control as key, character
// and composition messages; the composition is drawn over the control.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/common/TestApp.h"
#include "platform/qt/Caret.h"
#include "platform/qt/Imm.h"
#include "platform/qt/internal/KeyInput.h"
#include "platform/qt/KeyState.h"
#include "tests/common/Cp932Text.h"

namespace {

// A text of UTF-16 code units as they stand, lone surrogates included.
QString Units(std::initializer_list<char16_t> units) {
  // Reinterprets the 16-bit units as QChar and builds the string from them unit by unit. No UTF
  // decoding takes place, so lone surrogates survive, where fromUtf8 could not express them.
  return QString(reinterpret_cast<const QChar*>(units.begin()), static_cast<qsizetype>(units.size()));
}

// One recorded message: its id, wParam and lParam. The defaulted equality lets whole vectors of
// them be compared in one expectation.
struct Msg {
  unsigned msg;
  uintptr_t w;
  intptr_t l;
  bool operator==(const Msg&) const = default;
};

// A control that records the key, character and composition messages it
// gets, with the Shift and Ctrl state seen while each is handled.
class KeyProbe : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Sends each recorded message kind to Record and answers WM_GETDLGCODE and CM_WANTSPECIALKEY
  // from the test's settings. Everything else goes to the base control.
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_IME_STARTCOMPOSITION:
      case WM_IME_ENDCOMPOSITION:
      case WM_IME_COMPOSITION:
      case WM_LBUTTONDOWN:
      case CM_CHARSLEFTOUT: return Record(m);
      case WM_GETDLGCODE: return WMGetDlgCode(m);
      case CM_WANTSPECIALKEY: return CMWantSpecialKey(m);
      default: return TCustomControl::Dispatch(m);
    }
  }
  // got, shiftSeen and ctrlSeen grow together, one entry per recorded message, so index i of each
  // describes the same message.
  std::vector<Msg> got;
  std::vector<bool> shiftSeen, ctrlSeen;
  std::string result;  // the result string read during WM_IME_COMPOSITION
  std::string leftOut;  // the characters CM_CHARSLEFTOUT names
  // Byte length reported for the result string, or the negative error the query returned.
  long resultLength = 0;
  bool preeditWithResult = false;  // a composition still on show at the result
  bool preeditAtButton = false;    // a composition still on show at a button press
  // Returned for WM_GETDLGCODE. Tests set it to 0 to make the control refuse characters.
  intptr_t dlgCode = DLGC_WANTCHARS;
  // Decides whether Tab is claimed as a special key.
  bool wantsTab = true;

  // Returns the recorded messages of one kind, in arrival order.
  std::vector<Msg> Of(unsigned msg) const {
    std::vector<Msg> out;
    for (const Msg& m : got)
      if (m.msg == msg) out.push_back(m);
    return out;
  }
  // Rebuilds the typed text from the wParam of each WM_CHAR, one byte per message. Multi-byte code
  // page text therefore arrives as several WM_CHAR messages.
  std::string Chars() const {
    std::string s;
    for (const Msg& m : Of(WM_CHAR)) s += static_cast<char>(m.w);
    return s;
  }

 private:
  // Reads Shift and Ctrl while the message is being handled; a negative GetKeyState means the key
  // is down. A composition result is read inside its own message and then returns early, so it
  // never reaches the inherited handling.
  void Record(TMessage& m) {
    got.push_back({m.Msg, m.WParam, m.LParam});
    shiftSeen.push_back(GetKeyState(VK_SHIFT) < 0);
    ctrlSeen.push_back(GetKeyState(VK_CONTROL) < 0);
    if (m.Msg == WM_IME_COMPOSITION && (m.LParam & GCS_RESULTSTR)) {
      HIMC imc = ImmGetContext(this);
      // The first call, with no buffer, returns the byte count. Zero or a negative error skips the
      // read.
      resultLength = ImmGetCompositionStringA(imc, GCS_RESULTSTR, nullptr, 0);
      if (resultLength > 0) {
        result.assign(static_cast<size_t>(resultLength), '\0');
        ImmGetCompositionStringA(imc, GCS_RESULTSTR, result.data(), static_cast<unsigned>(resultLength));
      }
      ImmReleaseContext(this, imc);
      // Records whether the preedit was still on show when the result arrived.
      preeditWithResult = GetPreeditState(this).Active;
      return;
    }
    if (m.Msg == WM_LBUTTONDOWN) preeditAtButton = GetPreeditState(this).Active;
    if (m.Msg == CM_CHARSLEFTOUT) {
      // The lParam points to a C string naming the left-out characters. The string is copied into
      // leftOut before the message ends.
      leftOut = reinterpret_cast<const char*>(m.LParam);
      got.back().l = 0;  // the pointer is valid only for the message
    }
    // Every other recorded message goes on to the inherited handling, so OnKeyDown and OnKeyPress
    // still run.
    Inherited(m);
  }
  void WMGetDlgCode(TMessage& m) { m.Result = dlgCode; }
  void CMWantSpecialKey(TMessage& m) {
    const auto key = static_cast<int>(m.WParam);
    // Tab is answered from wantsTab. Any other key is claimed only when it falls in the range from
    // VK_LEFT to VK_DOWN, the four arrows.
    m.Result = (key == VK_TAB ? wantsTab : (key >= VK_LEFT && key <= VK_DOWN)) ? 1 : 0;
  }
};

class KeyInputTest : public ::testing::Test {
 protected:
  // Key state overrides are cleared before and after each test, so a key held in one test cannot
  // leak into the next. The probe fills the top of the form and is a tab stop, so Tab can move the
  // focus to or from it.
  void SetUp() override {
    TestApp();
    ClearKeyStateOverrides();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    probe = new KeyProbe(form);
    probe->SetParent(form);
    probe->SetBounds(0, 0, 200, 100);
    probe->SetTabStop(true);
  }
  void TearDown() override {
    // The reset hook captures one test's locals, so it is dropped before the next test.
    InputMethodResetHook = nullptr;
    // The caret is destroyed before the form whose control it was created on.
    DestroyCaret();
    delete form;
    ClearKeyStateOverrides();
  }

  // Sends an event to the probe's widget; true when it was consumed.
  bool Send(QEvent* e, TWinControl* to = nullptr) {
    // sendEvent delivers straight to the given widget whatever has the focus, so most tests need
    // neither a shown window nor focus.
    return QApplication::sendEvent((to ? to : probe)->GetWidget(), e);
  }
  bool Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString(),
             bool autoRepeat = false) {
    // text is what the toolkit would type for the key. It is empty for keys that type nothing.
    QKeyEvent e(QEvent::KeyPress, key, mods, text, autoRepeat);
    return Send(&e);
  }
  bool Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    return Send(&e);
  }
  void Commit(const QString& text) {
    QInputMethodEvent e;
    // An event with only a commit string and no preedit, as an input method sends for finished
    // text.
    e.setCommitString(text);
    Send(&e);
  }
  void Preedit(const QString& text, int cursor) {
    QList<QInputMethodEvent::Attribute> attrs;
    // The Cursor attribute puts the composition cursor at character index cursor within the
    // preedit text.
    attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1, QVariant());
    QInputMethodEvent e(text, attrs);
    Send(&e);
  }
  // Shows and activates the form, focuses the probe, then processes pending events, so the focus
  // has really arrived before the assertion. The Tab and reset tests depend on it.
  void Focus() {
    form->Show();
    QApplication::setActiveWindow(form->GetWidget());
    probe->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(probe->Focused());
  }
  TForm* form = nullptr;
  KeyProbe* probe = nullptr;
};

// VirtualKeyFromQt maps a key, its modifiers and its text to a Windows virtual key. Letters map to
// their uppercase code whether or not Shift is down. The keypad modifier turns 5 into the numpad
// key, Shift+! maps to '1', and an unknown key gives 0.
TEST_F(KeyInputTest, QtKeysMapToVirtualKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    int vk;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
  const std::vector<Case> cases = {
      {Qt::Key_A, none, "a", 'A'},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
      {Qt::Key_Z, none, "z", 'Z'},
      {Qt::Key_5, none, "5", '5'},
      {Qt::Key_5, pad, "5", VK_NUMPAD0 + 5},
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", '1'},
      {Qt::Key_Semicolon, none, ";", VK_OEM_1},
      {Qt::Key_BracketLeft, none, "[", VK_OEM_4},
      {Qt::Key_yen, none, "\u00a5", VK_OEM_5},
      {Qt::Key_Eacute, none, "\u00e9", VK_OEM_8},
      {Qt::Key_Backspace, none, "\b", VK_BACK},
      {Qt::Key_Tab, none, "\t", VK_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB},
      {Qt::Key_Return, none, "\r", VK_RETURN},
      {Qt::Key_Enter, pad, "\r", VK_RETURN},
      {Qt::Key_Escape, none, "\x1b", VK_ESCAPE},
      {Qt::Key_Space, none, " ", VK_SPACE},
      {Qt::Key_PageUp, none, "", VK_PRIOR},
      {Qt::Key_PageDown, none, "", VK_NEXT},
      {Qt::Key_End, none, "", VK_END},
      {Qt::Key_Home, none, "", VK_HOME},
      {Qt::Key_Left, none, "", VK_LEFT},
      {Qt::Key_Up, none, "", VK_UP},
      {Qt::Key_Right, none, "", VK_RIGHT},
      {Qt::Key_Down, none, "", VK_DOWN},
      {Qt::Key_Insert, none, "", VK_INSERT},
      {Qt::Key_Delete, none, "\x7f", VK_DELETE},
      {Qt::Key_Clear, pad, "", VK_CLEAR},
      {Qt::Key_Shift, Qt::ShiftModifier, "", VK_SHIFT},
      {Qt::Key_Control, Qt::ControlModifier, "", VK_CONTROL},
      {Qt::Key_F1, none, "", VK_F1},
      {Qt::Key_Henkan, none, "", VK_CONVERT},
      {Qt::Key_Muhenkan, none, "", VK_NONCONVERT},
      {Qt::Key_unknown, none, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.key, c.mods, QString::fromUtf8(c.text)), c.vk) << std::hex << c.key;
}

// The first press and the auto-repeated press both give WM_KEYDOWN, and the auto-repeated release
// gives nothing, so four events make three messages. 0x41000001 differs from 0x01000001 by
// 0x40000000, which the repeated press sets. The key-up also carries 0x80000000.
TEST_F(KeyInputTest, KeyEventsBecomeKeyMessagesWithTheRepeatBit) {
  EXPECT_TRUE(Press(Qt::Key_Right));
  EXPECT_TRUE(Press(Qt::Key_Right, Qt::NoModifier, QString(), true));
  EXPECT_TRUE(Release(Qt::Key_Right, Qt::NoModifier, true));  // toolkit auto-repeat: no key-up
  EXPECT_TRUE(Release(Qt::Key_Right));
  const std::vector<Msg> expected = {
      {WM_KEYDOWN, VK_RIGHT, 0x01000001},
      {WM_KEYDOWN, VK_RIGHT, 0x41000001},
      {WM_KEYUP, VK_RIGHT, static_cast<intptr_t>(0xC1000001u)},
  };
  EXPECT_EQ(probe->got, expected);
}

// GetAsyncKeyState reads the key as down (negative) from the first press, through the auto-repeat
// release, until the final non-repeat release, then reads 0.
TEST_F(KeyInputTest, AHeldKeyReadsDownUntilItsRealRelease) {
  Press(Qt::Key_Right);
  EXPECT_LT(GetAsyncKeyState(VK_RIGHT), 0);
  Press(Qt::Key_Right, Qt::NoModifier, QString(), true);
  Release(Qt::Key_Right, Qt::NoModifier, true);
  EXPECT_LT(GetAsyncKeyState(VK_RIGHT), 0);
  Release(Qt::Key_Right);
  EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
}

// Modifier state comes from each event. Only the first message sees Shift, and both messages of
// Ctrl+C, the key-down and its WM_CHAR, see Ctrl.
TEST_F(KeyInputTest, KeyMessagesSeeTheEventsShiftAndCtrl) {
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_C, Qt::ControlModifier, "\x03");
  Press(Qt::Key_Left);
  ASSERT_EQ(probe->got.size(), 4u);  // Ctrl+C also types its control character
  EXPECT_EQ(probe->shiftSeen, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(probe->ctrlSeen, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);  // only while the message is handled
}

// Typed text reaches the control as code page 932 bytes in WM_CHAR messages. For Backspace, Return
// and letters held with Ctrl, the character comes from the key rather than the event text. Delete
// and the arrows type nothing, and Alt+letter becomes WM_SYSKEYDOWN with no character. Characters
// the code page cannot hold are dropped from the typed text and named in one CM_CHARSLEFTOUT
// notice.
TEST_F(KeyInputTest, TypedTextArrivesAsCodePage932Bytes) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;  // UTF-8, as the toolkit gives it
    unsigned keyMsg;   // WM_KEYDOWN or WM_SYSKEYDOWN
    std::string chars;
    std::string leftOut = {};  // UTF-8 of what code page 932 cannot hold
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
  const std::vector<Case> cases = {
      {"letter", Qt::Key_A, none, "a", WM_KEYDOWN, "a"},
      {"kana from a layout", Qt::Key_unknown, none, "\u3042", WM_KEYDOWN, Sjis("あ")},
      {"two characters at once", Qt::Key_unknown, none, "\u6f22\u5b57", WM_KEYDOWN, Sjis("漢字")},
      {"backspace", Qt::Key_Backspace, none, "\b", WM_KEYDOWN, "\b"},
      {"ctrl+backspace", Qt::Key_Backspace, ctrl, "", WM_KEYDOWN, "\x7f"},
      {"tab", Qt::Key_Tab, none, "\t", WM_KEYDOWN, "\t"},
      {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, "", WM_KEYDOWN, "\t"},
      {"return", Qt::Key_Return, none, "\r", WM_KEYDOWN, "\r"},
      {"ctrl+return", Qt::Key_Return, ctrl, "", WM_KEYDOWN, "\n"},
      {"escape", Qt::Key_Escape, none, "\x1b", WM_KEYDOWN, "\x1b"},
      {"ctrl+letter", Qt::Key_V, ctrl, "", WM_KEYDOWN, "\x16"},
      {"delete types nothing", Qt::Key_Delete, none, "\x7f", WM_KEYDOWN, ""},
      {"arrow types nothing", Qt::Key_Left, none, "", WM_KEYDOWN, ""},
      {"alt+letter is a system key", Qt::Key_F, Qt::AltModifier, "f", WM_SYSKEYDOWN, ""},
      {"AltGr character", Qt::Key_Q, Qt::GroupSwitchModifier, "@", WM_KEYDOWN, "@"},
      {"a character code page 932 lacks is left out", Qt::Key_unknown, none, "\u00e9", WM_KEYDOWN, "", "\u00e9"},
      {"and only it", Qt::Key_unknown, none, "a\U0001F600\u00dfb", WM_KEYDOWN, "ab", "\U0001F600\u00df"},
      {"best-fit forms stay", Qt::Key_unknown, none, "\u301c", WM_KEYDOWN, "\x81\x60"},
  };
  for (const Case& c : cases) {
    // got and leftOut accumulate across presses, so each case starts them empty.
    probe->got.clear();
    probe->leftOut.clear();
    Press(c.key, c.mods, QString::fromUtf8(c.text));
    ASSERT_FALSE(probe->got.empty()) << c.name;
    EXPECT_EQ(probe->got[0].msg, c.keyMsg) << c.name;
    EXPECT_EQ(probe->Chars(), c.chars) << c.name;
    // What is left out is named once, after the characters that were typed.
    const std::vector<Msg> notices = probe->Of(CM_CHARSLEFTOUT);
    EXPECT_EQ(probe->leftOut, c.leftOut) << c.name;
    // The notice's wParam counts the left-out characters as code points. toUcs4 of the emoji and
    // the sharp s gives 2, although their UTF-16 form has 3 units.
    EXPECT_EQ(notices.empty() ? 0u : notices[0].w, QString::fromUtf8(c.leftOut.c_str()).toUcs4().size()) << c.name;
    if (!notices.empty()) {
      // The notice must be the last message, after every WM_CHAR.
      EXPECT_EQ(probe->got.back().msg, CM_CHARSLEFTOUT) << c.name;
    }
  }
}

// A second probe below the first serves as the next tab stop; the form owns it and deletes it.
// With wantsTab set, Tab gives a key-down and a "\t" character and the focus stays. Without it,
// the probe sees no message at all.
TEST_F(KeyInputTest, TabReachesOnlyAControlThatAsksForIt) {
  auto* other = new KeyProbe(form);
  other->SetParent(form);
  other->SetBounds(0, 100, 200, 50);
  other->SetTabStop(true);
  Focus();

  probe->wantsTab = true;
  Press(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_TRUE(probe->Focused());
  EXPECT_EQ(probe->Of(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(probe->Chars(), "\t");

  probe->got.clear();
  probe->wantsTab = false;
  Press(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_TRUE(probe->got.empty());
  EXPECT_TRUE(other->Focused());  // the toolkit moved the focus on
}

// OnKeyDown and OnKeyPress can zero the key, and the zero is written back into the message's
// WParam. A key the handler leaves alone stays as it was.
TEST_F(KeyInputTest, OnKeyDownAndOnKeyPressCanTakeTheKey) {
  probe->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RIGHT) key = 0;
  };
  probe->OnKeyPress = [](TObject*, char& key) {
    if (key == 'x') key = 0;
  };
  // Dispatch is called directly, with no toolkit event involved.
  TMessage down{WM_KEYDOWN, VK_RIGHT, 0, 0};
  probe->Dispatch(down);  // the recorder hands it on to the library
  EXPECT_EQ(down.WParam, 0u);
  TMessage ch{WM_CHAR, 'x', 0, 0};
  probe->Dispatch(ch);
  EXPECT_EQ(ch.WParam, 0u);
  TMessage kept{WM_CHAR, 'y', 0, 0};
  probe->Dispatch(kept);
  EXPECT_EQ(kept.WParam, static_cast<uintptr_t>('y'));
}

// A commit with no preedit still arrives as a full start, result and end sequence, and the result
// read inside the message is in code page 932. Once the end has passed the result is gone: the
// query returns IMM_ERROR_NODATA. A null context returns IMM_ERROR_GENERAL.
TEST_F(KeyInputTest, CommittedTextIsOneCompositionResult) {
  Commit(QString::fromUtf8("漢字"));
  ASSERT_EQ(probe->got.size(), 3u);
  EXPECT_EQ(probe->got[0].msg, WM_IME_STARTCOMPOSITION);
  EXPECT_EQ(probe->got[1].msg, WM_IME_COMPOSITION);
  EXPECT_EQ(probe->got[1].l, GCS_RESULTSTR);
  EXPECT_EQ(probe->got[2].msg, WM_IME_ENDCOMPOSITION);
  EXPECT_EQ(probe->result, Sjis("漢字"));
  EXPECT_FALSE(ImeComposing(probe));
  // The result is held only for its message.
  EXPECT_EQ(ImmGetCompositionStringA(ImmGetContext(probe), GCS_RESULTSTR, nullptr, 0), IMM_ERROR_NODATA);
  EXPECT_EQ(ImmGetCompositionStringA(nullptr, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
}

// The preedit is shown at the caret, while the control's own canvas image stays unchanged.
TEST_F(KeyInputTest, PreeditIsDrawnAtTheCaretAndNeverTouchesTheImage) {
  form->Show();
  probe->Canvas->Brush->SetColor(clWhite);
  probe->Canvas->FillRect(probe->ClientRect());
  const QImage before = *probe->Canvas->GetImage();
  // A 2 by 14 caret is placed at (40, 20); the composition box starts at the caret's position.
  CreateCaret(probe, nullptr, 2, 14);
  SetCaretPos(40, 20);

  Preedit(QString::fromUtf8("かんじ"), 2);
  ASSERT_EQ(probe->got.size(), 2u);
  EXPECT_EQ(probe->got[0].msg, WM_IME_STARTCOMPOSITION);
  EXPECT_EQ(probe->got[1], (Msg{WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS}));
  EXPECT_TRUE(ImeComposing(probe));
  HIMC imc = ImmGetContext(probe);
  std::string comp(static_cast<size_t>(ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0)), '\0');
  ImmGetCompositionStringA(imc, GCS_COMPSTR, comp.data(), static_cast<unsigned>(comp.size()));
  EXPECT_EQ(comp, Sjis("かんじ"));
  // The cursor position is a byte offset into the code page 932 composition string, not the
  // toolkit's character index.
  EXPECT_EQ(ImmGetCompositionStringA(imc, GCS_CURSORPOS, nullptr, 0), 4);

  TPreeditState state = GetPreeditState(probe);
  ASSERT_TRUE(state.Active);
  EXPECT_EQ(state.Bounds.Left, 40);
  EXPECT_EQ(state.Bounds.Top, 20);
  // The box is as many cells wide as the composition has bytes.
  EXPECT_EQ(state.Bounds.Right - state.Bounds.Left, 6 * probe->Canvas->CellWidth());

  // On screen the composition shows; the control's own image is untouched.
  const QImage shown = probe->GetWidget()->grab().toImage();
  bool ink = false;
  // Scans the composition box in the grabbed widget image for a dark pixel, gray below 128,
  // against the white fill, and stops at the first one found.
  for (int x = 41; x < state.Bounds.Right && !ink; ++x)
    for (int y = 20; y < state.Bounds.Bottom && !ink; ++y) ink = qGray(shown.pixel(x, y)) < 128;
  EXPECT_TRUE(ink);
  // The canvas image must equal the earlier snapshot, so the preedit was painted only on screen.
  EXPECT_EQ(*probe->Canvas->GetImage(), before);

  // The input method places its candidates at the composition cursor.
  QInputMethodQueryEvent q(Qt::ImCursorRectangle | Qt::ImEnabled);
  Send(&q);
  EXPECT_TRUE(q.value(Qt::ImEnabled).toBool());
  // The cursor rectangle lies 4 cells right of the caret, matching the byte offset of the
  // composition cursor.
  EXPECT_EQ(q.value(Qt::ImCursorRectangle).toRectF().toRect().topLeft(),
            QPoint(40 + 4 * probe->Canvas->CellWidth(), 20));

  // While composing, the window's shortcuts stay off.
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
  // The event starts ignored, so its acceptance shows that the control claimed it.
  shortcut.ignore();
  Send(&shortcut);
  EXPECT_TRUE(shortcut.isAccepted());

  probe->got.clear();
  // A commit during an active preedit gives only the result and the end, with no new start. The
  // preedit is already hidden when the result message runs.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("漢字"));
  Send(&commit);
  ASSERT_EQ(probe->got.size(), 2u);
  EXPECT_EQ(probe->got[0].l, GCS_RESULTSTR);
  EXPECT_FALSE(probe->preeditWithResult);
  EXPECT_EQ(probe->got[1].msg, WM_IME_ENDCOMPOSITION);
  EXPECT_FALSE(GetPreeditState(probe).Active);
  EXPECT_FALSE(ImeComposing(probe));
}

// An empty input method event drops the preedit with only WM_IME_ENDCOMPOSITION. ImmNotifyIME with
// CPS_CANCEL does the same. CPS_COMPLETE delivers the text on show as the result before the end.
TEST_F(KeyInputTest, CancelledCompositionEndsWithoutResult) {
  Preedit(QString::fromUtf8("か"), 1);
  probe->got.clear();
  QInputMethodEvent cancel;  // the input method drops its preedit
  Send(&cancel);
  EXPECT_EQ(probe->got, (std::vector<Msg>{{WM_IME_ENDCOMPOSITION, 0, 0}}));
  EXPECT_FALSE(GetPreeditState(probe).Active);

  Preedit(QString::fromUtf8("か"), 1);
  probe->got.clear();
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(probe), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_EQ(probe->got, (std::vector<Msg>{{WM_IME_ENDCOMPOSITION, 0, 0}}));
  EXPECT_FALSE(ImeComposing(probe));

  // Completing it makes the text on show the result.
  Preedit(QString::fromUtf8("か"), 1);
  probe->got.clear();
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(probe), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_EQ(probe->result, Sjis("か"));
  EXPECT_EQ(probe->got.back().msg, WM_IME_ENDCOMPOSITION);
}

// The button press arrives while the preedit is still active, with no result and no end. The later
// CPS_CANCEL ends it without a result.
TEST_F(KeyInputTest, AClickLeavesTheCompositionToTheControl) {
  // The button reaches the control with the composition still on show and
  // nothing delivered; the control chooses to cancel it.
  Preedit(QString::fromUtf8("かな"), 2);
  probe->got.clear();
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  Send(&click);
  ASSERT_EQ(probe->Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(probe->preeditAtButton);
  EXPECT_TRUE(probe->Of(WM_IME_COMPOSITION).empty());
  EXPECT_TRUE(probe->Of(WM_IME_ENDCOMPOSITION).empty());
  EXPECT_TRUE(probe->result.empty());

  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(probe), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_TRUE(probe->result.empty());
  EXPECT_EQ(probe->got.back().msg, WM_IME_ENDCOMPOSITION);
  EXPECT_FALSE(GetPreeditState(probe).Active);
  EXPECT_FALSE(ImeComposing(probe));
}

// Characters code page 932 cannot hold are dropped from a commit. WM_IME_COMPOSITION is sent only
// when some character remains, and CM_CHARSLEFTOUT comes before the end, carrying the count in
// wParam. An emoji counts as one character even though it is two UTF-16 units.
TEST_F(KeyInputTest, CharactersCodePage932LacksAreLeftOutOfACommit) {
  struct Case {
    const char* name;
    QString commit;
    std::vector<unsigned> messages;
    std::string result;
    uintptr_t leftOutCount;
    std::string leftOut;
  };
  const unsigned start = WM_IME_STARTCOMPOSITION, comp = WM_IME_COMPOSITION, end = WM_IME_ENDCOMPOSITION,
                 left = CM_CHARSLEFTOUT;
  const std::vector<Case> cases = {
      {"emoji inside", QString::fromUtf8("a😀b"), {start, comp, left, end}, "ab", 1, "😀"},
      {"nothing else", QString::fromUtf8("😀𠮷"), {start, left, end}, "", 2, "😀𠮷"},
      {"all held", QString::fromUtf8("漢字"), {start, comp, end}, Sjis("漢字"), 0, ""},
      {"best-fit forms stay", QString::fromUtf8("〜−¥"), {start, comp, end}, "\x81\x60\x81\x7C\x5C", 0, ""},
      // Half of a pair, no character: named by its code.
      {"lone surrogate", Units({u'a', char16_t(0xD83D), u'b'}), {start, comp, left, end}, "ab",
       1, "U+D83D"},
      {"lone surrogates and an emoji", QString::fromUtf8("😀") + Units({char16_t(0xDE00), char16_t(0xD800)}),
       {start, left, end}, "", 3, "😀U+DE00U+D800"},
  };
  for (const Case& c : cases) {
    probe->got.clear();
    probe->result.clear();
    probe->leftOut.clear();
    Commit(c.commit);
    std::vector<unsigned> messages;
    for (const Msg& m : probe->got) messages.push_back(m.msg);
    EXPECT_EQ(messages, c.messages) << c.name;
    EXPECT_EQ(probe->result, c.result) << c.name;
    const std::vector<Msg> notices = probe->Of(CM_CHARSLEFTOUT);
    EXPECT_EQ(notices.empty() ? 0 : notices[0].w, c.leftOutCount) << c.name;
    EXPECT_EQ(probe->leftOut, c.leftOut) << c.name;
  }
}

// Text the input method commits from inside its own reset is dropped. CPS_COMPLETE delivers the
// text on show exactly once by itself. A commit outside a reset still goes in.
TEST_F(KeyInputTest, TextTheInputMethodCommitsInsideItsResetIsDropped) {
  // As fcitx5 does: the reset delivers the composition on show as commit
  // text, and the composition ends.
  Focus();
  QString shown;
  // Runs when the control resets the input method and sends the text currently on show back as a
  // commit.
  InputMethodResetHook = [&] {
    QInputMethodEvent e;
    e.setCommitString(shown);
    Send(&e);
  };
  // Counts the composition messages that carry GCS_RESULTSTR.
  auto results = [&] {
    size_t n = 0;
    for (const Msg& m : probe->Of(WM_IME_COMPOSITION)) n += (m.l & GCS_RESULTSTR) ? 1 : 0;
    return n;
  };

  // A cancel inserts nothing.
  shown = QString::fromUtf8("にほんご");
  Preedit(shown, 4);
  probe->got.clear();
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(probe), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_EQ(results(), 0u);
  EXPECT_TRUE(probe->result.empty());
  EXPECT_FALSE(GetPreeditState(probe).Active);
  EXPECT_FALSE(ImeComposing(probe));

  // A completion inserts the text on show once.
  shown = QString::fromUtf8("か");
  Preedit(shown, 1);
  probe->got.clear();
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(probe), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_EQ(results(), 1u);
  EXPECT_EQ(probe->result, Sjis("か"));
  EXPECT_FALSE(ImeComposing(probe));

  // A commit of the input method's own, outside a reset, still goes in.
  probe->got.clear();
  probe->result.clear();
  Commit(QString::fromUtf8("字"));
  EXPECT_EQ(results(), 1u);
  EXPECT_EQ(probe->result, Sjis("字"));
}

// A control that handles only WM_CHAR receives the committed text as code page 932 bytes, one
// WM_CHAR per byte and in order.
TEST_F(KeyInputTest, AControlWithoutAResultHandlerGetsTheResultTyped) {
  class CharsOnly : public TCustomControl {
   public:
    using TCustomControl::TCustomControl;
    void Dispatch(TMessage& m) override {
      switch (m.Msg) {
        case WM_CHAR: return CallHandler(*this, &CharsOnly::WMChar, m);
        case WM_GETDLGCODE: return WMGetDlgCode(m);
        default: return TCustomControl::Dispatch(m);
      }
    }
    std::string chars;

   private:
    void WMChar(TWMKey& m) { chars += static_cast<char>(m.CharCode); }
    void WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTCHARS; }
  };
  auto* plain = new CharsOnly(form);
  plain->SetParent(form);
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf8("字a"));
  QApplication::sendEvent(plain->GetWidget(), &e);
  EXPECT_EQ(plain->chars, Sjis("字") + "a");
}

// The input method is enabled for a control that asks for DLGC_WANTCHARS. It is off when dlgCode
// is 0, and off with imDisable even when characters are wanted.
TEST_F(KeyInputTest, OnlyAControlThatWantsCharactersTakesTheInputMethod) {
  QInputMethodQueryEvent q(Qt::ImEnabled);
  Send(&q);
  EXPECT_TRUE(q.value(Qt::ImEnabled).toBool());
  probe->dlgCode = 0;
  QInputMethodQueryEvent q2(Qt::ImEnabled);
  Send(&q2);
  EXPECT_FALSE(q2.value(Qt::ImEnabled).toBool());
  probe->dlgCode = DLGC_WANTCHARS;
  probe->SetImeMode(imDisable);
  QInputMethodQueryEvent q3(Qt::ImEnabled);
  Send(&q3);
  EXPECT_FALSE(q3.value(Qt::ImEnabled).toBool());
}

// The caret at client point (30, 10) is reported at widget point (32, 12), because the flat bevel
// shifts the client area by 2 on each axis. The caret's 2 by 14 size is kept.
TEST_F(KeyInputTest, CaretRectangleIsReportedInWidgetCoordinates) {
  probe->SetBevelKind(bkFlat);  // a frame moves the client inside the widget
  CreateCaret(probe, nullptr, 2, 14);
  SetCaretPos(30, 10);
  QInputMethodQueryEvent q(Qt::ImCursorRectangle);
  Send(&q);
  EXPECT_EQ(q.value(Qt::ImCursorRectangle).toRectF().toRect(), QRect(32, 12, 2, 14));
}

}  // namespace
