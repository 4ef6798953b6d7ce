/*
 * Gives windows their names as shared constants, for use as keys such as those of WindowRegistry.
 * The registry matches a name exactly, so a constant spares callers a mistyped literal. A constant
 * and its text can differ widely: Schedule is "frmToDo".
 */
#pragma once

#include <QString>

namespace kd::win {

inline const QString OptionBar = QStringLiteral("frmOptionBar");
inline const QString Splash = QStringLiteral("frmSplash");
inline const QString Schedule = QStringLiteral("frmToDo");
inline const QString ItemEditor = QStringLiteral("frmAddToDoItem");
inline const QString AlarmSetup = QStringLiteral("frmAlarm");
inline const QString Calendar = QStringLiteral("frmAppointments");
inline const QString Contacts = QStringLiteral("frmAddressBook");
inline const QString IndexCard = QStringLiteral("frmIndexCard");
inline const QString Notes = QStringLiteral("frmNotes");
inline const QString GlobalTools = QStringLiteral("frmGlobalTools");
inline const QString Exit = QStringLiteral("frmExit");
// Made anew for every request.
inline const QString Search = QStringLiteral("frmSearch");
// One letter short of Notes, which is "frmNotes"; the two are separate keys.
inline const QString DesktopNote = QStringLiteral("frmNote");
inline const QString Reminder = QStringLiteral("frmReminder");
inline const QString ImportFile = QStringLiteral("frmImportFile");

} // namespace kd::win
