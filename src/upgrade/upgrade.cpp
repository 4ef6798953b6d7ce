#include "upgrade.h"

#include "store/hours_mask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vqf {

namespace {

// No program file or page of an update set comes near this.
constexpr qint64 kMaxFile = 512ll << 20;

// Reads errno, so it has to run before another system call can overwrite it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool readWhole(const QString& path, QByteArray& out, QString& why) {
    const QFileInfo info(path);
    if (!info.exists()) {
        why = QStringLiteral("%1 is missing.").arg(path);
        return false;
    }
    // The size is tested before the file is opened, so an oversized file is not loaded into
    // memory.
    if (!info.isFile() || info.size() > kMaxFile) {
        why = QStringLiteral("%1 is not an ordinary file.").arg(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    out = f.readAll();
    // The size was taken before the read; a file that comes out shorter or longer than that is
    // refused as incomplete.
    if (f.error() != QFile::NoError || out.size() != info.size()) {
        why = QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// A new file written in full beside its target under a hidden name, not yet
// in place.
struct Staged {
    // Paths in the file system's own encoding, filled by stageFile before it writes anything.
    QByteArray scratch, dest, dir;
};

// Writes bytes beside target and syncs them; the old file's permission bits
// are kept.
bool stageFile(const QString& target, const QByteArray& bytes, mode_t fallbackMode, Staged& st,
               QString& why) {
    const QFileInfo info(target);
    st.dir = QFile::encodeName(info.absolutePath());
    // For /opt/k/readme.txt this gives /opt/k/.readme.txt.fixwright. Staying in the same folder
    // keeps both names on one file system, which rename needs.
    st.scratch = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".fixwright");
    st.dest = QFile::encodeName(info.absoluteFilePath());
    struct stat old {};
    // The mask 07777 keeps the set-id and sticky bits along with the nine permission bits; the
    // fallback applies when there is no old file.
    const mode_t mode =
        ::stat(st.dest.constData(), &old) == 0 ? (old.st_mode & 07777) : fallbackMode;
    ::unlink(st.scratch.constData());
    // O_EXCL refuses an existing name, so a leftover of an interrupted run has to be unlinked
    // first. Mode 0600 keeps the half-written file private until fchmod gives it its final mode.
    const int fd = ::open(st.scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = QStringLiteral("%1 cannot be written: %2").arg(info.absolutePath(), systemError());
        return false;
    }
    qint64 done = 0;
    bool ok = true;
    // A write may take fewer bytes than offered: of 10 bytes, a first write of 6 sets done to 6
    // and the next call offers the last 4. Empty content skips the loop and gives an empty file.
    while (ok && done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal arrived before anything was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    // fchmod is not narrowed by the umask as the mode given to open is. The sync comes before the
    // later rename, so that after a crash the target's name does not lead to unwritten data.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (!ok) why = QStringLiteral("%1 cannot be written: %2").arg(target, systemError());
    // Closing can report a late write error; the message of an earlier failure is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = QStringLiteral("%1 cannot be written: %2").arg(target, systemError());
    }
    // Callers have nothing to drop when staging fails.
    if (!ok) ::unlink(st.scratch.constData());
    return ok;
}

void dropStaged(const Staged& st) {
    ::unlink(st.scratch.constData());
}

// Renames the staged file over its target (a link in target's place is
// replaced, never written through) and syncs the folder.
bool commitStaged(const Staged& st, const QString& target, QString& why) {
    // The rename swaps the name in one step, so another process opening the target finds the old
    // file or the new one. On failure the scratch file is removed here, not by the caller.
    if (::rename(st.scratch.constData(), st.dest.constData()) != 0) {
        why = QStringLiteral("%1 cannot be replaced: %2").arg(target, systemError());
        dropStaged(st);
        return false;
    }
    // Syncing the folder makes the rename itself durable. It is a best effort: the file is already
    // in place, so a failure does not change the result.
    const int dfd = ::open(st.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool replaceFile(const QString& target, const QByteArray& bytes, mode_t fallbackMode,
                 QString& why) {
    Staged st;
    return stageFile(target, bytes, fallbackMode, st, why) && commitStaged(st, target, why);
}

// A file that cannot be opened counts as no script.
bool isScript(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "#!";
}

} // namespace

// KESTRELDAY_HOME goes first, then the data folder; the first that exists wins.
QString DefaultInstallFolder() {
    QStringList candidates;
    const QString home = qEnvironmentVariable("KESTRELDAY_HOME");
    if (!home.isEmpty()) candidates << home;
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    candidates << (xdg.isEmpty() ? QDir::homePath() + "/.local/share" : xdg) + "/kestrelday";
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir::cleanPath(c);
    return QDir::homePath();
}

std::optional<Installation> FindInstallation(const QString& folder) {
    const QString dir = QDir::cleanPath(folder.trimmed());
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return std::nullopt;
    const QFileInfo exe(dir + "/kestrelday.exe");
    if (exe.isFile()) return Installation{dir, exe.absoluteFilePath()};
    // A folder holding the program but neither config nor data is an
    // installation's own folder (libexec, a build folder): upgrading it would
    // leave the user's settings and help pages as they were.
    const QFileInfo own(dir + "/kestrelday");
    if (own.isFile() && (QFileInfo(dir + "/config").isDir() || QFileInfo(dir + "/data").isDir())) {
        // A link names the program file; the file itself when it is no link.
        const QString program = own.isSymLink() ? own.canonicalFilePath() : own.absoluteFilePath();
        if (!program.isEmpty() && !isScript(program)) return Installation{dir, program};
    }
    return std::nullopt;
}

// A full mask of 24 zeros becomes "1" and 23 zeros; a short "000" becomes "1000", and an empty one
// "1".
QByteArray UpgradedMask(const QByteArray& oldMask) {
    const QByteArray m = oldMask.trimmed();
    return "1" + (m.size() > 23 ? m.right(23) : m);
}

bool IsRunning(const QString& programFile) {
    const QString want = QFileInfo(programFile).canonicalFilePath();
    if (want.isEmpty()) return false;
    const QByteArray wantBytes = QFile::encodeName(want);
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid[0].isDigit()) continue;
        char buf[4096];
        const QByteArray link = QFile::encodeName("/proc/" + pid + "/exe");
        // readlink adds no end mark, so n alone gives the length. Processes that have ended or
        // whose link may not be read are skipped.
        const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
        if (n <= 0) continue;
        if (QByteArray(buf, static_cast<int>(n)) == wantBytes) return true;
    }
    return false;
}

// Up to the first commitStaged the installed files are untouched, so an early return has only
// scratch files to clear away.
StepResult ReplaceProgram(const Installation& inst, const QString& sourceFolder) {
    StepResult r;
    r.ok = false;
    QByteArray program, readme;
    if (!readWhole(sourceFolder + "/vqp", program, r.why)) return r;
    if (!readWhole(sourceFolder + "/readme.txt", readme, r.why)) return r;
    // A rename needs write permission on the folder, not on the file, so the file's own permission
    // is asked for separately.
    const QByteArray file = QFile::encodeName(inst.programFile);
    // The user's read-only mark counts, whoever runs the wizard.
    if (::access(file.constData(), W_OK) != 0) {
        r.why = QStringLiteral("%1 cannot be replaced: %2").arg(inst.programFile, systemError());
        return r;
    }
    if (IsRunning(inst.programFile)) {
        r.why = QStringLiteral("Kestrelday is still running from %1.").arg(inst.programFile);
        return r;
    }
    // Both new files are written in full before either is put in place.
    const QString readmeFile = inst.folder + "/readme.txt";
    Staged newProgram, newReadme;
    if (!stageFile(inst.programFile, program, 0755, newProgram, r.why)) return r;
    if (!stageFile(readmeFile, readme, 0644, newReadme, r.why)) {
        dropStaged(newProgram);
        return r;
    }
    if (!commitStaged(newProgram, inst.programFile, r.why)) {
        dropStaged(newReadme);
        return r;
    }
    r.ok = true; // the program is upgraded; an old readme is only told
    if (!commitStaged(newReadme, readmeFile, r.why))
        r.why += QStringLiteral("\nThe program file was replaced; the old readme.txt stays.");
    return r;
}

void UpdateHoursMask(const QString& folder) {
    const std::filesystem::path dir = QFile::encodeName(folder).toStdString();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir / "config", ec)) return;
    const QByteArray mask = UpgradedMask(QByteArray::fromStdString(kd::ReadHoursMask(dir)));
    (void)kd::WriteHoursMask(dir, mask.toStdString()); // a failure is ignored: the mask stays
}

// The last ending has no dot, so it matches index.html and also a name such as pagehtml.
bool IsHelpFile(const QString& name) {
    for (const char* end : {".htm", ".gif", ".jpg", "html"})
        if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive)) return true;
    return false;
}

QStringList CopyHelpFiles(const QString& sourceFolder, const QStringList& files,
                          const QString& folder) {
    QStringList copied;
    const QString help = folder + "/vqhelp";
    QDir().mkpath(help);
    for (const QString& name : files) {
        // Names with a slash are passed over, so pages land directly in vqhelp.
        if (!IsHelpFile(name) || name.contains('/')) continue;
        const QFileInfo src(sourceFolder + "/" + name);
        if (src.isSymLink()) continue; // an update set's pages are its own files
        QByteArray bytes;
        QString why;
        if (!readWhole(src.filePath(), bytes, why)) continue;
        if (replaceFile(help + "/" + name, bytes, 0644, why)) copied << name;
    }
    return copied;
}

} // namespace vqf
