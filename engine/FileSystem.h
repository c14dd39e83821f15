#pragma once

#include "engine/NameOrigin.h"
#include "engine/PackDirectory.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file layer. A name is looked for as a plain file in the data folder, then relative to
// the current folder, then in the data folder named relatively, and last in the pack archive.
// Names use '\' or '/' as separators; a data name that begins with one is placed under the data
// folder. A data name that carries a drive letter or climbs out with ".." is refused: every entry
// that takes a name throws Exception naming it, and the data file it was read from when a
// DataNamesFrom says so. Callers get a standard input stream and never learn where the bytes
// came from.
class FileSystem {
public:
    FileSystem() = default;
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Data folder name := folder; base folder := current folder + "/" + folder.
    void SetDataFolder(const std::string& folder);

    // Reads the pack's directory. A missing pack is not an error (the directory stays empty); a
    // corrupt one throws Exception naming the pack, and leaves the directory empty.
    void MountPack(const std::string& packName);

    // A data name stays below every place the layer looks in: it carries no drive letter and no
    // ".." climbs above where it starts. "levels/../gfx/x.png", "/gfx/x.png" and "\gfx\x.png"
    // stay inside; "../x", "/../x" and "C:x" do not. Either separator.
    static bool IsDataName(std::string_view name);
    // Throws Exception when the name is no data name, naming the innermost DataNamesFrom's file.
    // For a name read now and opened later.
    static void RequireDataName(const std::string& name);

    // An input stream on the file, or null when it is found nowhere. Give it back with Close.
    std::istream* Open(const std::string& name, NameOrigin origin = NameOrigin::Data);
    // An input stream on the pack entry alone (no plain places), or null.
    std::istream* OpenPacked(const std::string& name);
    void Close(std::istream* stream);

    // True when a plain place holds the name or the pack has an entry of that name, whatever
    // its kind.
    bool Exists(const std::string& name, NameOrigin origin = NameOrigin::Data) const;
    // The size of the file that Open would return (0 when none).
    uint32_t Size(const std::string& name) const;
    // Exactly the Size bytes of the file that Open would return; nothing when it cannot be
    // opened or its stream does not hold Size bytes (logged).
    std::optional<std::vector<uint8_t>> ReadAll(const std::string& name);

    // For a stream from Open read to its end: false when it stopped early on damaged data
    // (a compressed entry that is corrupt or cut short).
    static bool EndedWhole(std::istream& stream);

    // The directory entry of a path in the pack, or null.
    const PackEntry* FindEntry(const std::string& name) const;
    // The top-level entries of the pack.
    const std::map<std::string, PackEntry>& PackRoot() const { return rootDirectory; }

    const std::string& BaseFolder() const { return baseFolder; }
    const std::string& PackPath() const { return packPath; }
    // The last MountPack found no file at the pack's path, and a file has been looked for in
    // vain since: it may be missing with the pack, and an error that names only that file would
    // not say why.
    bool MissedWithoutPack() const { return missedWithoutPack; }

private:
    // A stream on the pack entry, or null.
    std::istream* OpenEntry(const std::string& name);
    // A stream on the first plain place holding the name as a regular file, or null. Only the
    // game's own names may be absolute.
    std::unique_ptr<std::istream> OpenPlainFile(const std::string& name, NameOrigin origin) const;

    std::map<std::string, PackEntry> rootDirectory;
    // Streams handed out for pack entries, each with the file stream on the pack under it.
    std::map<std::istream*, std::unique_ptr<std::istream>> openPackStreams;
    std::string baseFolder;
    std::string dataFolderName;
    std::string packPath;
    bool packMissing = false;
    mutable bool missedWithoutPack = false; // also a look that only asks whether a file is there
};

// The file layer of the game.
extern FileSystem Files;

// While one lives, the names that reach the file layer are read from this data file, so that a
// name refused there is told together with the file that holds it. The innermost one counts.
class DataNamesFrom {
public:
    // The file's name must outlive the scope.
    explicit DataNamesFrom(const std::string& file);
    ~DataNamesFrom();
    DataNamesFrom(const DataNamesFrom&) = delete;
    DataNamesFrom& operator=(const DataNamesFrom&) = delete;

    // The innermost scope's file that is not empty, or null outside every such scope.
    static const std::string* Current();
    // Every scope's file that is not empty, innermost first, each once.
    static std::vector<std::string> Chain();
    // This scope's own file.
    const std::string& File() const { return file; }

private:
    const std::string& file;
    const DataNamesFrom* const outer;
};
