// Selection text, deletion, copy and cut of the editor control.
#include <functional>
#include <utility>

#include "tests/editor/ClipEditFixture.h"

namespace {

using RowList = std::vector<std::string>;

class SelTextTest : public ClipEditTest {};

// Row copies join a row without a trailing CR to the row after it and turn each CR into CRLF; a
// final empty row adds nothing. For example {"abc", "def\r", ""} gives "abcdef\r\n", and a lone
// empty row gives an empty string.
TEST_F(SelTextTest, CopyOfAllRowsPutsLinesWithCrLf) {
  struct Case {
    const char* name;
    RowList rows;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ends with the empty row", {"a\r", "b\r", ""}, "a\r\nb\r\n"},
      {"last row without CR", {"a\r", "b\r", "c"}, "a\r\nb\r\nc"},
      {"soft rows joined", {"abc", "def\r", ""}, "abcdef\r\n"},
      {"blank line kept", {"a\r", "\r", "b\r", ""}, "a\r\n\r\nb\r\n"},
      {"one empty row", {""}, ""},
  };
  for (const Case& c : cases) {
    SetRows(c.rows);
    // Selects from row 0 through the last row, so the trailing empty row is inside the selection
    // too.
    SelectRows(0, edit->GetLinesCount() - 1);
    // false asks for the text form of the copy; the display form, with indent and tabs expanded,
    // is checked in DisplayCopyExpandsTabsAndIndent.
    edit->SelectAreaCopy(false);
    EXPECT_EQ(ClipboardBytes(), c.expected) << c.name;
    // GetSelText must give exactly the bytes that went to the clipboard.
    EXPECT_EQ(edit->GetSelText(), c.expected) << c.name;
  }
}

// Compares raw bytes rather than strings, so an extra terminator or a changed line end would fail
// the size check.
TEST_F(SelTextTest, WholeTextBytesAreExact) {
  SetRows({"a\r", "b\r", ""});
  SelectRows(0, 2);
  edit->SelectAreaCopy(false);
  const std::string bytes = ClipboardBytes();
  const std::vector<int> expected = {0x61, 0x0D, 0x0A, 0x62, 0x0D, 0x0A};
  // ASSERT stops the test on a size mismatch, so the loop below never reads past the end of bytes.
  ASSERT_EQ(bytes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << i;
}

// A point selection over rows and the text it gives.
struct PointCase {
  const char* name;
  RowList rows;
  // A TPoint is column then row: {4, 0} is column 4 of row 0.
  TPoint start, end;
  std::string expected;
};

// The end column is exclusive: {1,0} to {4,0} over "abcdef" takes columns 1 to 3, "bcd". Ending at
// column 0 of the next row, or one column past the CR cell, takes the CR and gives it as CRLF. A
// backwards selection gives the same text as the forward one.
TEST_F(SelTextTest, PointSelectionText) {
  const std::vector<PointCase> cases = {
      {"inside one row", {"abcdef\r", ""}, {1, 0}, {4, 0}, "bcd"},
      {"to column 0 of the next row includes the CR", {"ab\r", "cd\r", ""}, {1, 0}, {0, 1}, "b\r\n"},
      {"past the CR cell", {"ab\r", ""}, {0, 0}, {3, 0}, "ab\r\n"},
      {"across rows", {"ab\r", "cd\r", "ef\r"}, {1, 0}, {1, 2}, "b\r\ncd\r\ne"},
      {"selected backwards", {"abcdef\r"}, {4, 0}, {1, 0}, "bcd"},
      {"double-byte text", {"\x82\xA0\x82\xA2\r"}, {2, 0}, {4, 0}, "\x82\xA2"},
  };
  for (const PointCase& c : cases) {
    SetRows(c.rows);
    SelectPoints(c.start, c.end);
    // In the double-byte case columns count bytes, so columns 2 to 4 are the third and fourth
    // bytes of the row.
    EXPECT_EQ(edit->GetSelText(), c.expected) << c.name;
  }
}

// A point selection keeps every byte, so cutting it and pasting it back gives
// the row again.
TEST_F(SelTextTest, PointSelectionKeepsTrailingBlanks) {
  const std::vector<PointCase> cases = {
      {"blank and tab inside a row", {"ab \tcd\r", ""}, {1, 0}, {4, 0}, "b \t"},
      {"to the end of a last row", {"ab  "}, {1, 0}, {4, 0}, "b  "},
      {"to the CR of a row", {"ab  \r", ""}, {0, 0}, {4, 0}, "ab  "},
      {"across rows", {"a \r", "b \r", ""}, {0, 0}, {2, 1}, "a \r\nb "},
  };
  for (const PointCase& c : cases) {
    SetRows(c.rows);
    SelectPoints(c.start, c.end);
    EXPECT_EQ(edit->GetSelText(), c.expected) << c.name;
    // Snapshots the rows before the cut, so the paste can be checked to restore them exactly,
    // trailing blanks and tabs included.
    const RowList before = Rows();
    // The cut goes through the control's message handling, as a menu command or shortcut would.
    edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardBytes(), c.expected) << c.name;
    // The paste puts the clipboard text back where the cut removed it, so the rows must equal the
    // snapshot.
    edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Rows(), before) << c.name;
  }
}

// The last line of a file need not end in a line end; its blanks are text
// all the same: all of it goes to the clipboard, and cutting every row then
// pasting them gives the file back.
TEST_F(SelTextTest, CutOfAllRowsKeepsBlanksAtTheEndOfTheFile) {
  // Each file ends in blanks or tabs with no line end, either after a CRLF row or on its only row.
  const std::vector<std::string> files = {"A\r\n   ", "A\r\nB  ", "A   ", "A\r\n\t\t"};
  for (const std::string& file : files) {
    TStringStream in(file);
    // Loading through a stream makes the rows come from the control's own line splitting rather
    // than from SetRows.
    edit->LoadFromStream(&in, TConvMode());
    edit->SelectAll();
    edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardBytes(), file);
    // After cutting everything, one empty row remains; the control is never left with zero rows.
    EXPECT_EQ(Rows(), RowList{""}) << file;
    edit->Perform(WM_PASTE, 0, 0);
    TStringStream out;
    edit->SaveToStream(&out, TConvMode());
    // Saving after the paste must give back the file's bytes, so the trailing blanks survived both
    // the clipboard and the line splitting.
    EXPECT_EQ(out.DataString(), file);
  }
}

TEST_F(SelTextTest, RangeTextExplicitEnds) {
  SetRows({"abc\r", "de\r", "f"});
  // Equal start and end points give an empty string.
  EXPECT_EQ(edit->GetRangeText(TPoint(0, 0), TPoint(0, 0), false), "");
  // An end before column 0 stands for the whole row.
  EXPECT_EQ(edit->GetRangeText(TPoint(1, 0), TPoint(-1, 1), false), "bc\r\nde\r\n");
  // The last row has no CR, so the whole-row end gives only its text, "f", in the text form.
  EXPECT_EQ(edit->GetRangeText(TPoint(0, 2), TPoint(-1, 2), false), "f");
  // Display form: one entry per row, each with its line end.
  EXPECT_EQ(edit->GetRangeText(TPoint(0, 2), TPoint(-1, 2), true), "f\r\n");
}

// Display copy writes each row's indent as blanks and expands tabs to the tab size, counting
// columns from the start of the indented row.
TEST_F(SelTextTest, DisplayCopyExpandsTabsAndIndent) {
  SetStyledRows({{"a\tb\r", 2}, {"\tc\r", 0}, {""}});
  edit->SetTabSize(4);
  struct Case {
    const char* name;
    bool rows;
    TPoint start, end;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // Indent 2, "a" and a tab to the next stop (3 cells), then "b".
      {"row selection", true, {0, 0}, {0, 1}, "  a   b\r\n    c\r\n"},
      // From display column 3 (inside the tab): the head becomes blanks; the
      // end row is cut after its tab.
      {"from inside the first row", false, {3, 0}, {4, 1}, "      b\r\n    \r\n"},
  };
  for (const Case& c : cases) {
    // Drops any row selection left from the previous case. The empty point selection at {0,0} then
    // collapses any earlier point selection, so each case starts with nothing selected.
    edit->FSelArea->RowReset();
    SelectPoints({0, 0}, {0, 0});
    if (c.rows)
      SelectRows(c.start.y, c.end.y);
    else
      SelectPoints(c.start, c.end);
    // true asks for the display form of the copy.
    edit->SelectAreaCopy(true);
    EXPECT_EQ(ClipboardBytes(), c.expected) << c.name;
  }
}

// FClipLines and FClipAttrs keep a private copy of the copied rows together with their attributes.
// Only a text-form row copy fills them.
TEST_F(SelTextTest, PrivateRowCopyFollowsTheKindOfCopy) {
  SetStyledRows({{"a\r", 3, clRed}, {"b\r", 0, clBlue}, {""}});
  SelectRows(0, 1);
  edit->SelectAreaCopy(false);
  // ASSERT before indexing, so Get(0) and GetItem(1) never run on a short list.
  ASSERT_EQ(edit->FClipLines->Count(), 2);
  EXPECT_EQ(edit->FClipLines->Get(0), "a\r");
  EXPECT_EQ(edit->FClipAttrs->GetItem(0)->Indent, 3);
  EXPECT_EQ(edit->FClipAttrs->GetItem(0)->TextColor, clRed);
  // Row 1 has no column attributes, so its entry holds nullptr.
  EXPECT_EQ(edit->FClipAttrs->GetItem(1)->ColAttrs, nullptr);

  edit->SelectAreaCopy(true);  // display form leaves it
  EXPECT_EQ(edit->FClipLines->Count(), 2);

  // Drops the row selection, so the point selection below is the one that gets copied.
  edit->FSelArea->RowReset();
  SelectPoints({0, 1}, {1, 1});
  edit->SelectAreaCopy(false);  // a point selection empties it
  EXPECT_EQ(edit->FClipLines->Count(), 0);
  EXPECT_EQ(edit->FClipAttrs->Count(), 0);
}

// With nothing selected, the copy leaves the clipboard's earlier text untouched and the selection
// text is empty.
TEST_F(SelTextTest, NothingSelectedCopiesNothing) {
  SetRows({"abc\r", ""});
  Clipboard()->SetTextBuf("keep");
  edit->SelectAreaCopy(false);
  EXPECT_EQ(Clipboard()->GetAsText(), "keep");
  EXPECT_EQ(edit->GetSelText(), "");
}

// Start and end are display columns, and these include the indent. With indent 2, columns 3 to 5
// cover text characters 1 and 2, "bc". A start inside the indent counts as column 0 of the text. A
// range that lies wholly inside the indent cuts nothing and leaves the row unchanged.
TEST_F(SelTextTest, CutRemovesExactlyTheSelectedBytes) {
  struct Case {
    const char* name;
    StyledRow row;
    TPoint start, end;  // display columns
    std::string cut, left;
  };
  const std::vector<Case> cases = {
      {"plain row", {"abcdef\r"}, {1, 0}, {3, 0}, "bc", "adef\r"},
      {"indented row", {"abcdef\r", 2}, {3, 0}, {5, 0}, "bc", "adef\r"},
      {"to the row end", {"abcdef\r", 2}, {5, 0}, {8, 0}, "def", "abc\r"},
      // A start inside the indent counts as the first character.
      {"from inside the indent", {"abcdef\r", 4}, {1, 0}, {6, 0}, "ab", "cdef\r"},
      {"whole indent only", {"abc\r", 4}, {0, 0}, {3, 0}, "", "abc\r"},
  };
  for (const Case& c : cases) {
    SetStyledRows({c.row, {""}});
    SelectPoints(c.start, c.end);
    edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(Clipboard()->GetAsText(), c.cut) << c.name;
    EXPECT_EQ(edit->GetLine(0), c.left) << c.name;
    // After a cut, no point selection remains.
    EXPECT_FALSE(edit->FSelArea->isPointAble()) << c.name;
  }
}

// The row text comes back whole after the cut and paste, although the cut began inside the indent.
TEST_F(SelTextTest, CutFromIndentThenPasteRestoresRow) {
  SetStyledRows({{"abcdef\r", 4}, {"next\r"}, {""}});
  SelectPoints({1, 0}, {6, 0});
  edit->Perform(WM_CUT, 0, 0);
  edit->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Rows(), (RowList{"abcdef\r", "next\r", ""}));
}

// Cutting from column 1 of row 0 to column 2 of row 2 joins "a" with the tail "i\r". The caret
// lands at the cut start, {1,0}, and OnDisSelect fires. A single Undo restores all three rows, so
// the cut is one undo step.
TEST_F(SelTextTest, CutAcrossRowsJoinsThem) {
  SetRows({"abc\r", "def\r", "ghi\r", ""});
  SelectPoints({1, 0}, {2, 2});
  bool disSelect = false;
  edit->OnDisSelect = [&](TObject*) { disSelect = true; };
  edit->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Clipboard()->GetAsText(), "bc\r\ndef\r\ngh");
  EXPECT_EQ(Rows(), (RowList{"ai\r", ""}));
  EXPECT_EQ(edit->FCaret, TPoint(1, 0));
  EXPECT_TRUE(disSelect);

  edit->Undo();
  EXPECT_EQ(Rows(), (RowList{"abc\r", "def\r", "ghi\r", ""}));
}

// Rows first to last selected in the margin, and the rows an action leaves.
struct RowRangeCase {
  const char* name;
  RowList rows;
  int first, last;
  RowList expected;
};

// Deleting rows removes them whole; deleting every row leaves one empty row. A backwards range (2
// to 0) covers the same rows as a forward one.
TEST_F(SelTextTest, RowDeletionKeepsOneRow) {
  const std::vector<RowRangeCase> cases = {
      {"middle rows", {"a\r", "b\r", "c\r", ""}, 1, 2, {"a\r", ""}},
      {"up to the last row", {"a\r", "b\r", "c"}, 1, 2, {"a\r", ""}},
      {"every row", {"a\r", "b\r", ""}, 0, 2, {""}},
      {"selected backwards", {"a\r", "b\r", "c\r", ""}, 2, 0, {""}},
      // A selection left reaching past the text is cut to the text.
      {"past the last row", {"a\r", "b\r", ""}, 1, 9, {"a\r", ""}},
  };
  for (const RowRangeCase& c : cases) {
    SetRows(c.rows);
    SelectRows(c.first, c.last);
    edit->SelectAreaDel();
    EXPECT_EQ(Rows(), c.expected) << c.name;
    // After the deletion, no row selection remains.
    EXPECT_FALSE(edit->FSelArea->isRowAble()) << c.name;
    EXPECT_GE(edit->GetLinesCount(), 1) << c.name;
  }
}

// When a row selection and a point selection both exist, both the selection text and the deletion
// use the point selection. Only "fg" goes.
TEST_F(SelTextTest, PointSelectionTakesPrecedence) {
  SetRows({"abcd\r", "efgh\r", ""});
  SelectRows(0, 1);
  SelectPoints({1, 1}, {3, 1});
  EXPECT_EQ(edit->GetSelText(), "fg");
  edit->SelectAreaDel();
  EXPECT_EQ(Rows(), (RowList{"abcd\r", "eh\r", ""}));
}

// Points beyond the text (row 12 of four rows) delete nothing and leave the rows as they were.
TEST_F(SelTextTest, DeleteWithStalePointsStaysInsideText) {
  SetRows({"abc\r", "def\r", "ghi\r", ""});
  // Points left behind by text that is gone.
  SelectPoints({7, 12}, {7, 12});
  // Records the undo group counter, to check that the deletion opens a new group.
  const int group = edit->FUndoGroup;
  edit->SelectAreaDel();
  EXPECT_EQ(Rows(), (RowList{"abc\r", "def\r", "ghi\r", ""}));
  EXPECT_GT(edit->FUndoGroup, group);
  EXPECT_TRUE(edit->isEdited());  // still one undo step, as typed deletions
  // The caret must end inside the text, on a row below GetLinesCount.
  EXPECT_LT(edit->FCaret.y, edit->GetLinesCount());

  SetRows({"abc\r", ""});
  // An end on row 9 of two rows is cut back to the text end. Everything from column 1 goes,
  // leaving only "a" with no CR and no other row.
  SelectPoints({1, 0}, {2, 9});
  edit->SelectAreaDel();
  EXPECT_EQ(Rows(), (RowList{"a"}));
}

// SelectAll replaces a point selection with a row selection of rows 0 to 2. Copying and clearing
// it then behave as they do for any row selection.
TEST_F(SelTextTest, SelectAllCollapsesPointSelection) {
  SetRows({"abc\r", "def\r", ""});
  SelectPoints({1, 0}, {2, 0});
  int selects = 0;
  edit->OnSelect = [&](TObject*) { ++selects; };
  edit->SelectAll();
  EXPECT_FALSE(edit->FSelArea->isPointAble());
  EXPECT_EQ(edit->FSelArea->GetStartRow(), 0);
  EXPECT_EQ(edit->FSelArea->GetEndRow(), 2);
  EXPECT_EQ(edit->GetSelText(), "abc\r\ndef\r\n");

  // WM_COPY and WM_CLEAR act on this row selection just as the direct calls do.
  edit->Perform(WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardBytes(), "abc\r\ndef\r\n");
  edit->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(Rows(), (RowList{""}));
}

// With read-only set, WM_CUT and WM_CLEAR change nothing: the clipboard keeps "before", the rows
// stay and the point selection stays. WM_COPY still copies. WM_UNDO is ignored while read-only,
// and once read-only is off it undoes SetLine back to "abc\r".
TEST_F(SelTextTest, ReadOnlyPaneOnlyCopies) {
  SetRows({"abc\r", "def\r", ""});
  edit->SetReadOnly(true);
  SelectPoints({0, 0}, {2, 0});
  Clipboard()->SetTextBuf("before");
  edit->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Clipboard()->GetAsText(), "before");
  edit->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(Rows(), (RowList{"abc\r", "def\r", ""}));
  EXPECT_TRUE(edit->FSelArea->isPointAble());

  edit->Perform(WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard()->GetAsText(), "ab");

  edit->SetReadOnly(false);
  edit->SetLine(0, "xyz\r");
  edit->SetReadOnly(true);
  edit->Perform(WM_UNDO, 0, 0);
  EXPECT_EQ(edit->GetLine(0), "xyz\r");
  edit->SetReadOnly(false);
  edit->Perform(WM_UNDO, 0, 0);
  EXPECT_EQ(edit->GetLine(0), "abc\r");
}

// SelAreaLeftSpaceToIndent removes a row's leading blanks and adds their width, with tabs expanded
// at tab size 4, to the row's indent. Two spaces then a tab reach column 4. A tab after indent 2
// goes to the next stop, 4. Spaces add to an existing indent: 3 + 2 = 5.
TEST_F(SelTextTest, LeadingBlanksBecomeIndent) {
  struct Case {
    const char* name;
    StyledRow row;
    int wrap;
    std::string text;
    int indent;
  };
  // The wrap cases fit an upper bound of the wrap column minus 8: wrap 10 allows an indent of 2,
  // and wrap 4 allows none. In both cases the blanks are still removed from the text.
  const std::vector<Case> cases = {
      {"spaces and a tab", {"  \tx\r"}, 60, "x\r", 4},
      {"limited by the wrap column", {"        x\r"}, 10, "x\r", 2},
      {"added to an indent", {"  x\r", 3}, 60, "x\r", 5},
      {"tab after an indent", {"\tx\r", 2}, 60, "x\r", 4},
      {"no blanks", {"x\r", 1}, 60, "x\r", 1},
      {"wrap column below 8", {" x\r"}, 4, "x\r", 0},
  };
  edit->SetTabSize(4);
  for (const Case& c : cases) {
    SetStyledRows({c.row, {""}});
    // The wrap column is set for each case before the conversion, because it bounds the new
    // indent.
    edit->SetWrapPos(0, c.wrap);
    SelectRows(0, 0);
    edit->SelAreaLeftSpaceToIndent();
    EXPECT_EQ(edit->GetLine(0), c.text) << c.name;
    EXPECT_EQ(edit->GetLinesAttr(0)->Indent, c.indent) << c.name;
  }
}

// A point selection ending on row 1 covers rows 0 and 1; both rows change and row 2 stays. One
// Undo restores both the text and the indent, so the conversion is a single undo step.
TEST_F(SelTextTest, LeadingBlanksToIndentIsOneUndoStep) {
  SetRows({" a\r", "  b\r", "c\r", ""});
  SelectPoints({0, 0}, {1, 1});  // rows 0 and 1
  edit->SelAreaLeftSpaceToIndent();
  EXPECT_EQ(Rows(), (RowList{"a\r", "b\r", "c\r", ""}));
  EXPECT_EQ(edit->GetLinesAttr(1)->Indent, 2);
  edit->Undo();
  EXPECT_EQ(Rows(), (RowList{" a\r", "  b\r", "c\r", ""}));
  EXPECT_EQ(edit->GetLinesAttr(1)->Indent, 0);
}

// Rows selected in the margin leave the caret at the start of the row after
// them; text typed or pasted then takes the rows' place.
TEST_F(SelTextTest, TextReplacesRowsSelectedInTheMargin) {
  // The expected rows show the selected rows removed and "x" inserted at the start of the row
  // after them. In the middle-row case "x" joins "d", giving "xd". When that row lies past the
  // text, "x" becomes the final row.
  const std::vector<RowRangeCase> cases = {
      {"last row", {"a\r", "bc"}, 1, 1, {"a\r", "x"}},
      {"last two rows", {"a\r", "b\r", "c"}, 1, 2, {"a\r", "x"}},
      {"every row", {"a\r", "bc"}, 0, 1, {"x"}},
      {"middle row", {"a\r", "bc\r", "d"}, 1, 1, {"a\r", "xd"}},
  };
  // Three input paths share the same cases: a keystroke, a clipboard paste and SetSelText.
  const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
      {"typed", [this] { edit->KeyInput("x"); }},
      {"pasted",
       [this] {
         Clipboard()->SetTextBuf("x");
         edit->Perform(WM_PASTE, 0, 0);
       }},
      {"set as selection text", [this] { edit->SetSelText("x"); }},
  };
  for (const auto& [how, input] : inputs) {
    for (const RowRangeCase& c : cases) {
      SetRows(c.rows);
      SelectRows(c.first, c.last);
      // Places the caret where a margin selection leaves it, at column 0 of the row after the last
      // selected row. For the last-row cases this row lies one past the text.
      edit->FCaret = TPoint(0, c.last + 1);
      input();
      EXPECT_EQ(Rows(), c.expected) << how << ": " << c.name;
    }
  }
}

// SetSelText replaces the selected columns 1 to 3, "bcd", with "XY".
TEST_F(SelTextTest, SetSelTextReplacesSelection) {
  SetRows({"abcdef\r", ""});
  SelectPoints({1, 0}, {4, 0});
  edit->SetSelText("XY");
  EXPECT_EQ(Rows(), (RowList{"aXYef\r", ""}));
}

}  // namespace
