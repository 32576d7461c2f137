// The clipboard and edit commands of the main window, end to end through
// their actions, the edit pane and the system clipboard.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStatusBar>
#include <functional>

#include "platform/qt/Clipboard.h"
#include "platform/qt/Controls.h"
#include "tests/app/FormFixture.h"

// The toolkit's key path through the shortcut map (what a real key press
// goes through before it reaches the focused widget).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

using RowList = std::vector<std::string>;

// Fixture for the clipboard tests: FormFixture's main window, plus helpers that read and write the
// system clipboard as plain Unicode text the way another program would, and a shortcut to the edit
// pane's selection object.
class ClipboardCommands : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // The clipboard is cleared after the fixture's own set-up, so each test starts empty rather
    // than with whatever an earlier test or the desktop left there.
    QGuiApplication::clipboard()->clear();
  }
  static std::string PlainUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
  // Puts the text on the clipboard through the toolkit alone, without the program's own row copy,
  // so a paste must take it as foreign plain text.
  static void PutForeignText(const std::string& utf8) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
  }
  TSelArea* Sel() const { return form->AFEdit2->FSelArea; }
};

// Saving to the clipboard ignores any selection and copies every row, each CR becoming CR LF and
// the empty last row adding nothing: "a\r", "b\r", "" gives "a\r\nb\r\n". The selection and the
// cursor come back unchanged.
TEST_F(ClipboardCommands, SaveToClipboardCopiesTheWholeEditPane) {
  SetRows(form->AFEdit2, {"a\r", "b\r", ""});
  // The user's selections: a point selection inside row 1, rows 0 to 1.
  Sel()->PutStartRow(0);
  Sel()->PutEndRow(1);
  Sel()->PutStartPoint(TPoint(1, 1));
  Sel()->PutEndPoint(TPoint(0, 1));

  form->ClipboardSave1->trigger();
  EXPECT_EQ(Clipboard()->GetAsText(), "a\r\nb\r\n");
  // With no file names the title keeps an empty input name, hence two spaces before the arrow.
  EXPECT_EQ(Title(), "Sorvelan -  -> (Clipboard)");
  EXPECT_EQ(Sel()->FStartPoint, TPoint(1, 1));
  EXPECT_EQ(Sel()->FEndPoint, TPoint(0, 1));
  EXPECT_EQ(Sel()->FStartRow, 0);
  EXPECT_EQ(Sel()->FEndRow, 1);
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// An opened file's text goes to the clipboard as it was read, the last line still without a line
// end. No row selection is left afterwards.
TEST_F(ClipboardCommands, SaveToClipboardNamesTheInputFile) {
  const std::string name = dir.Path("in.txt");
  OpenFile(name, "x\r\ny");
  form->ClipboardSave1->trigger();
  EXPECT_EQ(Clipboard()->GetAsText(), "x\r\ny");
  EXPECT_EQ(Title(), "Sorvelan - " + name + " -> (Clipboard)");
  EXPECT_FALSE(Sel()->isRowAble());
}

// A last line without a line end keeps its blanks on the clipboard, and
// cutting all of it then pasting it back saves the same file.
TEST_F(ClipboardCommands, CutOfTheWholeTextThenPasteSavesTheSameFile) {
  const std::string file = "A\r\n\t\t";  // a last row of empty tab-separated fields
  OpenFile(dir.Path("in.txt"), file);
  form->ClipboardSave1->trigger();
  EXPECT_EQ(Clipboard()->GetAsText(), file);

  // Ctrl+A, C, X and V reach the window's shortcuts only when it is shown and active;
  // setActiveWindow covers window systems that ignore activateWindow.
  form->show();
  form->activateWindow();
  QApplication::processEvents();
  if (!form->isActiveWindow()) QApplication::setActiveWindow(form.get());
  // Each press must be taken by a shortcut, so a key that falls through to the pane fails here and
  // the message shows its key code.
  auto ctrl = [&](Qt::Key k) {
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(form.get(), 0, k, Qt::ControlModifier, QString(), false, 1)) << k;
  };
  ctrl(Qt::Key_A);
  // Emptying the clipboard before each copy shows that the copy itself put the text there, not the
  // earlier save.
  Clipboard()->SetTextBuf("");
  ctrl(Qt::Key_C);
  EXPECT_EQ(Clipboard()->GetAsText(), file);
  Clipboard()->SetTextBuf("");
  ctrl(Qt::Key_X);
  EXPECT_EQ(Clipboard()->GetAsText(), file);
  // Cutting everything leaves the pane's empty state: one empty row.
  EXPECT_EQ(Rows(form->AFEdit2), RowList{""});
  // Pasting the cut text into the empty pane must rebuild the same rows, so Save As writes the
  // original bytes, trailing tabs included.
  ctrl(Qt::Key_V);
  form->hide();
  SaveAnswers(dir.Path("out.txt"));
  form->FileSaveAs1->trigger();
  EXPECT_EQ(ReadAll(dir.Path("out.txt")), file);
}

// Foreign text fills both panes: LF becomes the pane's CR row end and UTF-8 becomes code page 932.
// The title shows (Clipboard) as input, the input file name stays, and the bar is reset.
TEST_F(ClipboardCommands, NewFromClipboardFillsBothPanes) {
  InputFileName = "kept.txt";
  OutputFileName = "out.txt";
  PutForeignText("\xE6\xBC\xA2\xE5\xAD\x97\nb");  // "漢字" LF b, from another program
  form->ProgressBar1->SetPosition(7);
  form->ClipboardOpen1->trigger();
  const RowList expected = {Sjis("漢字") + "\r", "b"};
  EXPECT_EQ(Rows(form->AFEdit1), expected);
  EXPECT_EQ(Rows(form->AFEdit2), expected);
  EXPECT_EQ(Title(), "Sorvelan - (Clipboard) ->out.txt");
  EXPECT_EQ(InputFileName, "kept.txt");
  EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// With edited text the command first asks whether to save: Cancel leaves the pane as it was, while
// No discards the edits and loads the clipboard.
TEST_F(ClipboardCommands, NewFromClipboardAsksBeforeReplacingEdits) {
  SetRows(form->AFEdit2, {"mine\r", ""});
  // SetRows marks the pane edited, which is what makes the prompt appear.
  ASSERT_TRUE(form->AFEdit2->isEdited());
  PutForeignText("other");
  BoxRecorder boxes;
  boxes.Answers = {mrCancel};
  form->ClipboardOpen1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "編集中のテキストを保存しますか");
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{"mine\r", ""}));

  boxes.Answers = {mrNo};
  form->ClipboardOpen1->trigger();
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{"other"}));
}

TEST_F(ClipboardCommands, RoundTripThroughPlainUtf8Text) {
  SetRows(form->AFEdit2, {Sjis("漢字") + "\r", "x\ty\r", ""});
  form->ClipboardSave1->trigger();
  // Other programs see UTF-8 text.
  EXPECT_EQ(PlainUtf8(), "\xE6\xBC\xA2\xE5\xAD\x97\r\nx\ty\r\n");

  // Another program copies that text back: the reference pane takes it as
  // plain text, the edit pane recognises its own row copy.
  PutForeignText(PlainUtf8());
  // Cleared so that the command loads without the save prompt, which would otherwise need an
  // answer.
  form->AFEdit2->SetEdited(false);
  form->ClipboardOpen1->trigger();
  const RowList expected = {Sjis("漢字") + "\r", "x\ty\r", ""};
  EXPECT_EQ(Rows(form->AFEdit1), expected);
  EXPECT_EQ(Rows(form->AFEdit2), expected);
}

// The edit commands act on the edit pane even while the reference pane has focus; the reference
// pane's rows are checked at the end.
TEST_F(ClipboardCommands, EditCommandsActOnTheEditPane) {
  SetRows(form->AFEdit2, {"abcdef\r", ""});
  SetRows(form->AFEdit1, {"reference\r", ""});
  form->AFEdit1->SetFocus();

  // TPoint is column then row: columns 1 to 3 of row 0 select "bc" of "abcdef".
  Sel()->PutStartPoint(TPoint(1, 0));
  Sel()->PutEndPoint(TPoint(3, 0));
  form->EditCopy1->trigger();
  EXPECT_EQ(Clipboard()->GetAsText(), "bc");

  form->EditCut1->trigger();
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{"adef\r", ""}));

  form->EditPaste1->trigger();  // at the caret, where the cut text was
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{"abcdef\r", ""}));

  Sel()->PutStartPoint(TPoint(0, 0));
  Sel()->PutEndPoint(TPoint(2, 0));
  form->EditDel1->trigger();
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{"cdef\r", ""}));

  // Select all spans rows 0 to 1, the empty last row included. So the copy is "cdef" with its CR
  // turned into CR LF, and delete leaves only the empty row.
  form->EditSelectAll1->trigger();
  EXPECT_EQ(Sel()->GetStartRow(), 0);
  EXPECT_EQ(Sel()->GetEndRow(), 1);
  form->EditCopy1->trigger();
  EXPECT_EQ(Clipboard()->GetAsText(), "cdef\r\n");
  form->EditDel1->trigger();
  EXPECT_EQ(Rows(form->AFEdit2), (RowList{""}));

  EXPECT_EQ(Rows(form->AFEdit1), (RowList{"reference\r", ""}));
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// Every way clipboard text comes in must report what code page 932 lost, in one box and only once
// the text is in the pane. Each command is tried with each text.
TEST_F(ClipboardCommands, WhatTheClipboardTextLosesIsToldOnceTheTextIsIn) {
  struct Command {
    const char* name;
    std::function<void()> run;
  };
  QWidget* pane = form->AFEdit2->GetWidget();
  // Ctrl+V and Shift+Insert are sent straight to the pane widget, past the shortcut map, so the
  // pane's own key handling is covered as well as the actions.
  const std::vector<Command> commands = {
      {"new from clipboard", [&] { form->ClipboardOpen1->trigger(); }},
      {"paste", [&] { form->EditPaste1->trigger(); }},
      {"Ctrl+V in the pane",
       [&] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
         QApplication::sendEvent(pane, &key);
       }},
      {"Shift+Insert in the pane",
       [&] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
         QApplication::sendEvent(pane, &key);
       }},
  };
  const std::string replaced = "コードページ 932 (Shift-JIS) にないため「?」になりました";
  struct Text {
    const char* name;
    std::string utf8;
    std::string row;   // the edit pane's first row once the text is in
    std::string told;  // empty: no box
  };
  // The counts in the messages: the emoji is one character, and é, ß and 한 are three. After a NUL
  // only the bytes before it load: 2 for "ab", or 1 for the "?" that replaced the emoji. The last
  // case converts without a box.
  const std::vector<Text> texts = {
      {"emoji", "emoji😀end", "emoji?end", "クリップボードのテキストの 1 文字は" + replaced},
      {"Latin and Korean", "café Straße 한", "caf? Stra?e ?", "クリップボードのテキストの 3 文字は" + replaced},
      {"NUL", std::string("ab\0cd", 5), "ab",
       "クリップボードの 2 バイト目より後のテキストは取り込まれていません (NUL 文字があります)"},
      {"NUL first", std::string("\0ab", 3), "", "クリップボードのテキストは取り込まれていません (先頭が NUL 文字です)"},
      {"both", std::string("😀\0x", 6), "?",
       "クリップボードのテキストの 1 文字は" + replaced +
           "\nクリップボードの 1 バイト目より後のテキストは取り込まれていません (NUL 文字があります)"},
      {"best-fit forms only", "〜−", Sjis("〜−"), ""},
  };
  std::vector<std::string> told, rowsAtBox;
  // Records each box's text and the pane's first row at that moment, which shows the box comes
  // after the text is in; answering OK lets the command go on.
  MessageBoxHook = [&](const TMessageBoxRequest& r) {
    told.push_back(r.Text.toStdString());
    rowsAtBox.push_back(form->AFEdit2->GetLine(0));
    return mrOk;
  };
  for (const Command& c : commands)
    for (const Text& t : texts) {
      const std::string name = std::string(c.name) + ", " + t.name;
      // Each run starts from an empty, unedited pane, so new from clipboard asks nothing and paste
      // inserts into nothing.
      form->AFEdit2->Clear();
      form->AFEdit2->SetEdited(false);
      told.clear();
      rowsAtBox.clear();
      PutForeignText(t.utf8);
      c.run();
      EXPECT_EQ(form->AFEdit2->GetLine(0), t.row) << name;
      if (t.told.empty()) {
        EXPECT_TRUE(told.empty()) << name;
        continue;
      }
      // Both notices, when both apply, share one box joined by a line break.
      ASSERT_EQ(told.size(), 1u) << name;
      EXPECT_EQ(told[0], t.told) << name;
      EXPECT_EQ(rowsAtBox[0], t.row) << name;
    }
  // Cleared because the hook captures this test's locals by reference.
  MessageBoxHook = nullptr;
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// Text committed by an input method gets the same code page 932 check, but the emoji is dropped
// rather than turned into "?", and the status line names it.
TEST_F(ClipboardCommands, InputMethodCharactersCodePage932LacksAreLeftOutAndTheStatusLineSaysWhy) {
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("a😀b"));
  QApplication::sendEvent(form->AFEdit2->GetWidget(), &commit);
  EXPECT_EQ(form->AFEdit2->GetLine(0), "ab");
  EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(),
            "「😀」はコードページ 932 (Shift-JIS) にない文字のため入力されませんでした");
}

}  // namespace
