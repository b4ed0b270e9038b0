// desert-inspect: checks a folder of viewer data files and says, file by file, what the
// viewer will make of it.
#pragma once

#include <string>

// The wave file every sound slot loads and the cursor file the main window class takes.
inline constexpr const char* WaveFile = "attack1.wav";
inline constexpr const char* CursorFile = "grip.ico";

// What the viewer does with one kind of file.
enum DataFileKind { MeshFile, CharacterKeyFrames, TextureImage, WaveSound, CursorIcon };

// One of the files the viewer reads from its working directory.
struct DataFile {
    const char* name;   // as the viewer asks for it
    DataFileKind kind;  // how the viewer reads it
    long records;       // records the viewer reads (meshes, key frames), 0 for the others
    int record_bytes;   // bytes per record (meshes, key frames), 0 for the others
};

constexpr int DataFileCount = 13;
// The thirteen files: the four mesh streams, the character, the six images, the sound and
// the cursor.
extern const DataFile DataFiles[DataFileCount];

// The verdict on one file.
enum FileVerdict { FileComplete, FileLong, FileShort, FileMissing, FileUnusable };

// What the check found for one file.
struct FileReport {
    const DataFile* file;  // the entry of DataFiles checked
    FileVerdict verdict;
    std::string found_as;  // the name the viewer would open (differs in letter case only)
    long size;             // bytes in the file, -1 when it cannot be opened
    long complete_size;    // bytes the viewer reads from a complete file
    std::string line;      // one human-readable line: size, what is taken, what the viewer does
};

// Checks every file of the folder as the viewer would open it (exact name, else the first
// name in byte order that matches ignoring case) and fills reports[DataFileCount]. Returns
// false, with one line in *error, only when the folder itself cannot be read.
bool InspectFolder(const std::string& folder, FileReport reports[DataFileCount],
                   std::string* error);

// True when the verdict means the viewer would lose data or stop (missing, short, unusable).
bool VerdictIsFailure(FileVerdict verdict);
