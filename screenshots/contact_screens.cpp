// Not a test: pictures of the contact book with 50 contacts in two books and
// of the three tabs of the index card, and PDF files of both printouts.
//   contact_screens <output folder>
// Run it under a window system (xvfb-run -a): each step saves the window
// alone (<name>.png) and the whole screen (<name>_screen.png).
#include "contacts/contact_list_model.h"
#include "contacts/frm_address_book.h"
#include "contacts/frm_index_card.h"
#include "platform/services.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "store/contact_store.h"
#include "store/initial_settings.h"
#include "store/storage.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <string>

using namespace kd;
using F = ContactRecord::Field;

namespace {

// Twenty rounds with a 15 ms pause take at least 300 ms. The window system answers from another
// process, so rounds without a pause could finish before its events arrive.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(15);
    }
}

// Settles first, so callers can change the window and save at once. The first picture holds the
// widget without its frame, the second whatever is on the screen; without a primary screen the
// second is skipped.
void save(QWidget* w, const QString& out, const QString& name) {
    settle();
    w->grab().save(out + "/" + name + ".png");
    if (QScreen* s = QGuiApplication::primaryScreen())
        s->grabWindow(0).save(out + "/" + name + "_screen.png");
}

// First names repeat every 10 contacts and last names every 25, since 7 and 25 share no factor.
// The pairs therefore repeat only after 50, and no two contacts have the same full name: 0 is Ann
// Adams, 1 is Bob Hughes, 10 is Ann Uddin.
void fillContacts(const fs::path& folder) {
    const char* first[] = {"Ann",   "Bob",   "Carla", "Dev",  "Elena",
                           "Frank", "Greta", "Hiro",  "Ines", "Jamal"};
    const char* last[] = {"Adams",   "Baker", "Chen",   "Dubois",   "Evans",   "Fischer", "Garcia",
                          "Hughes",  "Ito",   "Jensen", "Kowalski", "Lopez",   "Murphy",  "Novak",
                          "O'Brien", "Patel", "Quinn",  "Rossi",    "Schmidt", "Tanaka",  "Uddin",
                          "Vega",    "Weber", "Young",  "Zhang"};
    const ContactStore store(ContactFilePathIn(folder), folder);
    for (int i = 0; i < 50; ++i) {
        ContactRecord c;
        c[F::FirstName] = first[i % 10];
        c[F::LastName] = last[(i * 7) % 25];
        // Multiples of three go to Work, which gives it 17 contacts and Main 33.
        c[F::BookName] = i % 3 == 0 ? "Work" : "Main";
        // The fields left empty at different intervals give cards with and without them. Here 0
        // gets A, 4 gets E, and 28 wraps round to C.
        c[F::Middle] = i % 4 == 0 ? std::string(1, static_cast<char>('A' + i % 26)) : "";
        c[F::Address] = std::to_string(10 + i) + " Harbour Road";
        c[F::City] = i % 2 ? "Portland" : "Springfield";
        c[F::State] = i % 2 ? "OR" : "IL";
        c[F::Zip] = std::to_string(97200 + i);
        c[F::HomePhone] = "(503) 555-0" + std::to_string(100 + i);
        c[F::WorkPhone] = i % 3 ? "(503) 555-0" + std::to_string(200 + i) : "";
        c[F::HomeEmail] = std::string(first[i % 10]) + "@example.com";
        c[F::WebAddress] = i % 5 == 0 ? "www.example.com" : "";
        c[F::Notes] = i % 6 == 0 ? "Met at the spring fair.\r\nPrefers calls after 5 PM." : "";
        // A contact that cannot be written is reported and the rest are still added.
        if (!store.AppendContact(c)) std::fprintf(stderr, "cannot write contact %d\n", i);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: contact_screens <output folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    // Declared before the shell, so it is destroyed after it: the folder is deleted only once the
    // shell is gone.
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    for (const char* sub : {"data", "config", "stationery", "vqhelp", "backup"})
        fs::create_directories(folder / sub);
    // Both settings files and the contacts are written before the shell and its windows are
    // created.
    kd::MustSucceed(storage().replace(folder / "config" / "schcfg.vqc",
                                      ScheduleSettingsBytes(InitialScheduleSlots()),
                                      folder / "config" / "s.tmp"));
    kd::MustSucceed(storage().replace(folder / "config" / "schcfg2.vqc", InitialScheduleLook(),
                                      folder / "config" / "s2.tmp"));
    fillContacts(folder);

    installQtServices();
    // Stays set for the rest of the run, as both printouts near the end are meant for the output
    // folder.
    qputenv("KESTRELDAY_PRINT_PDF", out.toLocal8Bit());
    Shell shell;
    shell.state().ProgramFolder = folder;
    RegisterWindows(shell);

    // The cast gives null for a missing window as well as for one of another class, and the run
    // then ends with code 1.
    auto* book = qobject_cast<frmAddressBook*>(shell.windows().show(win::Contacts));
    if (!book) return 1;
    save(book, out, "contacts_main");

    QComboBox* books = book->bookBox();
    // findText gives -1 for a book that is not in the box, which would clear the selection, so the
    // names here must match those used in fillContacts.
    books->setCurrentIndex(books->findText(QStringLiteral("Work")));
    book->RefreshContactList();
    save(book, out, "contacts_work");
    // Tab 0 stands before the letters, so A is 1 and G is 1 + 6 = 7. Among the samples only Dev
    // Garcia, contact 33, is in Work with a last name in G.
    book->tabStrip()->setCurrentIndex(1 + ('G' - 'A'));
    book->RefreshContactList();
    save(book, out, "contacts_work_g");

    books->setCurrentIndex(books->findText(QStringLiteral("Main")));
    book->tabStrip()->setCurrentIndex(0);
    book->RefreshContactList();
    // Rows count from zero, so this is the fourth contact. It is made current after the refresh
    // and before the card is opened.
    book->list()->setCurrentIndex(book->model()->index(3, 0));
    book->OpenContactCard();
    frmIndexCard* card = book->card();
    if (!card) return 1;
    auto* tabs = card->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const char* names[] = {"card_general", "card_internet", "card_notes"};
    // The names are in tab order; moving a tab would put a picture under the wrong name.
    for (int t = 0; t < 3; ++t) {
        tabs->setCurrentIndex(t);
        save(card, out, QString::fromLatin1(names[t]));
    }
    // The card is printed while it is still open, and closed before the book it was opened from.
    card->PrintContact();
    book->PrintContactList();
    card->closeDiscarding();
    settle();
    book->close();
    settle();
    std::printf("pictures and printouts in %s\n", qPrintable(out));
    return 0;
}
