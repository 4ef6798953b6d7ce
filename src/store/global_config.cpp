/*
 * Keeps the program-wide settings as the first record of one small file, converting between its
 * bytes and GlobalConfig. Reading and writing each open the file anew and cache nothing, so a
 * caller changing one setting should read, alter and write back the whole record.
 */
#include "global_config.h"

#include "store/fields.h"
#include "store/record_file.h"

namespace kd {

GlobalConfig GlobalConfig::decode(std::string_view rec) {
    GlobalConfig c;
    c.AutoBackup = getLe16(rec, 0);
    c.StartupScreen = getLe16(rec, 2);
    // Only trailing blanks go; leading spaces stay part of the path.
    c.BackupPath = trimRight(getField(rec, 4, 100));
    return c;
}

std::string GlobalConfig::encode() const {
    std::string rec(kSize, '\0');
    putLe16(rec, 0, AutoBackup);
    putLe16(rec, 2, StartupScreen);
    // Fills bytes 4 to 103, the rest of the 104; a longer path is cut at 100 bytes without an
    // error.
    putField(rec, 4, 100, BackupPath);
    return rec;
}

std::filesystem::path GlobalConfigPath(const std::filesystem::path& programFolder) {
    return programFolder / "config" / "gcon.vqc";
}

GlobalConfig ReadGlobalConfig(const std::filesystem::path& programFolder) {
    return GlobalConfig::decode(
        RecordFile(GlobalConfigPath(programFolder), GlobalConfig::kSize).read(1));
}

Status WriteGlobalConfig(const std::filesystem::path& programFolder, const GlobalConfig& c) {
    return RecordFile(GlobalConfigPath(programFolder), GlobalConfig::kSize)
        .overwrite(1, c.encode());
}

} // namespace kd
