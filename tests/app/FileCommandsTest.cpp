/*
 * Drives the main window's file commands through their actions, with the fixture's dialog and
 * message-box hooks giving the answers. It covers opening into both panes and refusing unreadable,
 * non-regular, NUL-cut, binary and foreign-encoded files. It also covers Save and Save As with
 * their name rules and failure boxes, the save prompt before text is replaced, and the help
 * viewer. After every refusal or cancel the tests check what must stay: both panes, InputFileName,
 * OutputFileName and the title. Read and sync failures are set up through iofaults, and the
 * read-only case runs under asuser::Run as an ordinary user.
 */
#include <sys/stat.h>

#include <QFile>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <random>

#include "app/HelpViewer.h"
#include "platform/text/EncodingCheck.h"
#include "tests/app/FormFixture.h"
#include "tests/common/AsUser.h"
#include "tests/common/IoFaults.h"

// The toolkit's key path through the shortcut map (what a real key press
// goes through before it reaches the focused widget).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

using FileCommands = FormFixture;

// Rows are split after each CR LF, each keeping its CR, with an empty last row. Both panes get the
// same rows, the bar is reset and the edit pane is not edited.
TEST_F(FileCommands, OpenLoadsBothPanesAndNamesTheInputAfterwards) {
  const std::string in = dir.Path("in.txt");
  form->ProgressBar1->SetPosition(40);
  OpenFile(in, Sjis("一行目\r\n二行目\r\n"));
  EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{Sjis("一行目\r"), Sjis("二行目\r"), ""}));
  EXPECT_EQ(Rows(form->AFEdit2), Rows(form->AFEdit1));
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> ");
  EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
  EXPECT_FALSE(form->AFEdit2->isEdited());
}

// The box titled with the program name is the failed open's only effect.
TEST_F(FileCommands, OpenThatFailsToReadKeepsTheNamesAndTitle) {
  // A file that opens but cannot be read.
  const std::string unreadable = "/proc/self/mem";
  // Skipped where /proc is not there.
  if (!FileExists(unreadable)) GTEST_SKIP() << "no " << unreadable;
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "a\r\n");
  BoxRecorder boxes;
  OpenAnswers(unreadable);
  form->FileOpen1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Title, "Sorvelan");
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> ");
  // Both panes still show the file that was open.
  EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{"a\r", ""}));
  EXPECT_EQ(Rows(form->AFEdit2), (std::vector<std::string>{"a\r", ""}));
}

// A read that fails part-way is an error, not the end of a short file.
TEST_F(FileCommands, AReadErrorPartWayIsShownAndKeepsBothPanesNamesAndTitle) {
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "a\r\n");
  form->AFEdit2->SetLine(0, "edited\r");
  std::string text;
  // At 4,890 bytes the injected failure after 1,000 falls well inside the file rather than at its
  // end.
  for (int i = 0; i < 489; ++i) text += "12345678\r\n";  // 4,890 bytes
  const std::string failing = dir.Path("failing.txt");
  WriteAll(failing, text);
  BoxRecorder boxes;
  boxes.Answers = {mrNo};  // the save prompt
  iofaults::Scope faults;
  iofaults::FailReadsAfter(failing, 1000);
  OpenAnswers(failing);
  form->FileOpen1->trigger();
  // Box 0 is the save prompt for the edited row and box 1 is the read error; the edited row
  // staying shows that the failed load replaced nothing.
  ASSERT_EQ(boxes.Boxes.size(), 2u);
  EXPECT_EQ(boxes.Boxes[1].Title, "Sorvelan");
  EXPECT_EQ(boxes.Boxes[1].Text, "ストリームの読み込みエラー");
  EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{"a\r", ""}));
  EXPECT_EQ(Rows(form->AFEdit2), (std::vector<std::string>{"edited\r", ""}));
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> ");
}

// A FIFO is not a regular file, and opening one with no writer would block; it is refused after
// the save prompt with a box naming it, and nothing changes.
TEST_F(FileCommands, OnlyRegularFilesAreOpened) {
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "a\r\n");
  form->AFEdit2->SetLine(0, "edited\r");
  const std::string pipe = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  BoxRecorder boxes;
  boxes.Answers = {mrNo};  // the save prompt
  OpenAnswers(pipe);
  form->FileOpen1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 2u);
  EXPECT_EQ(boxes.Boxes[1].Text, "ファイル " + pipe + " は開けません");
  EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{"a\r", ""}));
  EXPECT_EQ(Rows(form->AFEdit2), (std::vector<std::string>{"edited\r", ""}));
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> ");
}

// A NUL ends the load, and the message counts the bytes before it. In "ab\r\ncd\0ef\r\n" the NUL
// is the 7th byte, so 6 bytes load as rows "ab\r" and "cd". A NUL first loads one empty row with
// other wording; no NUL, no box.
TEST_F(FileCommands, TextCutShortByANulIsReported) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    std::string box;  // after the file's name; empty: no message
  };
  const std::vector<Case> cases = {
      {"NUL inside", std::string("ab\r\ncd\0ef\r\n", 11), {"ab\r", "cd"},
       " の 6 バイト目より後のテキストは読み込まれていません (NUL 文字があります)"},
      {"NUL first", std::string("\0abc", 4), {""}, " のテキストは読み込まれていません (先頭が NUL 文字です)"},
      {"NUL last", std::string("ab\0", 3), {"ab"},
       " の 2 バイト目より後のテキストは読み込まれていません (NUL 文字があります)"},
      {"no NUL", "ab\r\n", {"ab\r", ""}, ""},
  };
  for (const Case& c : cases) {
    const std::string in = dir.Path("in.txt");
    // A fresh recorder each round, so boxes from earlier cases are not counted.
    BoxRecorder boxes;
    OpenFile(in, c.bytes);
    EXPECT_EQ(Rows(form->AFEdit1), c.rows) << c.name;
    EXPECT_EQ(Rows(form->AFEdit2), c.rows) << c.name;
    EXPECT_EQ(InputFileName, in) << c.name;
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.Boxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(boxes.Boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Text, "ファイル " + in + c.box) << c.name;
  }
}

// Binary data and UTF-16 without a byte-order mark are named before
// anything loads; No leaves everything as it was, Yes loads the bytes as
// any file (up to a NUL, and says so).
TEST_F(FileCommands, BinaryDataAndUtf16AreNamedBeforeAnythingLoads) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 rng(7);
  auto random = [&](size_t n, int lowest) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(lowest, 255)(rng));
    return s;
  };
  // A lowest value of 1 keeps NULs out of both strings; withNul then gets exactly one NUL, at byte
  // 100.
  std::string noNul = random(4096, 1), withNul = random(4096, 1);
  withNul[100] = '\0';
  const std::string binary = "テキストではなくバイナリデータのようです。\nこのまま開くと文字化けし、NUL 文字があれば"
                             "その手前までしか読み込まれません。\n\nこのまま開きますか?";
  const std::string utf16 = " のテキストのようです。\nこのまま開くと文字化けし、変換するとテキストが壊れることが"
                            "あります。\n\nこのまま開きますか?";
  struct Case {
    const char* name;
    std::string bytes;
    std::string box;  // after "ファイル <name> は"
    bool nulNotice;   // Yes loads up to a NUL and says so
  };
  // Both UTF-16 cases have a NUL in every other byte, so a Yes load stops at one and adds the
  // notice; the LE text loads "m", the BE text nothing.
  const std::vector<Case> cases = {
      {"random bytes", noNul, binary, false},
      {"random bytes with a NUL", withNul, binary, true},
      {"UTF-16LE", std::string("m\0e\0m\0o\0:\0 \0\xE5\x65\x2C\x67\r\0\n\0", 18),
       " Shift-JIS (コードページ 932) ではなく UTF-16LE" + utf16, true},
      {"UTF-16BE", std::string("\0m\0e\0m\0o\0:\0 \x65\xE5\x67\x2C\0\r\0\n", 18),
       " Shift-JIS (コードページ 932) ではなく UTF-16BE" + utf16, true},
  };
  // An edited file stays open throughout, so every open first meets the save prompt, answered No.
  const std::string first = dir.Path("first.txt");
  OpenFile(first, "first\r\n");
  form->AFEdit2->SetLine(0, "edited\r");
  // First round: No at the file's box must leave everything as it was.
  for (const Case& c : cases) {
    const std::string in = dir.Path("data.bin");
    BoxRecorder boxes;
    boxes.Answers = {mrNo, mrNo};  // the save prompt, then the file
    OpenFile(in, c.bytes);
    ASSERT_EQ(boxes.Boxes.size(), 2u) << c.name;
    EXPECT_EQ(boxes.Boxes[1].Text, "ファイル " + in + " は" + c.box) << c.name;
    EXPECT_EQ(boxes.Boxes[1].Buttons, MsgButtons({mbYes, mbNo})) << c.name;
    EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{"first\r", ""})) << c.name;
    EXPECT_EQ(Rows(form->AFEdit2), (std::vector<std::string>{"edited\r", ""})) << c.name;
    EXPECT_EQ(InputFileName, first) << c.name;
    EXPECT_EQ(Title(), "Sorvelan - " + first + " -> ") << c.name;
  }
  // Second round: Yes loads the bytes as any file.
  for (const Case& c : cases) {
    const std::string in = dir.Path("data.bin");
    BoxRecorder boxes;
    boxes.Answers = {mrNo, mrYes};
    OpenFile(in, c.bytes);
    // With a NUL, a third box follows: the cut-short notice.
    ASSERT_EQ(boxes.Boxes.size(), c.nulNotice ? 3u : 2u) << c.name;
    if (c.nulNotice) {
      EXPECT_NE(boxes.Boxes[2].Text.find("NUL 文字"), std::string::npos) << c.name;
    }
    // The first row: the bytes up to the first line end or NUL.
    const size_t end = c.bytes.find_first_of(std::string("\r\n\0", 3));
    // A line end gives the pane's CR at the row's end; a NUL ends the row without one.
    EXPECT_EQ(form->AFEdit1->GetLine(0), c.bytes.substr(0, end) + (c.bytes[end] == '\0' ? "" : "\r")) << c.name;
    EXPECT_EQ(InputFileName, in) << c.name;
    // Edited again so the next case meets the save prompt too.
    form->AFEdit2->SetLine(0, "edited\r");
  }
}

// The check and the load read the file once between them: a file that
// gives its bytes only once still loads whole.
TEST_F(FileCommands, OpenReadsTheFileOnce) {
  // The file runs 50,000 bytes past kEncodingCheckBytes, so loading it needs bytes beyond the part
  // the check reads.
  std::string text;
  for (int i = 0; text.size() < cp932::kEncodingCheckBytes + 50000; ++i) text += Sjis("行") + std::to_string(i) + "\r\n";
  const std::string in = dir.Path("long.txt");
  WriteAll(in, text);
  BoxRecorder boxes;
  iofaults::Scope faults;
  // The limit lets one pass reach the file's end and no more, so reading the checked opening a
  // second time for the load would run into it.
  iofaults::FailReadsAfter(in, static_cast<long long>(text.size()) + 1);  // one more for the end
  OpenAnswers(in);
  form->FileOpen1->trigger();
  EXPECT_TRUE(boxes.Boxes.empty());
  EXPECT_EQ(InputFileName, in);
  const int rows = form->AFEdit1->GetLinesCount();
  ASSERT_GT(rows, 2);
  // Row n holds "行" followed by n, and the last row is the empty one after the final CR LF. So the
  // second-to-last row's number shows that every row up to it loaded.
  EXPECT_EQ(form->AFEdit1->GetLine(rows - 2), Sjis("行") + std::to_string(rows - 2) + "\r");
}

// A file that looks like another encoding, or like no text, is named in a warning with Yes and No
// before anything loads. No keeps both panes, the names and the title and resets the bar; Yes
// loads the bytes unchanged.
TEST_F(FileCommands, AFileInAnotherEncodingIsNamedBeforeItIsLoaded) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string looks;  // empty: bytes that read as no encoding
  };
  const std::string utf8 = "日本語のメモ\r\n";
  std::mt19937 rng(4);
  std::string high(4096, '\0');
  // 4096 bytes, each from 0x80 to 0xFF, make up the case with no encoding named.
  for (char& c : high) c = static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(rng));
  const std::vector<Case> cases = {
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, "UTF-8 (BOM 付き)"},
      {"UTF-8", utf8, "UTF-8"},
      // "日本語のメモ" CR LF in EUC-JP.
      {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xE1\xA5\xE2\r\n", "EUC-JP"},
      {"bytes 80-FF", high + "\r\n", ""},
  };
  const std::string first = dir.Path("first.txt");
  OpenFile(first, "first\r\n");
  for (const Case& c : cases) {
    const std::string in = dir.Path("other.txt");
    // A named encoding and an unnamed one take different middle parts; the rest of the warning is
    // shared.
    const std::string warning =
        "ファイル " + in + " は Shift-JIS (コードページ 932) " +
        (c.looks.empty() ? std::string("のテキストとして読めません。") : "ではなく " + c.looks + " のテキストのようです。") +
        "\nこのまま開くと文字化けし、変換するとテキストが壊れることがあります。\n\nこのまま開きますか?";
    BoxRecorder boxes;
    // Left: both panes, the names and the title stay.
    form->ProgressBar1->SetPosition(40);
    boxes.Answers = {mrNo};
    OpenFile(in, c.bytes);
    ASSERT_EQ(boxes.Boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Text, warning) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Type, mtWarning) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Buttons, MsgButtons({mbYes, mbNo})) << c.name;
    EXPECT_EQ(Rows(form->AFEdit1), (std::vector<std::string>{"first\r", ""})) << c.name;
    EXPECT_EQ(Rows(form->AFEdit2), Rows(form->AFEdit1)) << c.name;
    EXPECT_EQ(InputFileName, first) << c.name;
    EXPECT_EQ(Title(), "Sorvelan - " + first + " -> ") << c.name;
    EXPECT_EQ(form->ProgressBar1->GetPosition(), 0) << c.name;

    // Opened as it is: the bytes as they are.
    boxes.Answers = {mrYes};
    // Triggered again without a new answer, the open dialog gives the same file, and this time the
    // warning is answered Yes.
    form->FileOpen1->trigger();
    EXPECT_EQ(boxes.Boxes.size(), 2u) << c.name;
    // Every case ends in CR LF and has no earlier line end or NUL. So the first row is every byte
    // but the final LF, with the CR kept.
    EXPECT_EQ(form->AFEdit1->GetLine(0), c.bytes.substr(0, c.bytes.size() - 1)) << c.name;
    EXPECT_EQ(InputFileName, in) << c.name;
    // Reopening the first file restores the starting state for the next case.
    OpenFile(first, "first\r\n");
  }
}

// A missing name gives one box and leaves the names and title empty. Only the bar is reset, and
// the same holds when the dialog is cancelled.
TEST_F(FileCommands, OpenOfAMissingNameSaysSoAndOnlyResetsTheBar) {
  BoxRecorder boxes;
  const std::string missing = dir.Path("missing.txt");
  form->ProgressBar1->SetPosition(40);
  OpenAnswers(missing);
  form->FileOpen1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, missing + "は存在しません");
  EXPECT_EQ(InputFileName, "");
  EXPECT_EQ(Title(), "Sorvelan");
  EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);

  // Cancelled: the bar too, nothing else.
  form->ProgressBar1->SetPosition(40);
  // The hook returning false makes the dialog end as cancelled.
  form->OpenDialog1->ExecuteHook = [](AnsiString&) { return false; };
  form->FileOpen1->trigger();
  EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
  EXPECT_EQ(boxes.Boxes.size(), 1u);
}

// Save with no output name goes through Save As. Cancelling it keeps the name, title and edited
// state; a chosen name becomes the output name, and later saves reuse it without the dialog, so
// saveDialogRuns stays 2.
TEST_F(FileCommands, SaveWithoutAnOutputNameRunsSaveAs) {
  form->AFEdit2->SetLine(0, "text");
  SaveCancels();
  form->FileSave1->trigger();
  EXPECT_EQ(saveDialogRuns, 1);
  EXPECT_EQ(OutputFileName, "");
  EXPECT_EQ(Title(), "Sorvelan");
  EXPECT_TRUE(form->AFEdit2->isEdited());

  const std::string out = dir.Path("out.txt");
  SaveAnswers(out);
  form->FileSave1->trigger();
  EXPECT_EQ(OutputFileName, out);
  EXPECT_EQ(Title(), "Sorvelan -  -> " + out);
  // A row without CR is written with no line end added.
  EXPECT_EQ(ReadAll(out), "text");
  EXPECT_FALSE(form->AFEdit2->isEdited());

  // Later saves write to that name without asking.
  form->AFEdit2->SetLine(0, "more");
  form->FileSave1->trigger();
  EXPECT_EQ(saveDialogRuns, 2);
  EXPECT_EQ(ReadAll(out), "more");
}

// Save As may write over the input file, but plain Save refuses an output name equal to the input
// name: it writes nothing and leaves the text edited.
TEST_F(FileCommands, SaveRefusesTheInputNameButSaveAsWritesOverIt) {
  BoxRecorder boxes;
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "abc\r\n");
  form->AFEdit2->SetLine(0, "changed\r");
  SaveAnswers(in);
  form->FileSaveAs1->trigger();  // no same-name test here
  EXPECT_EQ(ReadAll(in), "changed\r\n");
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> " + in);

  form->AFEdit2->SetLine(0, "again\r");
  form->FileSave1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "出力ファイルは入力ファイルと同名にはできません");
  EXPECT_EQ(ReadAll(in), "changed\r\n");
  EXPECT_TRUE(form->AFEdit2->isEdited());
}

TEST_F(FileCommands, SaveComparesNamesExactly) {
  const std::string in = dir.Path("Name.txt");
  const std::string out = dir.Path("name.txt");
  OpenFile(in, "x\r\n");
  SaveAnswers(out);
  form->FileSaveAs1->trigger();
  form->AFEdit2->SetLine(0, "y\r");
  form->FileSave1->trigger();
  EXPECT_EQ(ReadAll(out), "y\r\n");
  EXPECT_EQ(ReadAll(in), "x\r\n");
}

// New empties both panes but keeps both file names. The title drops the input name, and a later
// Save writes to the kept output name.
TEST_F(FileCommands, NewEmptiesBothPanesAndKeepsTheOutputName) {
  const std::string in = dir.Path("in.txt");
  const std::string out = dir.Path("out.txt");
  OpenFile(in, "a\r\nb\r\n");
  SaveAnswers(out);
  form->FileSaveAs1->trigger();
  form->FileNew1->trigger();
  EXPECT_EQ(Rows(form->AFEdit1), std::vector<std::string>{""});
  EXPECT_EQ(Rows(form->AFEdit2), std::vector<std::string>{""});
  EXPECT_EQ(Title(), "Sorvelan - ->" + out);
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(OutputFileName, out);
  // Save then writes the new text to the last output name.
  form->AFEdit2->SetLine(0, "new");
  form->FileSave1->trigger();
  EXPECT_EQ(ReadAll(out), "new");
}

// Cancel at the save prompt ends New and Open alike before anything changes. The prompt is titled
// 情報 and offers Yes, No and Cancel.
TEST_F(FileCommands, SavePromptCancelChangesNothing) {
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "a\r\n");
  form->AFEdit2->SetLine(0, "edited\r");
  BoxRecorder boxes;
  boxes.Answers = {mrCancel, mrCancel};
  form->FileNew1->trigger();
  OpenAnswers(dir.Path("other.txt"));
  form->FileOpen1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 2u);
  EXPECT_EQ(boxes.Boxes[0].Text, "編集中のテキストを保存しますか");
  EXPECT_EQ(boxes.Boxes[0].Title, "情報");
  EXPECT_EQ(boxes.Boxes[0].Buttons, MsgButtons({mbYes, mbNo, mbCancel}));
  EXPECT_EQ(form->AFEdit2->GetLine(0), "edited\r");
  EXPECT_EQ(InputFileName, in);
  EXPECT_EQ(Title(), "Sorvelan - " + in + " -> ");
}

// The prompt depends only on the edited flag: a fresh form asks nothing.
TEST_F(FileCommands, SavePromptComesOnlyForEditedText) {
  BoxRecorder boxes;
  form->FileNew1->trigger();
  EXPECT_TRUE(boxes.Boxes.empty());
  form->AFEdit2->SetLine(0, "x");
  boxes.Answers = {mrNo};
  form->FileNew1->trigger();
  EXPECT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(Rows(form->AFEdit2), std::vector<std::string>{""});
}

// Yes at the prompt runs Save As. Cancelling it ends Open and New alike, so the edits and the
// input name stay; saveDialogRuns counts one dialog for each command.
TEST_F(FileCommands, SavePromptYesWithACancelledSaveAsEndsTheCommand) {
  const std::string in = dir.Path("in.txt");
  OpenFile(in, "a\r\n");
  const std::string other = dir.Path("other.txt");
  WriteAll(other, "other\r\n");
  form->AFEdit2->SetLine(0, "edited\r");
  BoxRecorder boxes;
  boxes.DefaultAnswer = mrYes;
  SaveCancels();
  OpenAnswers(other);
  form->FileOpen1->trigger();
  form->FileNew1->trigger();
  EXPECT_EQ(saveDialogRuns, 2);
  EXPECT_EQ(form->AFEdit2->GetLine(0), "edited\r");  // not replaced
  EXPECT_EQ(InputFileName, in);
}

// Yes followed by a Save As into a folder that does not exist shows the write error and ends New
// without emptying the pane.
TEST_F(FileCommands, SavePromptYesWithAFailedWriteEndsTheCommand) {
  form->AFEdit2->SetLine(0, "edited");
  BoxRecorder boxes;
  boxes.Answers = {mrYes};
  SaveAnswers(dir.Path("no/such/folder/out.txt"));
  form->FileNew1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 2u);  // the question, then the error
  EXPECT_EQ(boxes.Boxes[1].Title, "Sorvelan");
  EXPECT_EQ(form->AFEdit2->GetLine(0), "edited");
}

// Yes runs the Save As dialog even when an output name is set. The text goes to the new name,
// which replaces the output name, and the earlier file keeps its content.
TEST_F(FileCommands, SavePromptYesAlwaysSavesAsEvenWithAnOutputName) {
  const std::string out = dir.Path("out.txt");
  const std::string second = dir.Path("second.txt");
  SaveAnswers(out);
  form->AFEdit2->SetLine(0, "one");
  form->FileSaveAs1->trigger();
  form->AFEdit2->SetLine(0, "two");
  BoxRecorder boxes;
  boxes.Answers = {mrYes};
  SaveAnswers(second);
  form->FileNew1->trigger();
  EXPECT_EQ(ReadAll(second), "two");
  EXPECT_EQ(ReadAll(out), "one");
  EXPECT_EQ(OutputFileName, second);
  EXPECT_EQ(Rows(form->AFEdit2), std::vector<std::string>{""});
}

// The failure box names the path it could not write, and the text stays edited so it can be saved
// again.
TEST_F(FileCommands, AFailedWriteIsShownAndTheProgramGoesOn) {
  BoxRecorder boxes;
  form->AFEdit2->SetLine(0, "x");
  SaveAnswers(dir.Path("no/such/folder/out.txt"));
  form->FileSaveAs1->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Title, "Sorvelan");
  EXPECT_NE(boxes.Boxes[0].Text.find("no/such/folder/out.txt"), std::string::npos);
  EXPECT_TRUE(form->AFEdit2->isEdited());
}

// Save As and Save whose folder flush fails after the rename say that the
// text is in the file but unconfirmed, and keep it edited.
TEST_F(FileCommands, AnUnconfirmedSaveIsShownAndKeepsTheTextEdited) {
  const std::string out = dir.Path("out.txt");
  const std::string shown = "ファイル " + out + " に書き込みましたが、ディスクへの書き込みを確認できません";
  SaveAnswers(out);
  iofaults::Scope faults;
  // Sync calls on the test folder fail, while the writes themselves do not.
  iofaults::FailSyncs(dir.Root());
  // Save As runs first so that Save then has an output name and writes without a dialog; both must
  // give the same error box.
  for (QAction* way : {form->FileSaveAs1, form->FileSave1}) {
    BoxRecorder boxes;
    form->AFEdit2->SetLine(0, way == form->FileSave1 ? "second" : "first");
    way->trigger();
    ASSERT_EQ(boxes.Boxes.size(), 1u) << way->text().toStdString();
    EXPECT_EQ(boxes.Boxes[0].Text, shown);
    EXPECT_EQ(boxes.Boxes[0].Type, mtError);
    EXPECT_EQ(ReadAll(out), way == form->FileSave1 ? "second" : "first");
    EXPECT_TRUE(form->AFEdit2->isEdited());
  }
}

// A file its user may not write is refused by every way of saving, as an
// ordinary user sees it (root may write any file), and stays as it was.
TEST_F(FileCommands, AReadOnlyFileIsRefusedBySaveSaveAsAndCtrlS) {
  ::chmod(dir.Root().c_str(), 0755);
  // With the root folder opened to 0755 just before, the ordinary user can reach this folder. The
  // folder belongs to that user, so only the file's 0444 mode stands in the way of a save.
  const std::string folder = dir.Path("own");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), asuser::kUser, asuser::kUserGroup), 0);
  const std::string out = folder + "/out.txt";
  WriteAll(out, "old\r\n");
  ASSERT_EQ(::chown(out.c_str(), asuser::kUser, asuser::kUserGroup), 0);
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  form->AFEdit2->SetLine(0, "edited");
  // Ctrl+S goes through the active window's shortcuts.
  form->show();
  form->activateWindow();
  QApplication::processEvents();
  if (!form->isActiveWindow()) QApplication::setActiveWindow(form.get());

  // The saves run as the ordinary user. Their boxes and edited states are gathered into one
  // string, returned in Output and checked after the run.
  const asuser::Result r = asuser::Run([&] {
    BoxRecorder boxes;
    std::string seen;
    auto note = [&](const char* way) {
      seen += way;
      for (const auto& b : boxes.Boxes) seen += " [" + b.Title + "] " + b.Text;
      seen += form->AFEdit2->isEdited() ? "\n" : " (no longer edited)\n";
      boxes.Boxes.clear();
    };
    SaveAnswers(out);
    form->FileSaveAs1->trigger();
    note("Save As");
    form->FileSave1->trigger();
    note("Save");
    // The shortcut path, as a real Ctrl+S takes it.
    qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_S, Qt::ControlModifier, QString(), false, 1);
    note("Ctrl+S");
    return seen;
  });
  form->hide();
  // Skipped, with asuser's reason, when the ordinary-user run is not possible.
  if (!r.Skipped.empty()) GTEST_SKIP() << r.Skipped;
  EXPECT_EQ(r.Failure, "");
  const std::string refused = " [Sorvelan] ファイル " + out + " を作成できません\n";
  // All three ways get the same box, and none ends the edited state, since "(no longer edited)"
  // never appears.
  EXPECT_EQ(r.Output, "Save As" + refused + "Save" + refused + "Ctrl+S" + refused);
  EXPECT_EQ(ReadAll(out), "old\r\n");
  struct stat st;
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // The mode is still 0444, so no save changed the file's permissions to write it.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // The folder holds only the file itself, so no refused save leaves another file beside it.
  EXPECT_EQ(std::filesystem::directory_iterator(folder)->path(), out);  // nothing beside it
}

// A missing page gives a box naming it. Once the page exists, Help shows it in a viewer, and a
// second trigger reuses that same viewer.
TEST_F(FileCommands, HelpOpensTheProgramsHelpPageInOneViewer) {
  // The program here is the test runner; its help page is made beside it.
  const AnsiString page = ChangeFileExt(ExeName(), ".hlp");
  BoxRecorder boxes;
  QFile::remove(QString::fromStdString(page));
  form->findChild<QAction*>("SorvelanHelp")->trigger();
  ASSERT_EQ(boxes.Boxes.size(), 1u);  // the viewer reports the missing file
  EXPECT_NE(boxes.Boxes[0].Text.find(page), std::string::npos);

  const std::string html = "<html><body><h1>ヘルプ</h1><p>本文</p></body></html>";
  WriteAll(page, html);
  // Skipped when the test runner's folder cannot be written.
  if (ReadAll(page) != html) GTEST_SKIP() << "the test program's folder cannot be written: " << page;
  form->findChild<QAction*>("SorvelanHelp")->trigger();
  THelpViewer* viewer = form->HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_NE(viewer->Browser->toPlainText().toStdString().find("本文"), std::string::npos);
  form->findChild<QAction*>("SorvelanHelp")->trigger();
  EXPECT_EQ(form->HelpViewer(), viewer);
  // Still one viewer among the form's children after two triggers.
  EXPECT_EQ(form->findChildren<THelpViewer*>().size(), 1);
  QFile::remove(QString::fromStdString(page));
  viewer->close();
}

// The viewer turns a line break of the page into a space, which Japanese
// text must not show: no break may stand between two non-ASCII characters.
TEST(HelpPage, NoLineBreakInsideJapaneseText) {
  // SORVELAN_SOURCE_DIR is supplied by the build; the page is read from the source tree, not from
  // beside the test runner.
  const std::string page = ReadAll(SORVELAN_SOURCE_DIR "/resources/sorvelan.hlp");
  ASSERT_FALSE(page.empty());
  int line = 1;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\n') continue;
    ++line;
    const bool before = i > 0 && static_cast<unsigned char>(page[i - 1]) >= 0x80;
    const bool after = i + 1 < page.size() && static_cast<unsigned char>(page[i + 1]) >= 0x80;
    // A LF with a byte of 0x80 or more on both sides fails. The line counter is raised before the
    // check, so it reports the line that begins after the break.
    EXPECT_FALSE(before && after) << "line " << line;
  }
}

}  // namespace
