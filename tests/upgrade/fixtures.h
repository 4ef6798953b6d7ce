/*
 * Builds a throwaway folder tree for the upgrade tests and reads it back. Constructing a Fixture
 * writes the update set and both installations through put and globFile; a test then runs an
 * upgrade step and compares the outcome through get and modeOf. Each Fixture owns its own
 * temporary folder, which is deleted with it, so tests share no files.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vqf::test {

inline void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // f closes as it goes out of scope, which flushes the bytes before a test reads the path.
    f.write(bytes);
}

inline QByteArray get(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline unsigned modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // stat follows links, so a link gives its target's mode; 07777 strips the file type bits.
    return st.st_mode & 07777;
}

// glob.vqc: four 392-byte records, record 4 starting with the mask.
inline QByteArray globFile(const QByteArray& mask) {
    QByteArray b(4 * 392, 'r'); // reserved fields a reader must keep
    QByteArray field = mask;
    // Pads with spaces to 25 bytes, so a 24-character mask gets one space. A mask over 25 would
    // make the file longer.
    field.append(QByteArray(25 - field.size(), ' '));
    b.replace(3 * 392, 25, field);
    return b;
}

inline const QByteArray kOldMask = "0"
                                   "00000000111111111000000";

// An update set and two installations under one temporary folder:
//   set/apd        vqp, readme.txt and the help pages
//   win            a program folder brought over from Windows (kestrelday.exe)
//   home           this program's own program folder, whose kestrelday is a
//                  link to prefix/libexec/kestrelday/kestrelday
struct Fixture {
    // Declared first because the paths below are initialised from it, in declaration order.
    QTemporaryDir tmp;
    QString root = tmp.path();
    QString apd = root + "/set/apd";
    QString win = root + "/win";
    QString home = root + "/home";
    QString installed = root + "/prefix/libexec/kestrelday/kestrelday";

    Fixture() {
        put(apd + "/vqp", "new program 4.0.3");
        put(apd + "/readme.txt", "new readme");
        put(apd + "/WHATSNEW.HTML", "<html>new page</html>");
        put(apd + "/topic.htm", "<html>topic</html>");
        put(apd + "/shot.GIF", "GIF89a...");
        put(apd + "/photo.jpg", "jpeg");
        put(apd + "/notes.txt", "not a help file");
        put(apd + "/style.css", "no");
        for (const QString& folder : {win, home}) {
            put(folder + "/config/glob.vqc", globFile(kOldMask));
            put(folder + "/vqhelp/topic.htm", "<html>old topic</html>");
            put(folder + "/vqhelp/index.html", "<html>index</html>");
            put(folder + "/readme.txt", "old readme");
        }
        put(win + "/kestrelday.exe", "old program 4.0");
        // Mode 0705 here and 0755 for the other program, so a test can tell a kept mode from a
        // fixed default.
        QFile::setPermissions(win + "/kestrelday.exe", QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther);
        put(installed, "old program 4.0");
        QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
        put(root + "/prefix/libexec/kestrelday/other", "leave me");
        QFile::link(installed, home + "/kestrelday");
    }
};

} // namespace vqf::test
