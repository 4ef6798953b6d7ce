/*
 * Checks how typed web addresses, mail addresses and help pages become URLs that are handed to the
 * launcher, and what the user is told when a launch fails. Apart from the last test, each creates
 * a RecordingServices first, so launches land in rec.launch.opened and messages in
 * rec.messages.shown instead of reaching the desktop. The last test runs the real SystemLauncher
 * against a shell script named xdg-open that is put first on PATH. The help page, the environment
 * and the current folder are state of the whole process, so the order of set, open and restore
 * matters.
 */
#include "platform/launch.h"
#include "platform/launch_qt.h"
#include "support/recording.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace kd {
namespace {

namespace fs = std::filesystem;

struct WebCase {
    const char* typed;
    const char* url; // nullptr: refused
};

// A colon alone does not decide a case. "localhost:8080" is a host with a port and gets http in
// front, "example.com:abc/x" is refused because its port is no number, and
// "c:/windows/notepad.exe" is a path although "c" could pass for a scheme.
const WebCase kWebCases[] = {
    {"http://www.example.com", "http://www.example.com"},
    {"https://example.com/a/b?x=1#top", "https://example.com/a/b?x=1#top"},
    {"HTTPS://Example.com/", "https://example.com/"},
    {"  http://example.com  ", "http://example.com"},
    {"www.example.com", "http://www.example.com"},
    {"example.org/page.html", "http://example.org/page.html"},
    {"example.org:8080/path", "http://example.org:8080/path"},
    {"localhost:8080", "http://localhost:8080"},
    {"", nullptr},
    {"   ", nullptr},
    {"file:///etc/passwd", nullptr},
    {"file:/etc/passwd", nullptr},
    {"FILE://localhost/etc/passwd", nullptr},
    {"javascript:alert(1)", nullptr},
    {"mailto:someone@example.com", nullptr},
    {"ftp://example.com/x", nullptr},
    {"http://", nullptr},
    {"http:example.com", nullptr},
    {"/etc/passwd", nullptr},
    {"./index.html", nullptr},
    {"../x", nullptr},
    {"..\\x.exe", nullptr},
    {"C:\\x.exe", nullptr},
    {"c:/windows/notepad.exe", nullptr},
    {"\\\\server\\share\\x.exe", nullptr},
    {"~/x", nullptr},
    {"example.com:abc/x", nullptr},
    {"www.exa mple.com", nullptr},
};

TEST(WebAddress, OnlyWebPagesAreOpenedAndABareHostGetsHttp) {
    // One recorder serves the whole table, so opened grows from case to case; the count after the
    // loop depends on that.
    RecordingServices rec;
    for (const WebCase& c : kWebCases) {
        SCOPED_TRACE(c.typed);
        const auto url = WebPageUrl(QString::fromUtf8(c.typed));
        const bool opened = OpenWebAddress(QString::fromUtf8(c.typed), nullptr);
        if (c.url) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional; the same
            // holds for the emptiness check before back().
            ASSERT_TRUE(url.has_value());
            EXPECT_EQ(url->toString().toStdString(), c.url);
            EXPECT_TRUE(opened);
            ASSERT_FALSE(rec.launch.opened.empty());
            EXPECT_EQ(rec.launch.opened.back(), *url);
        } else {
            // The streamed text is evaluated only when the expectation fails, which is when url
            // holds a value, so the dereference is valid.
            EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
            EXPECT_FALSE(opened);
        }
    }
    // Nothing refused ever reached the system.
    std::size_t accepted = 0;
    // Eight rows carry a URL. Comparing sizes catches a refused text that was launched, an
    // accepted one launched twice, and a WebPageUrl that launches by itself.
    for (const WebCase& c : kWebCases)
        accepted += c.url != nullptr;
    EXPECT_EQ(rec.launch.opened.size(), accepted);
    for (const QUrl& u : rec.launch.opened) {
        const QString s = u.scheme();
        EXPECT_TRUE(s == "http" || s == "https") << u.toString().toStdString();
    }
}

TEST(WebAddress, AFailedLaunchIsReported) {
    RecordingServices rec;
    rec.launch.succeed = false;
    EXPECT_FALSE(OpenWebAddress(QStringLiteral("www.example.com"), nullptr));
    // The attempt is recorded even though it fails, which proves that the false came from the
    // launcher and not from a refused address.
    EXPECT_EQ(rec.launch.opened.size(), 1u);
}

TEST(MailTo, GivesAMailtoAddressThatCannotCarryMore) {
    RecordingServices rec;
    EXPECT_TRUE(OpenMailTo(QStringLiteral(" ann.lee@example.com "), nullptr));
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0].toString(), QStringLiteral("mailto:ann.lee@example.com"));

    // A typed "?" stays part of the address: it cannot add headers or attachments.
    EXPECT_TRUE(OpenMailTo(QStringLiteral("a@example.com?attach=/etc/passwd"), nullptr));
    ASSERT_EQ(rec.launch.opened.size(), 2u);
    EXPECT_EQ(rec.launch.opened[1].scheme(), QStringLiteral("mailto"));
    // The question mark has to be stored as part of the path. If the text were parsed as a
    // finished URL, "attach=/etc/passwd" would become its query.
    EXPECT_FALSE(rec.launch.opened[1].hasQuery());

    rec.launch.succeed = false;
    EXPECT_FALSE(OpenMailTo(QStringLiteral("a@example.com"), nullptr));
}

TEST(LocalHelp, OpensTheStartupPageEvenAfterTheCurrentFolderChanges) {
    test::TempProgramFolder folder;
    RecordingServices rec;
    test::writeFile(folder.path() / "vqhelp" / "index.html", "<html></html>");
    // current_path() is absolute, so the page still names the same file after the folder changes.
    const std::filesystem::path page = std::filesystem::current_path() / "vqhelp" / "index.html";
    SetLocalHelpPage(QString::fromStdString(page.string()));

    // Looked up from here, a relative "vqhelp/index.html" would point into the data folder, where
    // the page was not written.
    std::filesystem::current_path(folder.path() / "data");
    QWidget owner;
    OpenLocalHelp(&owner);
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0], QUrl::fromLocalFile(QString::fromStdString(page.string())));
    EXPECT_TRUE(rec.messages.shown.empty());
}

TEST(LocalHelp, WithoutTheHelpFolderNothingVisibleHappens) {
    test::TempProgramFolder folder;
    RecordingServices rec;
    SetLocalHelpPage(QString::fromStdString((folder.path() / "vqhelp" / "index.html").string()));
    // The page is set first and its folder removed afterwards, so the file's existence has to be
    // looked at when help is opened.
    std::filesystem::remove_all(folder.path() / "vqhelp");
    OpenLocalHelp(nullptr);
    // The browser would only show an error page for a missing file.
    EXPECT_TRUE(rec.launch.opened.empty());
    EXPECT_TRUE(rec.messages.shown.empty());

    SetLocalHelpPage(QString());
    OpenLocalHelp(nullptr);
    EXPECT_TRUE(rec.launch.opened.empty());
}

TEST(OnlineHelp, UsesTheHelpHostSetting) {
    RecordingServices rec;
    // The first call sees the variable and the second does not, so the host must be read anew at
    // each call. The old value goes back before the first ASSERT, which could otherwise leave the
    // test early with the variable changed.
    const QByteArray saved = qgetenv("KESTRELDAY_HELP_HOST");
    qputenv("KESTRELDAY_HELP_HOST", "help.example.net");
    OpenOnlineHelp(nullptr);
    qunsetenv("KESTRELDAY_HELP_HOST");
    OpenOnlineHelp(nullptr);
    if (!saved.isEmpty()) qputenv("KESTRELDAY_HELP_HOST", saved);

    ASSERT_EQ(rec.launch.opened.size(), 2u);
    EXPECT_EQ(rec.launch.opened[0].host(), QStringLiteral("help.example.net"));
    EXPECT_EQ(rec.launch.opened[0].path(), QStringLiteral("/onlinehelp/vq4/index.html"));
    EXPECT_EQ(rec.launch.opened[1].host(), QStringLiteral("www.kestrelday.org"));
    EXPECT_EQ(rec.launch.opened[1].path(), QStringLiteral("/onlinehelp/vq4/index.html"));

    // A launch that cannot be made, or that nothing takes, is told.
    rec.launch.succeed = false;
    OpenOnlineHelp(nullptr);
    rec.launch.succeed = true;
    // succeed is true again, so the second message can come only from the handler's failure, not
    // from a refused launch.
    rec.launch.handlerFails = true;
    OpenOnlineHelp(nullptr);
    ASSERT_EQ(rec.messages.shown.size(), 2u);
    for (const auto& m : rec.messages.shown)
        EXPECT_TRUE(
            m.text.startsWith("Unable to open the help page\r\nhttps://www.kestrelday.org/"))
            << m.text.toStdString();
}

// The system's opener hears xdg-open's answer: an exit status but 0 means
// nothing took the target.
TEST(SystemLauncher, TellsWhenXdgOpenEndsWithAnError) {
    test::TempProgramFolder folder;
    const fs::path bin = folder.path() / "bin";
    fs::create_directories(bin);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front so that the script is found before an installed xdg-open; the old
    // PATH stays behind it because the script itself needs mv.
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);
    for (const int status : {0, 3, 4}) {
        const fs::path args = bin / "args";
        // Without this the wait below would be satisfied at once by the file of the previous
        // round.
        fs::remove(args);
        // The script writes to a second name and then renames it, so once "args" exists its
        // contents are complete.
        test::writeFile(bin / "xdg-open", "#!/bin/sh\necho \"$@\" > \"" + args.string() +
                                              ".tmp\"\nmv \"" + args.string() + ".tmp\" \"" +
                                              args.string() + "\"\nexit " + std::to_string(status) +
                                              "\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        int failed = 0;
        // The launcher is a temporary, gone at the end of this statement, yet the callback still
        // has to arrive afterwards.
        ASSERT_TRUE(SystemLauncher().open(QUrl(QStringLiteral("https://example.com/a?b=1")),
                                          nullptr, [&] { ++failed; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(args); }, 10000));
        EXPECT_EQ(test::readFile(args), "https://example.com/a?b=1\n");
        if (status != 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return failed == 1; }, 10000)) << status;
        } else {
            // A callback that must not come cannot be waited for, so a wrong one gets 200 ms of
            // running event loop in which to show up.
            QTest::qWait(200);
            EXPECT_EQ(failed, 0);
        }
    }
    qputenv("PATH", path);
}

} // namespace
} // namespace kd
