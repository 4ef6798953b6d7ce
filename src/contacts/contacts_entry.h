#pragma once

namespace kd {

class Navigator;

// The contact book as other areas and the shell see it: the one header of
// this folder they may include.

// Tells the registry how to make the contact book (frmAddressBook) and its
// index card (frmIndexCard).
void RegisterContactsWindows(Navigator& shell);

// Opens stored contact n (a record number of the contact file) on the index
// card: the contact book is shown and serves the request as it comes up.
void OpenContact(Navigator& shell, int recordNumber);

} // namespace kd
