// Keeps the input that reaches the program's windows from the end of a read
// of the X clipboard until the message box that the read leads to (an error,
// a text that lost characters) has closed. Such a box blocks the other
// windows, and the toolkit drops the keys and requests to close that reach a
// blocked window, as it would those typed while the read ran: kept here,
// they reach their windows after the box, in the order they were typed and
// before anything typed later. Private to platform/qt.
#pragma once

// Called on the GUI thread right after a read that a box is to follow,
// before anything can show it. Takes the keys and window manager's requests
// to close for the program's windows of this moment, from those queued now
// until the windows that were modal now are so again (at once when no box
// showed), and then hands them to the same windows. Does nothing off X.
void KeepInputThroughBoxAfterClipboardRead();
