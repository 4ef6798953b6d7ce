#pragma once

class QWidget;

namespace kd {

class Shell;

// What other windows may ask of the contact book.

// Registers the contact book and its index card with the window registry.
void RegisterContactWindows(Shell& shell);

// Opens stored contact n (a record number of the contact file) on the index
// card: the contact book is shown and serves the request as it comes up.
void OpenContact(Shell& shell, int recordNumber);

} // namespace kd
