// Fuzzes file opening: the input lays out a small folder (names made of a, A, z, Z and '.',
// or data file names in mixed case; regular files, folders, named pipes, sockets, links that
// loop, dangle or lead to a file) and names a file to open for reading or update. The open
// never blocks (the fuzzer's timeout would catch it) and gives what the rules give: the exact
// name when anything of that name exists (a regular file opens, anything else fails without
// another spelling being tried), else the first other spelling in byte order that matches
// ignoring case, which opens only if it is a regular file. errno is ENOENT only when nothing
// of either kind exists.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <map>

#include "platform/platform.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

enum Kind { Regular, Folder, Pipe, Socket, LinkLoop, Dangling, LinkToRegular, KindCount };

// Takes bytes from the input one at a time; zeros once it is used up.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() {
        return at < size ? data[at++] : 0;
    }
};

// A name: either one to four of a, A, z, Z and '.', or a data file's name with some of its
// letters in upper case.
std::string Name(Input* in) {
    static const char letters[] = {'a', 'A', 'z', 'Z', '.'};
    static const char* const data_files[] = {
        ArmPositionFile, ArmNormalFile, TerrainPositionFile, TerrainNormalFile, CharacterFile,
        "skin.tga",      "blan.tga",    "arm.tga",           "briques.tga",     "gilet.tga",
        "blanc.tga",     "attack1.wav", "grip.ico"};
    const uint8_t choice = in->Next();
    std::string name;
    if (choice % 2 == 0) {
        const int length = 1 + (choice / 2) % 4;
        for (int i = 0; i < length; ++i) name += letters[in->Next() % sizeof letters];
        if (name == "." || name == "..") name += 'a';  // those name the folders themselves
        return name;
    }
    name = data_files[(choice / 2) % (sizeof data_files / sizeof data_files[0])];
    const uint8_t upper = in->Next();
    for (size_t i = 0; i < name.size() && i < 8; ++i)
        if ((upper >> i) & 1 && name[i] >= 'a' && name[i] <= 'z') name[i] = char(name[i] - 32);
    return name;
}

bool Make(Kind kind, const std::string& name, int id) {
    switch (kind) {
        case Regular:
        case LinkToRegular: {
            const std::string path = kind == Regular ? name : "target" + std::to_string(id);
            FILE* file = std::fopen(path.c_str(), "wb");
            FUZZ_CHECK(file != nullptr);
            std::fputc(id, file);
            std::fclose(file);
            return kind == Regular || symlink(path.c_str(), name.c_str()) == 0;
        }
        case Folder:
            return mkdir(name.c_str(), 0755) == 0;
        case Pipe:
            return mkfifo(name.c_str(), 0644) == 0;
        case Socket: {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            FUZZ_CHECK(fd >= 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
            bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            return made;
        }
        case LinkLoop:
            return symlink(name.c_str(), name.c_str()) == 0;
        case Dangling:
            return symlink("nowhere", name.c_str()) == 0;
        default:
            return false;
    }
}

bool Opens(Kind kind) {
    return kind == Regular || kind == LinkToRegular;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    FUZZ_CHECK(mkdir("run", 0755) == 0 && chdir("run") == 0);
    std::map<std::string, std::pair<Kind, int>> entries;  // name: kind, id (the content)
    const int count = in.Next() % 6;
    for (int id = 1; id <= count; ++id) {
        std::string name = Name(&in);
        Kind kind = Kind(in.Next() % KindCount);
        if (entries.count(name)) continue;
        FUZZ_CHECK(Make(kind, name, id));
        entries[name] = {kind, id};
    }
    const std::string request = Name(&in);
    const char* mode = in.Next() % 2 ? "r+b" : "rb";

    // What should come back: the id of the file whose content is read, 0 for none.
    int expected = 0;
    bool missing = false;
    auto exact = entries.find(request);
    if (exact != entries.end() && exact->second.first != Dangling) {
        expected = Opens(exact->second.first) ? exact->second.second : 0;
    } else {
        auto best = entries.end();
        for (auto e = entries.begin(); e != entries.end(); ++e)  // in byte order
            if (e->first != request && SameIgnoringCase(e->first, request)) {
                best = e;
                break;
            }
        if (best == entries.end() || best->second.first == Dangling)
            missing = true;
        else
            expected = Opens(best->second.first) ? best->second.second : 0;
    }

    errno = 0;
    FILE* file = PlatformOpenFile(request.c_str(), mode);
    const int error = errno;
    const int got = file != nullptr ? std::fgetc(file) : 0;
    if (file != nullptr) std::fclose(file);
    FUZZ_CHECK(chdir("..") == 0);
    std::error_code ignored;
    std::filesystem::remove_all("run", ignored);

    FUZZ_CHECK(got == expected);
    if (file == nullptr) FUZZ_CHECK((error == ENOENT) == missing);
    return 0;
}
