/*
 * Takes the noted file problems, joins their texts with blank lines into one message and shows it
 * through the message service, if there is one.
 */
#include "file_problems.h"

#include "ansi_qt.h"
#include "services.h"
#include "store/problems.h"

namespace kd {

void ShowFileProblems(QWidget* parent) {
    const std::vector<FileProblem> problems = TakeFileProblems();
    if (problems.empty() || !services().messages) return;
    QString text = QStringLiteral("Some files could not be used as they are:");
    for (const FileProblem& p : problems)
        text += QStringLiteral("\r\n\r\n") + toQString(p.text());
    services().messages->ok(parent, text, QStringLiteral("Kestrelday"));
}

} // namespace kd
