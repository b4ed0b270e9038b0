// Checks a folder of viewer data files: each file is opened the way the viewer opens it and
// its length is weighed against what the viewer's reader takes from it.
#include "tools/inspect/inspect.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "platform/platform.h"

// The reports are printed in this table's order. The character's records are its key-frame blocks
// times the vertices per block. The image, wave and cursor entries carry no records, and their
// judges ignore those fields.
const DataFile DataFiles[DataFileCount] = {
    {CharacterFile, CharacterKeyFrames,
     long(CharacterKeyFrameBlocks) * CharacterVerticesPerKeyFrame, CharacterRecordBytes},
    {ArmPositionFile, MeshFile, ArmRecordCount, MeshRecordBytes},
    {ArmNormalFile, MeshFile, ArmRecordCount, MeshRecordBytes},
    {TerrainPositionFile, MeshFile, TerrainRecordCount, MeshRecordBytes},
    {TerrainNormalFile, MeshFile, TerrainRecordCount, MeshRecordBytes},
    {TextureLoads[0].file_name, TextureImage, 0, 0},
    {TextureLoads[1].file_name, TextureImage, 0, 0},
    {TextureLoads[2].file_name, TextureImage, 0, 0},
    {TextureLoads[3].file_name, TextureImage, 0, 0},
    {TextureLoads[4].file_name, TextureImage, 0, 0},
    {TextureLoads[5].file_name, TextureImage, 0, 0},
    {WaveFile, WaveSound, 0, 0},
    {CursorFile, CursorIcon, 0, 0},
};

namespace {

// The six image names above are the six distinct names of the start-up loads, in order.
static_assert(sizeof(TextureLoads) / sizeof(TextureLoads[0]) == 8, "eight texture loads");

// This is the fixed RIFF/WAVE header with its fmt and data chunk headers; the data size sits at
// byte offset 40.
constexpr long WaveHeaderBytes = 44;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts anything past 511 characters. The attribute lets the compiler check the arguments
// against the format.
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Only ASCII A to Z are folded. The result is true only when both strings end together, so "a.tga"
// does not match "a.tgax".
bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The entry of the folder that the open stream is, among the names that match ignoring case.
std::string NameOfOpenFile(const std::string& folder, const char* name, const struct stat& st) {
    // The entries that match ignoring case are compared by device and inode with the stream
    // already open, so the name reported is the one actually opened. Without a listing or a match,
    // the requested name is returned.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return name;
    std::string found = name;
    while (dirent* entry = readdir(dir)) {
        if (!SameIgnoringCase(entry->d_name, name)) continue;
        struct stat entry_st;
        std::string path = folder + "/" + entry->d_name;
        if (stat(path.c_str(), &entry_st) == 0 && entry_st.st_ino == st.st_ino &&
            entry_st.st_dev == st.st_dev) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Reads four bytes at `p`, least significant first.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// `whole` counts complete records and `floats` counts four-byte values. With 12-byte records and a
// 100-byte file, whole is 8 and floats is 25. record_bytes is nonzero for the mesh and character
// entries that reach here.
void JudgeRecords(const DataFile& file, FileReport* report) {
    long complete = file.records * file.record_bytes;
    report->complete_size = complete;
    long floats = report->size / 4;
    long whole = report->size / file.record_bytes;
    if (report->size < complete) {
        report->verdict = FileShort;
        report->line = Format(
            "the viewer takes %ld of %ld records (%ld floats); the rest stay zero, so those "
            "triangles collapse to a point and vanish",
            whole, file.records, floats);
        // One key-frame block is the vertices per key frame times the record bytes, so the
        // division counts the blocks fully present.
        if (file.kind == CharacterKeyFrames)
            report->line +=
                Format("; key-frame blocks complete: %ld of %d (rest pose first)",
                       report->size / (long(CharacterVerticesPerKeyFrame) * CharacterRecordBytes),
                       CharacterKeyFrameBlocks);
    } else {
        // A file longer than needed is FileLong, which VerdictIsFailure does not count as a
        // failure.
        report->verdict = report->size > complete ? FileLong : FileComplete;
        report->line = Format("the viewer takes all %ld records", file.records);
        if (report->size > complete)
            report->line += Format(" and ignores the last %ld bytes", report->size - complete);
    }
}

// Pixels are three bytes each, so a 300-byte file reports 100 pixels taken.
void JudgeTexture(FileReport* report) {
    report->complete_size = TextureBytes;
    if (report->size < TextureBytes) {
        report->verdict = FileShort;
        report->line = Format("the viewer takes %ld of %d pixels; the rest of the image is black",
                              report->size / 3, TextureSide * TextureSide);
        return;
    }
    report->verdict = report->size > TextureBytes ? FileLong : FileComplete;
    report->line = Format("the viewer takes all %d pixels (128 x 128, from the first byte)",
                          TextureSide * TextureSide);
    if (report->size > TextureBytes)
        report->line += Format(" and ignores the last %ld bytes", report->size - TextureBytes);
}

// The stream is at offset 0, just opened. The size test comes first, so a short file never relies
// on fread to fail. The checks then run in order: header present, data size within the
// sound-buffer limits, and file long enough for that data.
void JudgeWave(FILE* stream, FileReport* report) {
    unsigned char header[WaveHeaderBytes];
    if (report->size < WaveHeaderBytes ||
        std::fread(header, 1, sizeof header, stream) != sizeof header) {
        report->complete_size = WaveHeaderBytes;
        report->verdict = FileShort;
        report->line = "no 44-byte header: with a sound device the viewer stops at start-up";
        return;
    }
    long data_size = long(Le32(header + 40));
    report->complete_size = WaveHeaderBytes + data_size;
    if (data_size < long(SoundBufferMinBytes) || data_size > long(SoundBufferMaxBytes)) {
        report->verdict = FileUnusable;
        report->line = Format(
            "data size %ld cannot be a sound buffer: with a sound device the viewer stops at "
            "start-up",
            data_size);
        return;
    }
    if (report->size < report->complete_size) {
        report->verdict = FileShort;
        report->line = Format(
            "header promises %ld sample bytes, the file has %ld: with a sound device the viewer "
            "stops at start-up",
            data_size, report->size - WaveHeaderBytes);
        return;
    }
    report->verdict = report->size > report->complete_size ? FileLong : FileComplete;
    // The duration is the byte count over 11025, since samples are one byte: 4962 bytes give 0.45
    // s.
    report->line = Format("the viewer takes %ld samples (8-bit mono, 11025 a second: %.2f s)",
                          data_size, double(data_size) / 11025.0);
    if (report->verdict == FileLong)
        report->line +=
            Format(" and ignores the last %ld bytes", report->size - report->complete_size);
}

void JudgeCursor(FILE* stream, FileReport* report) {
    // The buffer holds the 6-byte directory header plus the first 16-byte entry. It is zeroed, so
    // bytes a short read leaves untouched are 0.
    unsigned char directory[6 + 16] = {};
    size_t got = std::fread(directory, 1, sizeof directory, stream);
    report->complete_size = sizeof directory;
    int type = directory[2] | directory[3] << 8;
    int count = directory[4] | directory[5] << 8;
    // The header is judged as soon as 6 bytes arrived: reserved word 0, type 1 or 2, at least one
    // image. A file with a valid header but no full first entry is short instead.
    if (got >= 6 &&
        (directory[0] != 0 || directory[1] != 0 || (type != 1 && type != 2) || count < 1)) {
        report->verdict = FileUnusable;
        report->line = "not an icon or cursor file: the viewer shows the default pointer";
        return;
    }
    if (got < sizeof directory) {
        report->verdict = FileShort;
        report->line = "too short for an icon directory: the viewer shows the default pointer";
        return;
    }
    // Every image of the directory must lie inside the file.
    long complete = 6 + 16L * count;
    // A width or height byte of 0 stands for 256. Only the first entry's size is shown.
    int width = directory[6] ? directory[6] : 256;
    int height = directory[7] ? directory[7] : 256;
    // Walks back over every entry, where byte 8 is the image size and byte 12 its offset; the
    // furthest end becomes the complete size. An entry of 4264 bytes at offset 22 ends at 4286. A
    // short read stops the walk with the ends found so far.
    std::fseek(stream, 6, SEEK_SET);
    for (int i = 0; i < count; ++i) {
        unsigned char entry[16];
        if (std::fread(entry, 1, sizeof entry, stream) != sizeof entry) break;
        long end = long(Le32(entry + 12)) + long(Le32(entry + 8));
        if (end > complete) complete = end;
    }
    report->complete_size = complete;
    if (report->size < complete) {
        report->verdict = FileShort;
        report->line = "an image lies past the end: the viewer shows the default pointer";
        return;
    }
    report->verdict = report->size > complete ? FileLong : FileComplete;
    report->line = Format("the viewer takes a %d x %d pointer image (%d pixels)%s", width, height,
                          width * height, type == 1 ? ", hot spot at its centre" : "");
}

// These lines are for FileMissing. The empty string is reached only by a value outside the enum.
const char* MissingLine(DataFileKind kind) {
    switch (kind) {
        case MeshFile:
            return "the mesh stays at zero and is not drawn";
        case CharacterKeyFrames:
            return "the character stays at zero and is not drawn";
        case TextureImage:
            return "the viewer reports it and uses a black image";
        case WaveSound:
            return "with a sound device the viewer stops at start-up";
        case CursorIcon:
            return "the viewer shows the default pointer";
    }
    return "";
}

void InspectFile(const std::string& folder, const DataFile& file, FileReport* report) {
    // Every field is reset, because the caller's array may hold earlier results; size -1 marks a
    // file that did not open.
    report->file = &file;
    report->found_as.clear();
    report->size = -1;
    report->complete_size = 0;
    std::string path = folder + "/" + file.name;
    FILE* stream = PlatformOpenFile(path.c_str(), "rb");
    struct stat st;
    // A directory does not open at all, so stat tells it apart from an absent name. Anything that
    // opened but is not a regular file also counts as missing.
    if (stream == nullptr || fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder under the name does not open at all; anything else that opened is no
        // plain file either.
        bool folder_entry =
            stream != nullptr || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        if (stream != nullptr) std::fclose(stream);
        report->verdict = FileMissing;
        report->line =
            std::string(folder_entry ? "not a regular file: " : "") + MissingLine(file.kind);
        // Kinds with a fixed expected size still record it. The wave and cursor sizes come from
        // their own headers, so they stay 0.
        switch (file.kind) {
            case MeshFile:
            case CharacterKeyFrames:
                report->complete_size = file.records * file.record_bytes;
                break;
            case TextureImage:
                report->complete_size = TextureBytes;
                break;
            default:
                break;
        }
        return;
    }
    report->found_as = NameOfOpenFile(folder, file.name, st);
    report->size = long(st.st_size);
    switch (file.kind) {
        case MeshFile:
        case CharacterKeyFrames:
            JudgeRecords(file, report);
            break;
        case TextureImage:
            JudgeTexture(report);
            break;
        case WaveSound:
            JudgeWave(stream, report);
            break;
        case CursorIcon:
            JudgeCursor(stream, report);
            break;
    }
    // The stream stays open until the judges are done, since the wave and cursor judges read from
    // it.
    std::fclose(stream);
}

}  // namespace

bool VerdictIsFailure(FileVerdict verdict) {
    // FileComplete and FileLong are the two verdicts that pass.
    return verdict == FileShort || verdict == FileMissing || verdict == FileUnusable;
}

bool InspectFolder(const std::string& folder, FileReport reports[DataFileCount],
                   std::string* error) {
    // The folder is only opened to prove it is readable and is closed at once; each file is then
    // opened by path. `reports` must have DataFileCount slots, filled in table order.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        *error = Format("desert-inspect: cannot read folder \"%s\": %s", folder.c_str(),
                        std::strerror(errno));
        return false;
    }
    closedir(dir);
    for (int i = 0; i < DataFileCount; ++i) InspectFile(folder, DataFiles[i], &reports[i]);
    return true;
}
