/*
 * Links the rest of the program to the contact book by registering makers for its two windows and
 * by leaving open requests in the shared AppState.
 */
#include "contacts/contacts_entry.h"

#include "frm_address_book.h"
#include "frm_index_card.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

namespace kd {

void RegisterContactsWindows(Navigator& shell) {
    WindowRegistry& w = shell.windows();
    // The makers keep a reference to the shell, so it must outlive their use.
    w.registerSingle(win::Contacts, [&shell] { return new frmAddressBook(shell); });
    w.registerSingle(win::IndexCard, [&shell] { return new frmIndexCard(shell); });
}

void OpenContact(Navigator& shell, int recordNumber) {
    AppState& st = shell.state();
    // Both fields must be set before the book is shown, because it reads them while it is being
    // activated.
    st.ContactOpenRequest = 1;
    st.ContactOpenRecordNumber = recordNumber;
    shell.ViewContacts();
}

} // namespace kd
