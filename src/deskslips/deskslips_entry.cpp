/*
 * Lets the rest of the program register the note windows, open a blank note and open a stored one.
 * OpenDeskslip looks for a window already holding the record and reads the file only when it finds
 * none.
 */
#include "deskslips_entry.h"

#include "frm_note.h"
#include "frm_notes.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

namespace kd {

void RegisterDeskslipsWindows(Navigator& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::Notes, [&shell] { return new frmNotes(shell); });
    w.registerPerRequest(win::DesktopNote, [&shell] { return new frmNote(shell); });
}

QWidget* NewDeskslip(Navigator& shell) {
    return shell.windows().openNew(win::DesktopNote);
}

QWidget* OpenDeskslip(Navigator& shell, int n, QWidget* caller) {
    // The tracker turns the record number into a tracking id, and the open windows are then
    // searched for that id. If no window matches, control falls through to reading the record.
    if (auto open = openDeskslips().find(n)) {
        for (QWidget* w : shell.windows().openPerRequest()) {
            auto* note = qobject_cast<frmNote*>(w);
            // The cast gives null for windows of other kinds, which are skipped.
            if (!note || note->trackId() != *open) continue;
            note->show();
            note->raise();
            note->activateWindow();
            return note;
        }
    }
    DeskslipRecord rec;
    std::string raw;
    if (Status s = ReadDeskslip(shell.state().ProgramFolder, n, rec, &raw); !s) {
        // With 6 records stored, a failed read of record 7 is reported as no longer stored; a
        // failed read of record 5 shows the read error.
        const bool gone = n > CountDeskslips(shell.state().ProgramFolder);
        services().messages->ok(
            caller,
            gone
                ? QStringLiteral("This Deskslip is no longer stored.")
                : QStringLiteral("The Deskslip could not be read (%1).").arg(toQString(s.error())));
        return nullptr;
    }
    auto* note = new frmNote(shell, n, rec, raw);
    shell.windows().adopt(note);
    note->show();
    note->raise();
    note->activateWindow();
    return note;
}

} // namespace kd
