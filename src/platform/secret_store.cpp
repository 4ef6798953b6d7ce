/*
 * Turns QtKeychain's asynchronous jobs into blocking calls: each function fills in a job under one
 * service name, and run() waits for it and maps its error to an answer.
 */
#include "platform/secret_store.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace kd {

namespace {

constexpr const char* kService = "Kestrelday";

SecretAnswer run(QKeychain::Job& job, std::string& why) {
    // The callers keep the job on their stack and read it after it finishes, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain file
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    switch (job.error()) {
    case QKeychain::NoError: return SecretAnswer::Ok;
    case QKeychain::EntryNotFound: return SecretAnswer::NotFound;
    // Only this case writes why; the others leave it as it was.
    default: why = job.errorString().toStdString(); return SecretAnswer::NoStore;
    }
}

} // namespace

SecretAnswer StoreSecret(const std::string& key, const std::string& secret, std::string& why) {
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    return run(job, why);
}

SecretAnswer ReadSecret(const std::string& key, std::string& secret, std::string& why) {
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromStdString(key));
    const SecretAnswer a = run(job, why);
    // Without an Ok the caller's secret stays unchanged.
    if (a == SecretAnswer::Ok) secret = job.textData().toStdString();
    return a;
}

} // namespace kd
