#include "contacts_entry.h"

#include "frm_address_book.h"
#include "frm_index_card.h"
#include "shell/shell.h"
#include "shell/window_names.h"

namespace kd {

void RegisterContactWindows(Shell& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::Contacts, [&shell] { return new frmAddressBook(shell); });
    w.registerSingle(win::IndexCard, [&shell] { return new frmIndexCard(shell); });
}

void OpenContact(Shell& shell, int recordNumber) {
    AppState& st = shell.state();
    st.ContactOpenRequest = 1;
    st.ContactOpenRecordNumber = recordNumber;
    shell.ViewContacts();
}

} // namespace kd
