/*
 * Gives a test its own D-Bus daemon and a fake notification server to reach through it. The
 * constructor writes a configuration into a temporary folder, starts dbus-daemon on it and reads
 * back the address the daemon prints; if a step fails it returns early and the address stays
 * empty, which is what running() looks at. FakeNotifications claims the notification service's
 * name on a connection it is given, records the calls and answers with signals.
 */
#include "private_bus.h"

#include <QFile>

namespace kd::test {

namespace {

// A session bus that starts no services of the machine's on demand. Its socket
// goes in the bus's own folder: a killed daemon leaves none behind in /tmp.
const char kConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus() {
    if (!dir_.isValid()) return;
    const QString config = dir_.filePath(QStringLiteral("session.conf"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(QString::fromLatin1(kConfig).arg(dir_.path()).toUtf8()) < 0)
        return;
    // Closing flushes the buffered text, so the daemon finds the whole configuration.
    f.close();
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays the very process that daemon_ holds, so the destructor's kill
    // reaches it.
    daemon_.setArguments(
        {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) return;
    // Output may arrive in pieces, so this waits for a full line, up to 10 seconds for each piece.
    while (!daemon_.canReadLine())
        if (!daemon_.waitForReadyRead(10000)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // Qt keeps a named connection open until it is disconnected by name, so each is dropped here,
    // while the daemon still runs.
    for (const QString& n : names_)
        QDBusConnection::disconnectFromBus(n);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    const_cast<QStringList&>(names_).append(name);
    return QDBusConnection::connectToBus(address_, name);
}

FakeNotifications::FakeNotifications(QDBusConnection bus, QStringList capabilities)
    : bus_(bus), capabilities_(std::move(capabilities)) {
    // The object is exported before the name is claimed, so a client that sees the service appear
    // finds the object in place.
    registered_ =
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint FakeNotifications::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                               const QString& summary, const QString& body,
                               const QStringList& actions, const QVariantMap& hints, int timeout) {
    Call c;
    // Ids follow the number of calls: 100 for the first, 101 for the second. A call that replaces
    // an earlier notification gets a new id too.
    c.id = static_cast<uint>(calls.size()) + 100;
    c.appName = appName;
    c.replaces = replacesId;
    c.appIcon = appIcon;
    c.summary = summary;
    c.body = body;
    c.actions = actions;
    c.hints = hints;
    c.timeout = timeout;
    calls.push_back(c);
    return c.id;
}

void FakeNotifications::CloseNotification(uint id) {
    closed.push_back(id);
    emit NotificationClosed(id, 3);
}

QString FakeNotifications::GetServerInformation(QString& vendor, QString& version,
                                                QString& specVersion) const {
    vendor = QStringLiteral("Kestrelday tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

// The action goes out before the close, so a client that forgets a notification once it is closed
// still hears the choice. The id is not checked against calls.
void FakeNotifications::invoke(uint id, const QString& key) {
    emit ActionInvoked(id, key);
    emit NotificationClosed(id, 2);
}

} // namespace kd::test
