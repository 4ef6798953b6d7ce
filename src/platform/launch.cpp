/*
 * Turns help pages, typed web addresses and mail addresses into URLs and hands them to the
 * installed LaunchService. Each opener prepares its own failure text and passes it to launch,
 * which shows it through the MessageService if the target cannot be opened. The path of the local
 * help page is shared state: until it is set, OpenLocalHelp does nothing.
 */
#include "launch.h"

#include "services.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kd {

namespace {
QString& helpPage() {
    static QString p;
    return p;
}
// Told now when the call cannot be made, later when the handler fails.
bool launch(const QUrl& url, QWidget* owner, const QString& failure) {
    // The handler may fail after the owner window is gone; the QPointer is then null, so the
    // message service gets a null parent instead of a dangling one.
    const QPointer<QWidget> guard(owner);
    const auto tell = [guard, failure] {
        if (MessageService* m = services().messages) m->ok(guard, failure);
    };
    LaunchService* s = services().launch;
    if (s && url.isValid() && s->open(url, owner, tell)) return true;
    tell();
    return false;
}

QString pageFailure(const QString& what, const QString& target) {
    // Both values go into one arg call, so a sequence such as %20 inside the target is not taken
    // for another placeholder.
    return QStringLiteral("Unable to open %1\r\n%2\r\n\r\nNo program on this computer took it, "
                          "or the one that did reported an error.")
        .arg(what, target);
}
} // namespace

void SetLocalHelpPage(const QString& path) {
    helpPage() = path;
}
QString LocalHelpPage() {
    return helpPage();
}

QString OnlineHelpHost() {
    const QString host = qEnvironmentVariable("KESTRELDAY_HELP_HOST");
    return host.isEmpty() ? QStringLiteral("www.kestrelday.org") : host;
}

QUrl OnlineHelpUrl() {
    return QUrl(QStringLiteral("https://%1/onlinehelp/vq4/index.html").arg(OnlineHelpHost()));
}

void OpenLocalHelp(QWidget* owner) {
    // A missing page would only bring up the browser's own error window.
    if (!helpPage().isEmpty() && QFileInfo(helpPage()).isFile())
        launch(QUrl::fromLocalFile(helpPage()), owner,
               pageFailure(QStringLiteral("the help page"), helpPage()));
}

void OpenOnlineHelp(QWidget* owner) {
    const QUrl url = OnlineHelpUrl();
    launch(url, owner, pageFailure(QStringLiteral("the help page"), url.toString()));
}

std::optional<QUrl> WebPageUrl(const QString& typed) {
    QString t = typed.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(' '))) return std::nullopt;
    // Only a scheme of letters before "://" counts; "host:8080/x" has none.
    const int sep = t.indexOf(QStringLiteral("://"));
    bool hasScheme = sep > 0;
    for (int i = 0; hasScheme && i < sep; ++i)
        if (!t[i].isLetter() && t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-') &&
            t[i] != QLatin1Char('.'))
            hasScheme = false;
    if (!hasScheme) {
        // "mailto:x", "file:/x", "javascript:x" and the like are not hosts.
        const int colon = t.indexOf(QLatin1Char(':'));
        const int slash = t.indexOf(QLatin1Char('/'));
        // A colon after the first slash belongs to the path. In "host:8080/x" the colon is at 4
        // and the slash at 9, so the 4 characters "8080" are checked as a port; an empty port is
        // refused.
        if (colon >= 0 && (slash < 0 || colon < slash)) {
            const QString after = t.mid(colon + 1, slash < 0 ? -1 : slash - colon - 1);
            bool port = !after.isEmpty();
            for (QChar c : after)
                port = port && c.isDigit();
            if (!port) return std::nullopt;
        }
        t.prepend(QStringLiteral("http://"));
    }
    QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool OpenWebAddress(const QString& typed, QWidget* owner) {
    auto url = WebPageUrl(typed);
    if (!url) {
        if (MessageService* m = services().messages)
            m->ok(owner, QStringLiteral("\"%1\" is not a web address.\r\n\r\nOnly web pages "
                                        "(http or https) are opened from here.")
                             .arg(typed.trimmed()));
        return false;
    }
    return launch(*url, owner, pageFailure(QStringLiteral("the web address"), url->toString()));
}

bool OpenMailTo(const QString& address, QWidget* owner) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Set as a path, a '?' in the address is encoded and cannot start a query with further mail
    // fields.
    url.setPath(address.trimmed());
    return launch(url, owner,
                  QStringLiteral("Unable to complete email request...\r\n\r\n"
                                 "See the Help file(s) for more details."));
}

} // namespace kd
